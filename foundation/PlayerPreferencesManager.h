#pragma once

#include "foundation/GameConstants.h"
#include "foundation/KVDSingleton.h"
#include "foundation/PlayerPreferences.h"
#include "foundation/KVDDriver.h"
#include "foundation/PlayerPreferencesFile.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The one preferences tree and its file, with the typed operations by which menus, the race and
// the online layer read and change the player's choices. Nearly every change is written at once.
class PlayerPreferencesManager : public KVDSingleton<PlayerPreferencesManager> {
public:
    using SkinData = PlayerPreferences::CarData::SkinData;

    static constexpr std::string_view RESOURCES_PATH = PlayerPreferencesFile::RESOURCES_PATH;
    static constexpr std::string_view JSON_FILE_NAME = PlayerPreferencesFile::JSON_FILE_NAME;

    enum class Volume { Music, VehicleSounds, SFX, UI };

    // What the manager needs of the application shell, the showroom, the race, audio and
    // analytics. The boot scene wires these; an unset one reads as the state of a plain start
    // (hot laps, no weekend phase, no first-time flow, no internet) and does nothing when called.
    struct Neighbours {
        std::function<GameConstants::RaceType()> currentRaceMode;                 // ApplicationManager.CurrentRaceMode
        std::function<void(GameConstants::RaceType)> setCurrentRaceMode;
        std::function<GameConstants::RaceWeekendPhase()> currentRaceWeekendPhase; // ApplicationManager.CurrentRaceWeekendPhase
        std::function<void(GameConstants::AIDifficulty)> setCurrentAIDifficulty;  // ApplicationManager.CurrentAIDifficulty
        std::function<bool()> hasInternet;                                         // ApplicationManager.HasInternet
        std::function<bool()> isInFTUE;                                            // UIManager.IsInFTUE
        std::function<void()> showFTUE;                                            // UIManager.ShowFTUE
        std::function<void(const std::string&)> showFTUEPlayerName;                // FTUEUI.ShowPlayerName
        std::function<void(GameConstants::Driver, GameConstants::CarTypes, int)> setPresetCarTexture; // CarRenderTexture
        std::function<void(GameConstants::CarTypes, const SkinData&)> setCustomCarTexture;            // CarRenderTexture
        std::function<void()> updateCameraRotationLimits; // PlayerAPI.Instance.PlayerCarVisuals
        std::function<void(Volume, float)> applyVolume;   // AudioManager.Set...Volume
        std::function<void(const std::string& eventName, const nlohmann::json& parameters)> sendAnalyticsEvent;
    };

    // The social SDK's login result, as SetFBAccessToken stores it.
    struct AccessToken {
        std::string TokenString;
        std::string ExpirationTime; // the expiry in the device culture's general date-and-time form
        std::string UserId;
        std::vector<std::string> Permissions;
    };

    // Wired by the boot scene after the component is created and before its first frame.
    void SetNeighbours(Neighbours neighbours) { neighbours_ = std::move(neighbours); }
    // One seam at a time, for the layers wired after the boot scene's (analytics).
    Neighbours& EditNeighbours() { return neighbours_; }
    // The system calls the file writes go through (a test fails them to check a broken save).
    void SetFileOps(storage::FileOps fileOps) { fileOps_ = std::move(fileOps); }

    // Creation: registers Instance, then fresh defaults with random car numbers.
    void Awake() override;
    // First frame: read the file (or start the first-time flow), show the stored skins, name the
    // player and top up the custom-skin lists.
    void Start() override;
    // At quit (the manager persists until then).
    void OnDestroy() override;

    PlayerPreferences Prefs;

    bool HasDataLoaded() const { return hasDataLoaded_; }
    // The skin entry of each car class as found when the file was read, in the order recorded.
    const std::vector<std::pair<GameConstants::CarTypes, std::shared_ptr<SkinData>>>& LastPresetSkinsSelected() const
    {
        return lastPresetSkinsSelected_;
    }
    std::string FilePath() const;

    // ---- Per race mode ----
    GameConstants::CarTypes GetPreferredCar() const;
    void SetPreferredCar(GameConstants::CarTypes car);
    int GetNumberOfLaps() const;
    void SetNumberOfLaps(int lapCount);
    GameConstants::Tracks GetLastPlayedTrack() const;
    void SetLastPlayedTrack(GameConstants::Tracks track);
    GameConstants::DayNight GetTimeOfDay() const;
    void SetTimeOfDay(GameConstants::DayNight time);
    int GetAIQuantity() const;

    // ---- Other choices ----
    void SetRaceMode(GameConstants::RaceType raceType);
    void SetSingleRaceMode(GameConstants::SingleRaceMode mode);
    void SetMultiplayerMode(GameConstants::MultplayerMode mode);
    void SetAIQuantity(int quantity);
    void SetAIDifficulty(GameConstants::AIDifficulty difficulty);
    void SetCameraLocation(GameConstants::CarCameraTypes camera);
    void SetPreferredInputMode(GameConstants::ControlMode mode);
    void SetArrowsSensitivity(float value);
    void SetVirtualWheel(float value);
    void SetTiltSensitivity(float value);
    void SetExternalControllerSensitivity(float value);
    void SetTiltDeadZoneSensitivity(float percent);
    void SetControllerDeadZoneSensitivity(float percent);
    void SetMusicVolume(float volume);
    void SetVehicleSoundsVolume(float volume);
    void SetSFXVolume(float volume);
    void SetUIVolume(float volume);
    void SetDirtMode(bool on);
    void SetScreenDirtMode(bool on);
    void SetNameTagsMode(bool on);
    void SetPlayerAgeAndGender(int age, GameConstants::Gender gender);
    void SetPlayerName(const std::string& name);
    void SetDefaultName(bool forceUpdate);
    void SetPreferredLoginMode(GameConstants::LogInMode mode);
    void SetPlayFabId(const std::string& id);
    void SetSessionToken(const std::string& token);
    void SetFBAccessToken(const AccessToken& accessToken);
    void SetContactUsFormName(const std::string& name);
    void SetContactUsFormEmail(const std::string& email);
    void SetRemoveRankPointFlag(bool flag);

    // ---- Skins ----
    void ChangePresetSkin(GameConstants::Driver driver, GameConstants::CarTypes car, int alternateSkinIndex,
                          bool canSaveSelection);
    void ChangeCustomSkinData(SkinData& skinData, bool saveChanges);
    void RevertPresetSkins();
    // The live entry of the class; without one, logs and gives a new default that is not stored.
    std::shared_ptr<SkinData> GetSkinDataForCar(GameConstants::CarTypes car);
    std::optional<KVDDriver> GetDriverFromLastSavedSkin(GameConstants::CarTypes car) const;
    GameConstants::SkinState GetProgressionDataForCustomSkin(int customSkinIndex, GameConstants::CarTypes car) const;
    void SetProgressionStateDataForCustomSkin(int customSkinIndex, GameConstants::CarTypes car,
                                              GameConstants::SkinState newState);
    void UnlockCustomSkinForCompletingCup(GameConstants::CarTypes car, GameConstants::CareerDifficultyLevel careerDifficulty);
    void ResetCustomisations();

    // ---- The file ----
    void LoadPlayerPrefs();
    void SavePlayerPrefChanges();
    // Writes the file now; the JSON written, or "" after a failed write.
    std::string SaveToDisk();
    void DeletePlayerSettingsFile();

private:
    GameConstants::RaceType RaceMode() const;
    bool IsInFTUE() const;
    void SetSensitivity(GameConstants::ControlMode mode, float PlayerPreferences::SettingsData::ControlSensitivity::*field,
                        float value);
    void ShowPreset(GameConstants::Driver driver, GameConstants::CarTypes car, int alternateSkinIndex);
    void ShowCustom(GameConstants::CarTypes car, const SkinData& skin);

    Neighbours neighbours_;
    storage::FileOps fileOps_ = storage::FileOps::Posix();
    bool hasDataLoaded_ = false;
    std::vector<std::pair<GameConstants::CarTypes, std::shared_ptr<SkinData>>> lastPresetSkinsSelected_;
};
