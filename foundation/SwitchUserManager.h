#pragma once

// The console build's user state. On this platform nothing sets it: the one value the rest of
// the game reads, IsAgeRestricted, is always false, so every player name, race name and skin
// is shown and sent as it is. It lives here, below every layer that reads it.

#include "foundation/KVDSingleton.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class SwitchUserManager : public KVDSingleton<SwitchUserManager> {
public:
    // What the hidden player name is made from (the boot scene wires both).
    struct Neighbours {
        std::function<std::string(std::string_view key)> translate; // LocalisationManager.Translate
        std::function<int(int min, int max)> nextRandom;             // ApplicationManager.GetNextRandom
    };
    Neighbours neighbours;

    bool HasInternet() const { return hasInternet_; }
    void SetHasInternet(bool value) { hasInternet_ = value; }
    const std::string& CachedToken() const { return cachedToken_; }
    void SetCachedToken(std::string token) { cachedToken_ = std::move(token); }

    bool IsAgeRestricted() const { return _isAgeRestricted; }
    // Setting it true also stores a hidden player name ("SwitchHiddenPlayerNameKey", a space and
    // a number from 10000 to 99998) in the preferences.
    void SetIsAgeRestricted(bool value);
    bool HasNintendoSwitchOnlineMembership();

    // False without a manager, as on this platform.
    static bool AgeRestricted()
    {
        const SwitchUserManager* manager = Instance();
        return manager && manager->IsAgeRestricted();
    }

private:
    bool hasInternet_ = false;
    std::string cachedToken_;
    bool _isAgeRestricted = false;
    std::optional<bool> _hasNintendoSwitchOnlineMembership;
};
