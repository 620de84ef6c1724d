#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/OnlineScreens.h"

namespace screens {

// The online layer registers the waiting room in its place at boot.
PlaceholderScreen& BuildWaitingRoom(engine::GameObject& canvas)
{
    return Screen<PlaceholderScreen>(canvas, "MultiPlayerWaitingRoomUI", "Waiting Room");
}

} // namespace screens
