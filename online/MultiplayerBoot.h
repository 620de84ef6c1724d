#pragma once

// The multiplayer manager and its two screens in the boot scene, and what the shell and the
// menus reach of them (the application state's multiplayer seams, the screen identifiers of the
// lobby and the waiting room).

#include "platform/net/RelayClient.h"

namespace engine {
class GameObject;
}

namespace online {

// Adds PhotonManager under the boot scene's managers object (playing on the relay at `relay`),
// builds the lobby and the waiting room among the shell's screens and registers them.
void AddMultiplayer(engine::GameObject& managers, const net::RelayClient::Settings& relay);

} // namespace online
