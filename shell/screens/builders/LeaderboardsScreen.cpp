/*
 * Builds the leaderboards screen as a titled frame that starts hidden; nothing else is added here.
 */
#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/FrontEndScreens.h"

namespace screens {

LeaderboardsUI& BuildLeaderboards(engine::GameObject& canvas)
{
    return Screen<LeaderboardsUI>(canvas, "LeaderboardsUI", "Leaderboards");
}

} // namespace screens
