/*
 * Builds the track selection screen as the common frame with a title, hidden at first and
 * otherwise empty.
 */
#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/FrontEndScreens.h"

namespace screens {

TrackSelectionUI& BuildTrackSelection(engine::GameObject& canvas)
{
    return Screen<TrackSelectionUI>(canvas, "TrackSelectionUI", "Track Selection");
}

} // namespace screens
