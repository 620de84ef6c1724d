#include "racescene/EndOfRaceResultTexts.h"

#include "foundation/DriverRoster.h"
#include "foundation/PlayerPreferencesManager.h"

#include <fmt/format.h>

#include <cmath>

namespace resulttexts {

std::string FormatTime(float elapsedTime)
{
    // Single precision throughout, as the race clock runs.
    float t = elapsedTime - std::floor(elapsedTime / 3600.0f) * 3600.0f;
    const float minutes = std::floor(t / 60.0f) * 60.0f;
    t = t - minutes;
    const float seconds = std::floor(t);
    const float fraction = t - seconds;
    std::string digits = "000";
    if (fraction >= 0.0001f) {
        // The fraction's shortest text of seven significant digits, cut to three.
        const std::string text = fmt::format("{:.7g}", static_cast<double>(fraction));
        digits = (text.substr(2) + "000").substr(0, 3);
    }
    return fmt::format("{0:.0f}.{1}", static_cast<double>(minutes + seconds), digits);
}

std::string Difference(float difference)
{
    if (difference == 0.0f) return "-";
    return fmt::format("{0}{1:.3f}", difference > 0.0f ? "+" : "", static_cast<double>(difference));
}

std::string LapDelta(float delta)
{
    if (delta == 0.0f) return "-";
    return fmt::format("{0}{1}", delta > 0.0f ? "+" : "", FormatTime(std::fabs(delta)));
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
