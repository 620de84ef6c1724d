#include "frontend/builders/FrontEndBuilders.h"

#include "frontend/FrontEndScreens.h"
#include "shell/screens/builders/ScreenBuilder.h"

namespace frontend {

using screens::Screen;

LeaderboardsUI& BuildLeaderboards(engine::GameObject& canvas)
{
    return Screen<LeaderboardsUI>(canvas, "LeaderboardsUI", "Leaderboards");
}

} // namespace frontend
