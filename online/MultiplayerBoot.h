#pragma once

// The multiplayer manager and its two screens in the boot scene, and what the shell and the
// menus reach of them (the application state's multiplayer seams, the screen identifiers of the
// lobby and the waiting room, the developer overlay's network read-out).

#include "platform/net/RelayClient.h"

class PhotonManager;
struct BootSceneParts;

namespace online {

// Adds PhotonManager under the boot scene's managers object (playing on the relay at `relay`),
// builds the lobby and the waiting room in the places of the shell's stand-ins and registers
// them.
PhotonManager& AddMultiplayer(BootSceneParts& parts, const net::RelayClient::Settings& relay);

} // namespace online
