/*
 * Stores the age restriction and builds the hidden player name that goes with it.
 */
#include "foundation/SwitchUserManager.h"

#include "foundation/PlayerPreferencesManager.h"

#include <fmt/format.h>

void SwitchUserManager::SetIsAgeRestricted(bool value)
{
    _isAgeRestricted = value;
    // Lifting the restriction leaves the stored name untouched.
    if (!value) return;
    const std::string name = neighbours.translate ? neighbours.translate("SwitchHiddenPlayerNameKey") : "SwitchHiddenPlayerNameKey";
    // Unwired neighbours fall back to the bare key and 10000.
    const int number = neighbours.nextRandom ? neighbours.nextRandom(10000, 99999) : 10000;
    if (PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance()) {
        preferences->Prefs.Settings.HiddenPlayerName = fmt::format("{0} {1}", name, number);
    }
}

bool SwitchUserManager::HasNintendoSwitchOnlineMembership()
{
    // The first call fills in the value; later calls return it.
    if (!_hasNintendoSwitchOnlineMembership) _hasNintendoSwitchOnlineMembership = true;
    return *_hasNintendoSwitchOnlineMembership;
}
