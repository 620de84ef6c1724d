#pragma once

// How the game reaches its services, from "Services.json" in the data folder (absent: the
// defaults). The command line's --backend and --offline take precedence.
//   {"BackendUrl": "", "LogServiceUrl": "", "Offline": false, "SocialFirstName": "Racer", "SocialDialogCancels": false,
//    "BidstackKey": "", "AdvertyKey": "", "AnzuKey": ""}
// The three advertising keys are the build's own per-platform keys: they live only here (never
// in the sources, the preferences or the log); empty, the services stay uninitialised.

#include <filesystem>
#include <string>
#include <string_view>

namespace services {

struct ServiceSettings {
    static constexpr std::string_view FILE_NAME = "Services.json";

    std::string BackendUrl;   // empty: the service embedded in the game
    // Where the game's logs are sent (the contact form, the developer overlay); empty: the
    // backend's own log service.
    std::string LogServiceUrl;
    bool Offline = false;     // no backend at all: the offline paths run
    std::string SocialFirstName = "Racer"; // the first name of this device's social profile
    bool SocialDialogCancels = false;      // the social login dialog is cancelled by the player
    std::string BidstackKey; // the per-race advertising service's authorisation key
    std::string AdvertyKey;  // the camera advertising service's API key
    std::string AnzuKey;     // the metric advertising service's application key

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v("BackendUrl", self.BackendUrl);
        v("LogServiceUrl", self.LogServiceUrl);
        v("Offline", self.Offline);
        v("SocialFirstName", self.SocialFirstName);
        v("SocialDialogCancels", self.SocialDialogCancels);
        v("BidstackKey", self.BidstackKey);
        v("AdvertyKey", self.AdvertyKey);
        v("AnzuKey", self.AnzuKey);
    }

    // The file's settings; a file that does not parse is kept as ".bak" and the defaults used.
    static ServiceSettings Load(const std::filesystem::path& folder);
};

// The stand-in for the platform's unique device identifier: 128 random bits in hex, made once
// per install (the caller stores it).
std::string NewDeviceIdentifier();

} // namespace services
