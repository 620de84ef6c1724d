#pragma once

// Stands in for the backend account's hand-over of the multiplayer token until that account
// signs the game in here: with --backend, a device login of this run and the token the backend
// issues for it; with the embedded relay, a token the game signs with the secret it shares with
// that relay, for the stored account (or one of this run).

#include "platform/backend/BackendClient.h"
#include "platform/engine/Engine.h"
#include "platform/web/WebClient.h"

#include <memory>
#include <string>

namespace app {

class InterimMultiplayerSignIn : public engine::MonoBehaviour {
public:
    std::string backendUrl;
    std::string embeddedRelaySecret;

    void Start() override;

private:
    std::unique_ptr<web::WebClient> web_;
    std::unique_ptr<backend::BackendClient> client_;
};

} // namespace app
