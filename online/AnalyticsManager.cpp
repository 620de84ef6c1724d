/*
 * Sends game events through one method, SendCustomEvent, which hands the name and JSON data to the
 * analytics service and logs the outcome. Awake sends the language event and Start the version,
 * installer and play-time events, so SetServices has to run before Awake or the language event is
 * dropped with a warning. SendRaceAnalytics works out one of three race events from its two flags
 * and gathers the data from the application, the loaded race and the preferences.
 */
#include "online/AnalyticsManager.h"

#include "foundation/EnumReflection.h"
#include "foundation/PlayerPreferencesManager.h"
#include "foundation/PlayerStatisticsManager.h"
#include "online/AnalyticsConstants.h"
#include "online/OnlineServices.h"
#include "platform/engine/Log.h"
#include "shell/ApplicationManager.h"

#include <fmt/format.h>

namespace AC = AnalyticsConstants;

namespace {

// JSON object keys are std::string, so the constants are copied into one.
std::string Key(std::string_view key) { return std::string(key); }

// Strings are taken as they are because dump() would put quotes around them; a number such as 2
// becomes "2".
std::string ValueText(const nlohmann::json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

} // namespace

void AnalyticsManager::Awake()
{
    // The base's registration is left out on purpose: the manager is found by the lookup.
    SendCustomEvent(AC::DefaultLanguageOnStartup, {{Key(AC::CurrentLanguage), SYSTEM_LANGUAGE}});
}

void AnalyticsManager::Start()
{
    ApplicationManager* application = ApplicationManager::Instance();
    SendCustomEvent(AC::AppStartedAndroid, {{Key(AC::AppVersion), application ? application->AppVersion() : std::string()}});
    SendCustomEvent(AC::AppStartedSource, {{Key(AC::InstallerName), INSTALLER_NAME}, {Key(AC::InstallMode), INSTALL_MODE}});
    PlayerStatisticsManager* stats = PlayerStatisticsManager::Instance();
    SendCustomEvent(AC::PlayerStats, {{Key(AC::HoursPlayed), stats ? stats->GetTimePlayedInMinutes() / 60 : 0}});
}

void AnalyticsManager::SendCustomEvent(std::string_view eventName, const nlohmann::json& data)
{
    // The event is dropped, not kept for later.
    if (!services_) {
        engine::Log::Warning("Failed sending event: {0} - {1}.", eventName, "NoService");
        return;
    }
    const services::AnalyticsService::Result result = services_->analytics.SendCustomEvent(eventName, data);
    if (result != services::AnalyticsService::Result::Accepted) {
        engine::Log::Warning("Failed sending event: {0} - {1}.", eventName, services::ResultName(result));
        return;
    }
    if (data.empty()) {
        engine::Log::Message("Success sending {0}.", eventName);
        return;
    }
    std::string parameters;
    // Each pair gives one line, so HoursPlayed of 2 adds "HoursPlayed - 2 " and a line break.
    for (const auto& [key, value] : data.items()) parameters += fmt::format("{0} - {1} \n", key, ValueText(value));
    engine::Log::Message("Success sending event: {0} - Data: {1}", eventName, parameters);
}

void AnalyticsManager::SendRaceAnalytics(bool hasQuitRaceEarly, bool hasCompletedRace)
{
    ApplicationManager* application = ApplicationManager::Instance();
    // The car, track and mode all come from the application, so without it no event is sent.
    if (!application) return;
    // Quitting wins over completing, so true and true gives OnRaceEarlyQuit; both false means the
    // race is starting.
    const std::string_view event = hasQuitRaceEarly ? AC::OnRaceEarlyQuit : hasCompletedRace ? AC::OnRaceComplete : AC::OnRaceStarting;
    const GameConstants::CarTypes car = application->CurrentSelectedCar();
    // May be null, hence the empty track name and the zero counts below.
    const TavroLevelLoadVariables* race = application->TavroLoader.get();
    PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
    const GameConstants::RaceType mode = application->CurrentRaceMode;

    nlohmann::json data = {{Key(AC::SelectedCarType), zorvex::EnumName(car)},
                           {Key(AC::SelectedTrack), race ? race->trackToRace : std::string()}};
    // Compares the text, so the three race event names have to stay distinct.
    if (event == AC::OnRaceStarting) {
        data[Key(AC::PreferredSkin)] = prefs ? std::string(zorvex::EnumName(prefs->Prefs.Cars.GetDriverForCarType(car))) : std::string();
        data[Key(AC::RaceMode)] = zorvex::EnumName(mode);
        data[Key(AC::SelectedTime)] = zorvex::EnumName(application->CurrentTimeOfDay);
        data[Key(AC::SelectedLaps)] = std::to_string(race ? race->laps : 0);
    } else if (prefs) {
        data[Key(AC::SelectedCameraView)] = zorvex::EnumName(prefs->Prefs.Cars.CameraLocation);
        data[Key(AC::SelectedControls)] = zorvex::EnumName(prefs->Prefs.Settings.PreferedControlMode);
    }
    if (mode == GameConstants::RaceType::SinglePlayer || mode == GameConstants::RaceType::Career) {
        GameConstants::AIDifficulty difficulty = application->CurrentAIDifficulty;
        // A career race has its own difficulty, read through a hook that may be unset; then the
        // application's value stays.
        if (mode == GameConstants::RaceType::Career && application->neighbours.currentCareerRace) {
            difficulty = application->neighbours.currentCareerRace().difficulty;
        }
        data[Key(AC::SelectedAIDifficulty)] = zorvex::EnumName(difficulty);
        data[Key(AC::SelectedAICount)] = std::to_string(race ? race->numberOfAiCars : 0);
    }
    if (mode == GameConstants::RaceType::Career) {
        data[Key(AC::RaceWeekendPhase)] = zorvex::EnumName(application->CurrentRaceWeekendPhase);
    } else if (mode == GameConstants::RaceType::SinglePlayer && prefs) {
        const GameConstants::SingleRaceMode single = prefs->Prefs.Settings.LastSingleRaceMode;
        data[Key(AC::SinglePlayerRaceMode)] = static_cast<int>(single);
        // The phase is reported for a race weekend, so other single-player modes leave it out.
        if (single == GameConstants::SingleRaceMode::RaceWeekend) {
            data[Key(AC::RaceWeekendPhase)] = zorvex::EnumName(application->CurrentRaceWeekendPhase);
        }
    }
    SendCustomEvent(event, data);
}
