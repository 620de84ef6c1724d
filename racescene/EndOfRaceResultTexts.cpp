/*
 * Turns time differences and stored names into strings ready to show, with a dash for an exact
 * zero and a plain fallback when a name cannot be looked up.
 */
#include "racescene/EndOfRaceResultTexts.h"

#include "foundation/DriverRoster.h"
#include "foundation/PlayerPreferencesManager.h"
#include "racescene/RaceHelpers.h"

#include <fmt/format.h>

#include <cmath>

namespace resulttexts {

std::string Difference(float difference)
{
    if (difference == 0.0f) return "-";
    // A negative number brings its own minus, so only the plus is added: 0.25 gives "+0.250",
    // -0.25 gives "-0.250".
    return fmt::format("{0}{1:.3f}", difference > 0.0f ? "+" : "", static_cast<double>(difference));
}

std::string LapDelta(float delta)
{
    if (delta == 0.0f) return "-";
    // The sign is dropped before formatting, so a faster lap reads as a bare time.
    return fmt::format("{0}{1}", delta > 0.0f ? "+" : "", RaceHelpers::FormatTime(std::fabs(delta)));
}

std::string DriverRealName(const std::string& memberName)
{
    if (std::optional<KVDDriver> driver = GameConstants::GetDriverData(memberName)) return driver->RealName;
    return memberName;
}

std::string PlayerName()
{
    const PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    return prefs ? prefs->Prefs.Settings.PlayerName : std::string();
}

} // namespace resulttexts
