#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/OnlineScreens.h"

namespace screens {

// The online layer registers the lobby in its place at boot.
PlaceholderScreen& BuildLobby(engine::GameObject& canvas)
{
    return Screen<PlaceholderScreen>(canvas, "MultiPlayerLobbyUI", "Lobby");
}

} // namespace screens
