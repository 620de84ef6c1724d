// The career's backend storage: one per-player data entry per cup, written whole after every
// change and merged back after every login.

#include "foundation/CareerModeManager.h"

#include "foundation/DriverRoster.h"
#include "foundation/PlayerPreferences.h"
#include "foundation/PlayerPreferencesManager.h"

#include <memory>

using GameConstants::CareerDifficultyLevel;
using GameConstants::CarTypes;

namespace {

std::string Name(auto value) { return KVD::Util::Helpers::EnumHelpers::Description(value); }

// The levels whose custom skins a cup stored at this level has already earned.
std::vector<CareerDifficultyLevel> LevelsPassed(const CareerCupData& cup)
{
    using L = CareerDifficultyLevel;
    switch (cup.DifficultyLevel) {
    case L::Medium: return {L::Easy};
    case L::Hard: return {L::Easy, L::Medium};
    case L::Insane: return {L::Easy, L::Medium, L::Hard};
    case L::Completed: return {L::Easy, L::Medium, L::Hard, L::Insane};
    case L::Easy:
        if (cup.NumberOfTimesCompleted >= 1) return {L::Easy, L::Medium, L::Hard, L::Insane};
        return {};
    default: return {};
    }
}

} // namespace

std::string CareerModeManager::GetCurrentCareerCupDataKey(CarTypes carType)
{
    switch (carType) {
    case CarTypes::SuperLateModel: return std::string(SUPER_LATE_CUP_DATA_KEY);
    case CarTypes::AMod: return std::string(AMOD_CUP_DATA_KEY);
    case CarTypes::CrateLateModel: return std::string(CRATE_LATE_CUP_DATA_KEY);
    case CarTypes::BMod: return std::string(BMOD_CUP_DATA_KEY);
    case CarTypes::StreetStock: return std::string(STREET_STOCK_CUP_DATA_KEY);
    }
    engine::Log::Error("No data key found for this cup: {0}", Name(carType));
    return std::string(STREET_STOCK_CUP_DATA_KEY);
}

engine::Coroutine CareerModeManager::SaveCareerCup(CarTypes carType, bool storeHandle)
{
    // Each change is numbered: a save that failed is sent again only while no later change of
    // the same cup has started a save of its own.
    const int change = ++_changes;
    _unsavedChange[carType] = change;
    engine::Coroutine routine = StartCoroutine(SaveRoutine(carType, change));
    if (storeHandle) _saveRoutine = routine;
    return routine;
}

engine::Routine CareerModeManager::SaveRoutine(CarTypes carType, int change)
{
    struct Answer {
        bool done = false;
        bool succeeded = false;
        std::string error;
    };
    const auto superseded = [this, carType, change] {
        const auto found = _unsavedChange.find(carType);
        return found == _unsavedChange.end() || found->second != change;
    };
    ++_activeSaves;
    while (true) {
        // Offline or logged out the change waits in memory; the cup is sent as it stands when
        // both are back, not as it stood when the save began.
        std::optional<std::pair<bool, bool>> reported;
        while (!HasInternet() || !IsLoggedIn()) {
            co_await engine::WaitForSeconds(0.25f);
            const std::pair<bool, bool> state{HasInternet(), IsLoggedIn()};
            if (reported != state) {
                engine::Log::Message("Career save waiting. Has internet: {0} - Logged in: {1}", state.first, state.second);
                reported = state;
            }
        }
        // One request per cup at a time: two on their way could arrive in either order, and an
        // older copy arriving last would overwrite the newer one.
        while (_sending.contains(carType)) co_await engine::NextFrame();
        if (superseded()) {
            --_activeSaves;
            co_return;
        }
        const std::optional<CareerCupData>& cup = CupSlot(carType);
        if (!cup || !neighbours.updateUserData) {
            engine::Log::Warning("Career: nothing to save for {0}.", Name(carType));
            _unsavedChange.erase(carType);
            --_activeSaves;
            co_return;
        }
        const std::string key = GetCurrentCareerCupDataKey(carType);
        engine::Log::Message("Saving series {0} - {1}.", Name(carType), Name(cup->DifficultyLevel));
        auto answer = std::make_shared<Answer>();
        _sending.insert(carType);
        neighbours.updateUserData(
            {{key, CareerCupDataExtension::SerializeToJson(*cup)}},
            [answer] {
                answer->done = true;
                answer->succeeded = true;
            },
            [answer](const std::string& error) {
                answer->done = true;
                answer->error = error;
            });
        while (!answer->done) co_await engine::NextFrame();
        _sending.erase(carType);
        --_activeSaves;
        if (answer->succeeded) {
            engine::Log::Message("Saved Career data on server.");
            if (!superseded()) _unsavedChange.erase(carType);
            co_return;
        }
        // Not dropped: the weekend would be lost if the player quit before the cup changed again.
        engine::Log::Error("Failed to saved career data. {0}", answer->error);
        co_await engine::WaitForSeconds(SAVE_RETRY_DELAY);
        if (superseded()) co_return;
        ++_activeSaves;
    }
}

void CareerModeManager::ParseCareerPlayerData(const std::map<std::string, std::string>& data)
{
    for (CarTypes car : {CarTypes::StreetStock, CarTypes::AMod, CarTypes::BMod, CarTypes::CrateLateModel, CarTypes::SuperLateModel}) {
        std::optional<CareerCupData>& slot = CupSlot(car);
        const std::string key = GetCurrentCareerCupDataKey(car);
        if (slot && HasUnsavedChange(car)) {
            // The backend's copy predates a change it has not received: keep the change, which
            // its pending save writes.
            engine::Log::Warning("CareerMerge: Keeping {0}: the backend has not received its last change yet.", key);
            continue;
        }
        slot = UpdateCareerCupData(data, key, car);
    }
}

CareerCupData CareerModeManager::UpdateCareerCupData(const std::map<std::string, std::string>& data, std::string_view careerCupKey,
                                                     CarTypes careerCarType)
{
    CareerCupData cup;
    cup.InitCup(careerCarType, CareerDifficultyLevel::Easy);
    const auto stored = data.find(std::string(careerCupKey));
    if (stored == data.end()) {
        engine::Log::Message("Writing empty key to server for: {0}", careerCupKey);
        CupSlot(careerCarType) = cup;
        SaveCareerCup(careerCarType);
        return cup;
    }
    std::optional<CareerCupData> read = CareerCupDataExtension::DeserializeFromJson(stored->second);
    if (!read) {
        // Kept as a new cup in memory; the stored text is replaced by the cup's next save.
        engine::Log::Error("CareerMerge: {0} holds no cup record; a new cup is used.", careerCupKey);
        return cup;
    }
    cup = std::move(*read);

    std::vector<std::pair<std::string, std::string>> renames;
    for (const auto& [name, points] : cup.CareerCupDriversAndScore) {
        if (GameConstants::GetDriverData(std::string_view(name))) continue;
        const auto renamed = KVDSerializerStrategy::EnumFailDictionary.find(name);
        if (renamed == KVDSerializerStrategy::EnumFailDictionary.end()) continue;
        engine::Log::Message("CareerMerge: Found old driver: {0} which was replaced with: {1}.", name, renamed->second);
        renames.emplace_back(name, renamed->second);
    }
    for (const auto& [oldName, newName] : renames) {
        const int points = cup.CareerCupDriversAndScore.at(oldName);
        engine::Log::Message("CareerMerge: Adding new driver: {0} with: {1} points.", newName, points);
        // A map that already holds the new name (both spellings stored) keeps one entry with both scores.
        cup.CareerCupDriversAndScore[newName] += points;
    }
    for (const auto& [oldName, newName] : renames) {
        engine::Log::Message("CareerMerge: Removing old driver {0}.", oldName);
        cup.CareerCupDriversAndScore.erase(oldName);
    }
    engine::Log::Message("CareerMerge: Data Loaded. Cup: {0}. RaceIndex: {1}. Data: {2}", careerCupKey, cup.RaceIndex, cup.ToString());
    if (PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance()) {
        for (CareerDifficultyLevel level : LevelsPassed(cup)) prefs->UnlockCustomSkinForCompletingCup(careerCarType, level);
    }
    if (!renames.empty()) {
        CupSlot(careerCarType) = cup;
        SaveCareerCup(careerCarType);
    }
    return cup;
}
