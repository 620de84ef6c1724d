#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/OnlineScreens.h"

namespace screens {

MultiPlayerLobbyUI& BuildLobby(engine::GameObject& canvas)
{
    return Screen<MultiPlayerLobbyUI>(canvas, "MultiPlayerLobbyUI", "Lobby");
}

} // namespace screens
