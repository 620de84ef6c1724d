#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/OnlineScreens.h"

namespace screens {

MultiPlayerWaitingRoomUI& BuildWaitingRoom(engine::GameObject& canvas)
{
    return Screen<MultiPlayerWaitingRoomUI>(canvas, "MultiPlayerWaitingRoomUI", "Waiting Room");
}

} // namespace screens
