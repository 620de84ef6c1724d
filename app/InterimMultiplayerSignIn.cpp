/*
 * Obtains an account and a multiplayer token when the component starts, and connects the
 * PhotonManager with them. With a backend address, a device login leads to a token request, whose
 * callback connects; a failure is logged and ends the chain. Otherwise a token is issued locally
 * with the embedded relay's secret, and without a secret nothing connects.
 */
#include "app/InterimMultiplayerSignIn.h"

#include "foundation/PlayerPreferencesManager.h"
#include "online/PhotonManager.h"
#include "platform/backend/MultiplayerToken.h"
#include "platform/net/Protocol.h"
#include "shell/ApplicationManager.h"

#include <fmt/format.h>
#include <sodium.h>

#include <ctime>

namespace app {

namespace {

std::string RandomHex(std::size_t bytes)
{
    std::string raw(bytes, '\0');
    randombytes_buf(raw.data(), raw.size());
    return backend::ToHex(raw);
}

void Connect(const std::string& account, const std::string& token)
{
    if (PhotonManager* photon = PhotonManager::Instance()) photon->ConnectToPhoton(account, token);
}

} // namespace

void InterimMultiplayerSignIn::Start()
{
    // libsodium must be initialised before RandomHex draws from it; a negative result means
    // failure, while 1 means it was already done.
    if (sodium_init() < 0) return;
    // Until the backend's reachability check is wired, the multiplayer service counts as reachable.
    if (ApplicationManager* application = ApplicationManager::Instance(); application && !application->neighbours.hasInternet) {
        application->neighbours.hasInternet = [] { return true; };
    }
    if (!backendUrl.empty()) {
        // Both are members because the login callback uses client_ again for the token request;
        // web_ is declared first, so it is destroyed after the client built on it.
        web_ = std::make_unique<web::WebClient>();
        client_ = std::make_unique<backend::BackendClient>(*web_, backend::BackendClient::Settings{backendUrl});
        client_->LoginWithDevice(
            "device-" + RandomHex(8), RandomHex(16), false,
            [this](const backend::LoginResult& login) {
                engine::Log::Warning("Requesting the multiplayer token.");
                client_->GetMultiplayerToken(
                    std::string(net::DEFAULT_APP_ID), [account = login.playFabId](const std::string& token) { Connect(account, token); },
                    [](const backend::Error& error) { engine::Log::Error("Failed getting the multiplayer token: {0}", error.Report()); });
            },
            [](const backend::Error& error) { engine::Log::Error("The backend login failed: {0}", error.Report()); });
        return;
    }
    if (embeddedRelaySecret.empty()) return;
    std::string account;
    if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance(); prefs && prefs->Prefs.Settings.PlayFabId) {
        account = *prefs->Prefs.Settings.PlayFabId;
    }
    if (account.empty()) {
        account = RandomHex(8);
        for (char& c : account) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    // The token is issued for the same account that Connect presents, with a time one hour ahead.
    Connect(account, backend::IssueMultiplayerToken(embeddedRelaySecret, account, std::time(nullptr) + 3600, net::DEFAULT_APP_ID));
}

} // namespace app
