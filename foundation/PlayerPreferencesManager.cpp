/*
 * Holds the player's preferences tree in memory and serves the game's choices of car, track, laps,
 * opponents, controls and skins from it. A change normally goes into the tree and is followed at
 * once by a write of the whole file; volume changes wait for a later save. Effects outside the
 * tree go through the optional callbacks in neighbours_, and an unset one means a default answer
 * or no effect. Awake has to run before Start, since it builds the default tree that Start loads
 * the file over.
 */
#include "foundation/PlayerPreferencesManager.h"

#include "foundation/DriverRoster.h"
#include "foundation/SkinRecordCheck.h"
#include "foundation/TuningTables.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/storage/DataFolder.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

using GameConstants::CarTypes;
using GameConstants::Driver;
using GameConstants::RaceType;
using GameConstants::SkinState;
using KVD::Util::Helpers::EnumHelpers::Description;

// The social-login session as the social SDK names its members on this platform.
struct FacebookSession {
    std::string access_token;
    std::string expiration_timestamp;
    std::string user_id;
    std::vector<std::string> permissions;

    // Pairs each member with its JSON key for the visitor. Self is a template parameter so that
    // the same list can serve a const session and a mutable one.
    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v("access_token", self.access_token);
        v("expiration_timestamp", self.expiration_timestamp);
        v("user_id", self.user_id);
        v("permissions", self.permissions);
    }
};

// The class's custom-skin progression list; none for a class outside the five.
template <class Cars>
auto ProgressionList(Cars& cars, CarTypes car) -> decltype(&cars.StreetStockCustomSkinsProgression)
{
    // Cars is deduced as const or not, so the getter receives a pointer to a const list and the
    // setter one it can write through.
    switch (car) {
    case CarTypes::StreetStock: return &cars.StreetStockCustomSkinsProgression;
    case CarTypes::AMod: return &cars.AModCustomSkinsProgression;
    case CarTypes::CrateLateModel: return &cars.CrateLateCustomSkinsProgression;
    case CarTypes::BMod: return &cars.BModCustomSkinsProgression;
    case CarTypes::SuperLateModel: return &cars.SuperLateCustomSkinsProgression;
    }
    return nullptr;
}

// A state moves only forward, Locked to New to None. Setting New on a skin that is already None is
// refused, so earning the same skin twice does not mark it new again.
bool ProgressionChangeAllowed(SkinState current, SkinState next)
{
    return (current == SkinState::Locked && next == SkinState::New) ||
           (current == SkinState::New && next == SkinState::None);
}

} // namespace

// ---- Lifecycle ----

void PlayerPreferencesManager::Awake()
{
    KVDSingleton::Awake();
    // The driving-assist ratios follow the stored steering assist.
    GameConstants::SetSteerAssistQuery([] {
        // The manager is looked up at each query instead of being captured, so the registered
        // function carries no pointer of its own and answers NormalAssist while there is no
        // manager.
        const PlayerPreferencesManager* preferences = Instance();
        return preferences ? preferences->Prefs.Settings.SteerAssist : GameConstants::SteeringAssistState::NormalAssist;
    });
    Prefs = PlayerPreferences();
    // The entries share skin records with the tree that was just replaced, so they are dropped
    // together with it.
    lastPresetSkinsSelected_.clear();
    for (const auto& skin : Prefs.Cars.CarTypeSkin) {
        // Drawn one after another: the order of a call's arguments is not fixed.
        const int first = engine::Random::Range(0, 9);
        const int second = engine::Random::Range(0, 9);
        const int third = engine::Random::Range(0, 9);
        // Joining three digits as text keeps leading zeros: 0, 7 and 3 give "073".
        skin->CarNumberStr = fmt::format("{0}{1}{2}", first, second, third);
    }
}

void PlayerPreferencesManager::Start()
{
    // Loading has to come first. SetDefaultName saves the tree, so calling it earlier would
    // overwrite the player's file with defaults, and it would also see an empty name where the
    // file has one.
    LoadPlayerPrefs();
    SetDefaultName(false);
    Prefs.Cars.SetCustomSkinProgressionData();
    // SetDefaultName has already saved once; this second write takes in what the progression setup
    // changed.
    SaveToDisk();
}

void PlayerPreferencesManager::OnDestroy()
{
    // Catches values that were set without a save of their own, such as the volumes.
    SaveToDisk();
}

std::string PlayerPreferencesManager::FilePath() const
{
    // A PlayerPreferencesFile is built for each use, here and in the load, save and delete below,
    // so no file object is kept between calls.
    return PlayerPreferencesFile(storage::DataFolder(), fileOps_).FilePath();
}

// ---- Neighbours ----

RaceType PlayerPreferencesManager::RaceMode() const
{
    // Without a callback the mode is HotLaps, so the getters and setters below then work on the
    // hot-laps fields.
    return neighbours_.currentRaceMode ? neighbours_.currentRaceMode() : RaceType::HotLaps;
}

bool PlayerPreferencesManager::IsInFTUE() const
{
    // An unset callback counts as not being in FTUE.
    return neighbours_.isInFTUE && neighbours_.isInFTUE();
}

void PlayerPreferencesManager::ShowPreset(Driver driver, CarTypes car, int alternateSkinIndex)
{
    if (neighbours_.setPresetCarTexture) {
        neighbours_.setPresetCarTexture(driver, car, alternateSkinIndex);
    }
}

void PlayerPreferencesManager::ShowCustom(CarTypes car, const SkinData& skin)
{
    if (neighbours_.setCustomCarTexture) {
        neighbours_.setCustomCarTexture(car, skin);
    }
}

// ---- Per race mode ----

CarTypes PlayerPreferencesManager::GetPreferredCar() const
{
    // FTUE overrides the stored choice without changing it, so the player's own car is back once
    // FTUE ends.
    if (IsInFTUE()) {
        return CarTypes::SuperLateModel;
    }
    switch (RaceMode()) {
    case RaceType::SinglePlayer: return Prefs.Cars.SinglePlayerCarType;
    case RaceType::MultiPlayer: return Prefs.Cars.MultiplayerCarType;
    // Career has no field of its own and reads the hot-laps car.
    default: return Prefs.Cars.HotLapsCarType;
    }
}

void PlayerPreferencesManager::SetPreferredCar(CarTypes car)
{
    switch (RaceMode()) {
    case RaceType::SinglePlayer: Prefs.Cars.SinglePlayerCarType = car; break;
    case RaceType::MultiPlayer: Prefs.Cars.MultiplayerCarType = car; break;
    // Career stores nothing. Without this case it would fall to the default and overwrite the
    // hot-laps car; the lap, track and time setters below have the same case for the same reason.
    case RaceType::Career: break;
    default: Prefs.Cars.HotLapsCarType = car; break;
    }
    SaveToDisk();
}

int PlayerPreferencesManager::GetNumberOfLaps() const
{
    switch (RaceMode()) {
    case RaceType::SinglePlayer: return Prefs.Settings.SinglePlayerLapCount;
    case RaceType::MultiPlayer: return Prefs.Settings.MultiplayerLapCount;
    // Career always runs 20 laps, whatever is stored, and SetNumberOfLaps ignores a count given in
    // that mode.
    case RaceType::Career: return 20;
    default: return Prefs.Settings.HotLapsLapCount;
    }
}

void PlayerPreferencesManager::SetNumberOfLaps(int lapCount)
{
    switch (RaceMode()) {
    case RaceType::SinglePlayer: Prefs.Settings.SinglePlayerLapCount = lapCount; break;
    case RaceType::MultiPlayer: Prefs.Settings.MultiplayerLapCount = lapCount; break;
    case RaceType::Career: break;
    default: Prefs.Settings.HotLapsLapCount = lapCount; break;
    }
    SaveToDisk();
}

GameConstants::Tracks PlayerPreferencesManager::GetLastPlayedTrack() const
{
    // As with the car, FTUE fixes the answer before the race mode is looked at, and the stored
    // tracks stay as they are.
    if (IsInFTUE()) {
        return GameConstants::Tracks::RichmondRaceway;
    }
    switch (RaceMode()) {
    case RaceType::SinglePlayer: return Prefs.Tracks.SinglePlayerTrack;
    case RaceType::MultiPlayer: return Prefs.Tracks.MultiplayerTrack;
    default: return Prefs.Tracks.HotLapsTrack;
    }
}

void PlayerPreferencesManager::SetLastPlayedTrack(GameConstants::Tracks track)
{
    switch (RaceMode()) {
    case RaceType::SinglePlayer: Prefs.Tracks.SinglePlayerTrack = track; break;
    case RaceType::MultiPlayer: Prefs.Tracks.MultiplayerTrack = track; break;
    case RaceType::Career: break;
    default: Prefs.Tracks.HotLapsTrack = track; break;
    }
    SaveToDisk();
}

GameConstants::DayNight PlayerPreferencesManager::GetTimeOfDay() const
{
    // IsInFTUE is not asked here, unlike for the car and the track, so the stored time of day also
    // applies during FTUE.
    switch (RaceMode()) {
    case RaceType::SinglePlayer: return Prefs.Tracks.SinglePlayerTimeOfDay;
    case RaceType::MultiPlayer: return Prefs.Tracks.MultiplayerTimeOfDay;
    default: return Prefs.Tracks.HotLapsTimeOfDay;
    }
}

void PlayerPreferencesManager::SetTimeOfDay(GameConstants::DayNight time)
{
    switch (RaceMode()) {
    case RaceType::SinglePlayer: Prefs.Tracks.SinglePlayerTimeOfDay = time; break;
    case RaceType::MultiPlayer: Prefs.Tracks.MultiplayerTimeOfDay = time; break;
    case RaceType::Career: break;
    default: Prefs.Tracks.HotLapsTimeOfDay = time; break;
    }
    SaveToDisk();
}

int PlayerPreferencesManager::GetAIQuantity() const
{
    if (IsInFTUE()) {
        return 5;
    }
    // Gives the field size for a race weekend phase; a phase not listed, or no phase callback,
    // gives the stored quantity. For example, Career in HeatRace gives 9 even when 12 is stored.
    auto byPhase = [this] {
        auto phase = neighbours_.currentRaceWeekendPhase ? neighbours_.currentRaceWeekendPhase()
                                                         : GameConstants::RaceWeekendPhase::None;
        switch (phase) {
        case GameConstants::RaceWeekendPhase::TimeTrial: return 0;
        case GameConstants::RaceWeekendPhase::HeatRace: return 9;
        case GameConstants::RaceWeekendPhase::MainRace: return 19;
        default: return Prefs.Tracks.AIQuantity;
        }
    };
    switch (RaceMode()) {
    case RaceType::SinglePlayer:
        // The phase counts in single player only when the last single race mode was RaceWeekend.
        // In any other single race mode a phase left at MainRace has no effect and the stored
        // quantity is used.
        return Prefs.Settings.LastSingleRaceMode == GameConstants::SingleRaceMode::RaceWeekend ? byPhase()
                                                                                              : Prefs.Tracks.AIQuantity;
    case RaceType::MultiPlayer: return Prefs.Tracks.AIQuantity;
    case RaceType::Career: return byPhase();
    // Hot laps run without opponents, whatever quantity is stored.
    default: return 0;
    }
}

// ---- Other choices ----

void PlayerPreferencesManager::SetRaceMode(RaceType raceType)
{
    // The current race mode lives with the neighbour, not in the tree, so there is nothing to
    // save, and without the callback the call has no effect.
    if (neighbours_.setCurrentRaceMode) {
        neighbours_.setCurrentRaceMode(raceType);
    }
}

void PlayerPreferencesManager::SetSingleRaceMode(GameConstants::SingleRaceMode mode)
{
    Prefs.Settings.LastSingleRaceMode = mode;
    SaveToDisk();
}

void PlayerPreferencesManager::SetMultiplayerMode(GameConstants::MultplayerMode mode)
{
    Prefs.Settings.LastMultiplayerMode = mode;
    SaveToDisk();
}

void PlayerPreferencesManager::SetAIQuantity(int quantity)
{
    // Zero and negative counts are ignored and the stored quantity stays. Races without opponents
    // come from the fixed zeros in GetAIQuantity instead.
    if (quantity <= 0) {
        return;
    }
    Prefs.Tracks.AIQuantity = quantity;
    SaveToDisk();
}

void PlayerPreferencesManager::SetAIDifficulty(GameConstants::AIDifficulty difficulty)
{
    // The current difficulty is passed on when a callback is set; the tree keeps the choice either
    // way.
    if (neighbours_.setCurrentAIDifficulty) {
        neighbours_.setCurrentAIDifficulty(difficulty);
    }
    Prefs.Tracks.AIDifficultyLevel = difficulty;
    SaveToDisk();
}

void PlayerPreferencesManager::SetCameraLocation(GameConstants::CarCameraTypes camera)
{
    Prefs.Cars.CameraLocation = camera;
    SaveToDisk();
    // Called after the tree is updated, so a callback that reads the preferences finds the new
    // camera.
    if (neighbours_.updateCameraRotationLimits) {
        neighbours_.updateCameraRotationLimits();
    }
}

void PlayerPreferencesManager::SetPreferredInputMode(GameConstants::ControlMode mode)
{
    // Choosing the mode already in use costs no file write.
    if (mode == Prefs.Settings.PreferedControlMode) {
        return;
    }
    Prefs.Settings.PreferedControlMode = mode;
    SaveToDisk();
}

void PlayerPreferencesManager::SetSensitivity(GameConstants::ControlMode mode,
                                              float PlayerPreferences::SettingsData::ControlSensitivity::*field,
                                              float value)
{
    auto& list = Prefs.Settings.ControlsSensitivity;
    // The mode's enum value is the position in the list, so the stored entries have to follow the
    // order of ControlMode. The member pointer then picks which value of that entry to set.
    const auto index = static_cast<std::size_t>(mode);
    if (index < list.size()) {
        list[index].*field = value;
    } else {
        // A stored list can be shorter than the modes (a file written by hand); never index past it.
        engine::Log::Error("No steering settings stored for control mode {0}.", Description(mode));
    }
    // Runs in both cases: when the list has no entry for the mode, the tree is written unchanged.
    SaveToDisk();
}

void PlayerPreferencesManager::SetArrowsSensitivity(float value)
{
    SetSensitivity(GameConstants::ControlMode::DirectionalArrows,
                   &PlayerPreferences::SettingsData::ControlSensitivity::Sensitivity, value);
}

void PlayerPreferencesManager::SetVirtualWheel(float value)
{
    SetSensitivity(GameConstants::ControlMode::VirtualWheel,
                   &PlayerPreferences::SettingsData::ControlSensitivity::Sensitivity, value);
}

void PlayerPreferencesManager::SetTiltSensitivity(float value)
{
    SetSensitivity(GameConstants::ControlMode::TiltSteering,
                   &PlayerPreferences::SettingsData::ControlSensitivity::Sensitivity, value);
}

void PlayerPreferencesManager::SetExternalControllerSensitivity(float value)
{
    SetSensitivity(GameConstants::ControlMode::ExternalController,
                   &PlayerPreferences::SettingsData::ControlSensitivity::Sensitivity, value);
}

void PlayerPreferencesManager::SetTiltDeadZoneSensitivity(float percent)
{
    // The setting arrives in percent and is stored as a fraction: 15 becomes 0.15.
    SetSensitivity(GameConstants::ControlMode::TiltSteering,
                   &PlayerPreferences::SettingsData::ControlSensitivity::TiltDeadZonePercentage, percent / 100.0f);
}

void PlayerPreferencesManager::SetControllerDeadZoneSensitivity(float percent)
{
    // The controller's dead zone uses the same member as the tilt one, but in the
    // ExternalController entry, so the two values do not affect each other. It is divided by 100
    // in the same way.
    SetSensitivity(GameConstants::ControlMode::ExternalController,
                   &PlayerPreferences::SettingsData::ControlSensitivity::TiltDeadZonePercentage, percent / 100.0f);
}

void PlayerPreferencesManager::SetMusicVolume(float volume)
{
    // The new volume is applied at once and kept in the tree, but not written. It reaches the file
    // with the next save, such as SavePlayerPrefChanges or OnDestroy. The three volume setters
    // below work the same way.
    if (neighbours_.applyVolume) {
        neighbours_.applyVolume(Volume::Music, volume);
    }
    Prefs.Settings.MusicVolume = volume;
}

void PlayerPreferencesManager::SetVehicleSoundsVolume(float volume)
{
    if (neighbours_.applyVolume) {
        neighbours_.applyVolume(Volume::VehicleSounds, volume);
    }
    Prefs.Settings.VehicleSoundsVolume = volume;
}

void PlayerPreferencesManager::SetSFXVolume(float volume)
{
    if (neighbours_.applyVolume) {
        neighbours_.applyVolume(Volume::SFX, volume);
    }
    Prefs.Settings.SFXVolume = volume;
}

void PlayerPreferencesManager::SetUIVolume(float volume)
{
    if (neighbours_.applyVolume) {
        neighbours_.applyVolume(Volume::UI, volume);
    }
    Prefs.Settings.UIVolume = volume;
}

void PlayerPreferencesManager::SetDirtMode(bool on)
{
    Prefs.Settings.IsDirtOn = on;
    SaveToDisk();
}

void PlayerPreferencesManager::SetScreenDirtMode(bool on)
{
    Prefs.Settings.IsScreenDirtOn = on;
    SaveToDisk();
}

void PlayerPreferencesManager::SetNameTagsMode(bool on)
{
    Prefs.Settings.IsNameTagsOn = on;
    SaveToDisk();
}

void PlayerPreferencesManager::SetPlayerAgeAndGender(int age, GameConstants::Gender gender)
{
    Prefs.Settings.PlayerAge = age;
    Prefs.Settings.PlayerGender = gender;
    SaveToDisk();
    // The answers are stored whether or not an analytics callback is set; the events are sent only
    // after the save.
    if (neighbours_.sendAnalyticsEvent) {
        neighbours_.sendAnalyticsEvent("Gender", {{"Gender", Description(gender)}});
        neighbours_.sendAnalyticsEvent("Age", {{"Age", age}});
    }
}

void PlayerPreferencesManager::SetPlayerName(const std::string& name)
{
    Prefs.Settings.PlayerName = name;
    // The name is shown through the callback only during FTUE; outside it the name is just stored.
    if (IsInFTUE() && neighbours_.showFTUEPlayerName) {
        neighbours_.showFTUEPlayerName(name);
    }
    SaveToDisk();
}

void PlayerPreferencesManager::SetDefaultName(bool forceUpdate)
{
    // A reference into the tree, so the assignments below change the stored name directly.
    std::string& name = Prefs.Settings.PlayerName;
    if (forceUpdate) {
        // A forced update extends the current name instead of replacing it: "Racer" with 42
        // becomes "Racer 42", and a second one with 7 makes it "Racer 42 7".
        name = fmt::format("{0} {1}", name, engine::Random::Range(0, 99));
        engine::Log::Warning("Player name force updated to {0}.", name);
    } else if (name.empty()) {
        // Only an empty name gets a generated one, so a name loaded from the file survives Start.
        // The number has eight digits, as in "Player 48213307".
        name = fmt::format("Player {0}", engine::Random::Range(10000000, 99999999));
        engine::Log::Warning("Player has no name so setting temp name {0}.", name);
    }
    // An unset callback counts as no connection. Only without a connection, and during FTUE, is
    // the name shown from here.
    const bool hasInternet = neighbours_.hasInternet && neighbours_.hasInternet();
    if (!hasInternet && IsInFTUE() && neighbours_.showFTUEPlayerName) {
        neighbours_.showFTUEPlayerName(name);
    }
    SaveToDisk();
}

void PlayerPreferencesManager::SetPreferredLoginMode(GameConstants::LogInMode mode)
{
    Prefs.Settings.LoginPreference = mode;
    engine::Log::Message("Setting preferred login mode to {0}", Description(mode));
    SaveToDisk();
}

void PlayerPreferencesManager::SetPlayFabId(const std::string& id)
{
    Prefs.Settings.PlayFabId = id;
    SaveToDisk();
}

void PlayerPreferencesManager::SetSessionToken(const std::string& token)
{
    Prefs.Settings.PlayFabSessionToken = token;
    // The ticket stays in memory: the file's Save blanks it in its own copy of the tree, so this
    // write does not put it on disk.
    SaveToDisk();
}

void PlayerPreferencesManager::SetFBAccessToken(const AccessToken& accessToken)
{
    // The values are matched to the struct's members by position, so their order here has to
    // follow the declaration.
    FacebookSession session{accessToken.TokenString, accessToken.ExpirationTime, accessToken.UserId,
                            accessToken.Permissions};
    Prefs.Settings.FacebookSessionJson = storage::JsonWriter::Write(session);
    // This save hands the session to the credential store; the JSON text goes into the tree but is
    // not added to the file.
    SaveToDisk();
}

void PlayerPreferencesManager::SetContactUsFormName(const std::string& name)
{
    // An empty or unchanged name is ignored without a write, so a stored contact name cannot be
    // cleared from here. The email below follows the same rule.
    if (name.empty() || Prefs.Settings.PlayerContactName == name) {
        return;
    }
    Prefs.Settings.PlayerContactName = name;
    SaveToDisk();
}

void PlayerPreferencesManager::SetContactUsFormEmail(const std::string& email)
{
    if (email.empty() || Prefs.Settings.PlayerContactEmail == email) {
        return;
    }
    Prefs.Settings.PlayerContactEmail = email;
    SaveToDisk();
}

void PlayerPreferencesManager::SetRemoveRankPointFlag(bool flag)
{
    Prefs.Settings.ShouldRemoveRankPoint = flag;
    SaveToDisk();
}

// ---- Skins ----

void PlayerPreferencesManager::ChangePresetSkin(Driver driver, CarTypes car, int alternateSkinIndex,
                                                bool canSaveSelection)
{
    // The car is repainted in either case. With canSaveSelection false this is only a preview: the
    // stored skin keeps its driver and index.
    ShowPreset(driver, car, alternateSkinIndex);
    if (canSaveSelection) {
        Prefs.Cars.SetSkin(car, driver, alternateSkinIndex);
        SaveToDisk();
    }
}

void PlayerPreferencesManager::ChangeCustomSkinData(SkinData& skinData, bool saveChanges)
{
    // The flag is set on the caller's own record even when saveChanges is false. If that record
    // belongs to the tree, the next save made by any setter writes it.
    skinData.HasCustomSkin = true;
    ShowCustom(skinData.CarType, skinData);
    if (saveChanges) {
        SaveToDisk();
    }
}

void PlayerPreferencesManager::RevertPresetSkins()
{
    // The entries share the records noted by LoadPlayerPrefs and are not copies of them. A custom
    // skin is applied from its record as it stands, a preset one by its driver and index, and both
    // calls save, so each entry costs one file write.
    for (const auto& [car, skin] : lastPresetSkinsSelected_) {
        if (skin->HasCustomSkin) {
            ChangeCustomSkinData(*skin, true);
        } else {
            ChangePresetSkin(skin->Driver, skin->CarType, skin->AlternateSkinIndex, true);
        }
    }
}

std::shared_ptr<PlayerPreferencesManager::SkinData> PlayerPreferencesManager::GetSkinDataForCar(CarTypes car)
{
    for (const auto& skin : Prefs.Cars.CarTypeSkin) {
        if (skin->CarType == car) {
            // This is the tree's own record, not a copy, so what the caller changes in it goes out
            // with the next save.
            return skin;
        }
    }
    engine::Log::Error("No skin data for car: {0}", Description(car));
    // Callers get a record instead of null, but this one is outside the tree, so changes to it are
    // not saved.
    return std::make_shared<SkinData>();
}

std::optional<KVDDriver> PlayerPreferencesManager::GetDriverFromLastSavedSkin(CarTypes car) const
{
    for (const auto& skin : Prefs.Cars.CarTypeSkin) {
        if (skin->CarType == car) {
            // The stored driver may have no roster entry. The loop then stops and the fallback
            // below is used, as for a car without a skin record.
            if (auto record = GameConstants::GetDriverData(skin->Driver)) {
                return record;
            }
            break;
        }
    }
    engine::Log::Error("Could not find driver for car type - {0}. Returning default skin.", Description(car));
    // The fallback is the class's house driver, or Zorvex_SuperLate for a class without one. It is
    // looked up in the roster as well, so the result is still optional.
    return GameConstants::GetDriverData(GameConstants::GetHouseDriver(car).value_or(Driver::Zorvex_SuperLate));
}

SkinState PlayerPreferencesManager::GetProgressionDataForCustomSkin(int customSkinIndex, CarTypes car) const
{
    const std::vector<SkinState>* list = ProgressionList(Prefs.Cars, car);
    if (list == nullptr) {
        engine::Log::Error("Could not return custom skin state data - Custom Skin Index: {0} Car Type: {1}. Returning super late.",
                           customSkinIndex, Description(car));
        // The getter answers from the super late list for an unknown class, while the setter below
        // refuses such a class.
        list = &Prefs.Cars.SuperLateCustomSkinsProgression;
    }
    // An index outside the list reads as Locked. The negative test has to come before the cast,
    // which would turn -1 into a huge value.
    if (customSkinIndex < 0 || static_cast<std::size_t>(customSkinIndex) >= list->size()) {
        return SkinState::Locked;
    }
    return (*list)[static_cast<std::size_t>(customSkinIndex)];
}

void PlayerPreferencesManager::SetProgressionStateDataForCustomSkin(int customSkinIndex, CarTypes car, SkinState newState)
{
    std::vector<SkinState>* list = ProgressionList(Prefs.Cars, car);
    if (list == nullptr) {
        engine::Log::Error("Cannot set custom skin state data - Custom Skin Index: {0} Car Type: {1}", customSkinIndex,
                           Description(car));
    } else if (customSkinIndex >= 0 && static_cast<std::size_t>(customSkinIndex) < list->size()) {
        // A reference into the tree's list, so the assignment below changes the stored state.
        SkinState& state = (*list)[static_cast<std::size_t>(customSkinIndex)];
        // A change that is not allowed is dropped without a log line, as is an index outside the
        // list.
        if (ProgressionChangeAllowed(state, newState)) {
            state = newState;
        }
    }
    // Saves on every path, also when nothing changed.
    SaveToDisk();
}

void PlayerPreferencesManager::UnlockCustomSkinForCompletingCup(CarTypes car,
                                                                GameConstants::CareerDifficultyLevel careerDifficulty)
{
    // The position of a skin in this table is its index in the progression list, so both have to
    // keep the same order.
    const auto table = GameConstants::GetCustomSkinsForCarType(car);
    for (const auto& unlocked : GameConstants::GetCustomCarSkinsForCareerDifficulty(car, careerDifficulty)) {
        const auto skin = unlocked.first;
        // Finds where the earned skin stands in the class's table: a match on the third entry
        // gives index 2. A skin that is not in the table is skipped.
        auto entry = std::find_if(table.begin(), table.end(), [&](const auto& unlock) { return unlock.first == skin; });
        if (entry != table.end()) {
            // Only a Locked skin becomes New here, so completing a cup again leaves its skins as
            // they are. Each skin found causes its own save.
            SetProgressionStateDataForCustomSkin(static_cast<int>(entry - table.begin()), car, SkinState::New);
        }
    }
}

void PlayerPreferencesManager::ResetCustomisations()
{
    const SkinData defaults;
    for (const auto& skin : Prefs.Cars.CarTypeSkin) {
        std::optional<Driver> house = GameConstants::GetHouseDriver(skin->CarType);
        // A class without a house driver is logged but still reset, with Zorvex_SuperLate as its
        // driver.
        if (!house) {
            engine::Log::Error("Could not reset car skin for car type: {0}", Description(skin->CarType));
        }
        // The class is copied out first because assigning the defaults overwrites it. That
        // assignment fills the existing record instead of replacing the pointer, so everyone who
        // shares the record sees the reset.
        const CarTypes car = skin->CarType;
        *skin = defaults;
        skin->CarType = car;
        skin->Driver = house.value_or(Driver::Zorvex_SuperLate);
        skin->AlternateSkinIndex = -1;
        ShowPreset(skin->Driver, car, -1);
    }
    SaveToDisk();
}

// ---- The file ----

void PlayerPreferencesManager::LoadPlayerPrefs()
{
    PlayerPreferencesFile file(storage::DataFolder(), fileOps_);
    switch (file.Read(Prefs)) {
    // FTUE is shown only when there was no file. An unreadable file does not bring it up, although
    // the tree has kept its previous values in that case too.
    case PlayerPreferencesFile::ReadResult::NoFile:
        if (neighbours_.showFTUE) {
            neighbours_.showFTUE();
        }
        break;
    // The flag is set only when values came from the file; the other two results leave it as it
    // was.
    case PlayerPreferencesFile::ReadResult::Loaded: hasDataLoaded_ = true; break;
    case PlayerPreferencesFile::ReadResult::Unreadable: break;
    }

    // Runs after every result, so the cars are also painted from the default skins when nothing
    // was loaded.
    for (const auto& skin : Prefs.Cars.CarTypeSkin) {
        // The file is outside input: its skins name resources only once they are the class's own.
        GameConstants::CheckSkinRecord(*skin);
        if (skin->HasCustomSkin) {
            ShowCustom(skin->CarType, *skin);
        } else {
            ShowPreset(skin->Driver, skin->CarType, skin->AlternateSkinIndex);
        }
        // Only the first record for a car type is kept for RevertPresetSkins; a second load or a
        // repeated type adds nothing.
        const bool recorded = std::any_of(lastPresetSkinsSelected_.begin(), lastPresetSkinsSelected_.end(),
                                          [&](const auto& entry) { return entry.first == skin->CarType; });
        if (!recorded) {
            lastPresetSkinsSelected_.emplace_back(skin->CarType, skin);
        }
    }
}

void PlayerPreferencesManager::SavePlayerPrefChanges()
{
    SaveToDisk();
}

std::string PlayerPreferencesManager::SaveToDisk()
{
    // Returns the text written, or "" after a failure. The setters above ignore the result: the
    // change stays in memory and goes out with the next save that succeeds.
    return PlayerPreferencesFile(storage::DataFolder(), fileOps_).Save(Prefs);
}

void PlayerPreferencesManager::DeletePlayerSettingsFile()
{
    // The tree is reset as well, since a later save would otherwise write the deleted values back.
    // Nothing is saved here, so the file stays away until the next save.
    Prefs = PlayerPreferences();
    PlayerPreferencesFile(storage::DataFolder(), fileOps_).Delete();
}
