#pragma once

// The player's stored preferences: one tree of plain records, saved whole as "PlayerPrefs.json"
// in the data folder by PlayerPreferencesManager. Each record lists its fields once (Fields), in
// the order the file holds them.

#include "foundation/GameConstants.h"
#include "foundation/StoredEnums.h"
#include "platform/storage/JsonRecord.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct PlayerPreferences {
    struct CarData {
        // One car class's look; also sent to other players.
        struct SkinData {
            GameConstants::Driver Driver = GameConstants::Driver::Zorvex_StreetStock;
            GameConstants::CarTypes CarType = GameConstants::CarTypes::SuperLateModel;
            std::int32_t AlternateSkinIndex = -1; // -1: the driver's standard skin
            std::string CustomSkinName = "CustomSkin1";
            std::string CarNumberStr = "001";
            std::int32_t CarNumberFontIndex = 1;
            bool HasCustomSkin = false;
            std::string HoodColor = "#336699";
            std::string RoofColor = "#336699";
            std::string BodyColor = "#336699";
            std::string DeckColor = "#99CCFF";
            std::string WingColor = "#003366";
            std::string SkirtColor = "#3399FF";
            std::string NoseColor = "#336699";
            std::string NumberColor = "#FFFFFF";
            std::string WheelCoverColor = "#8B8B8B";
            std::string NumberOutlineColor = "#000000";

            SkinData() = default;
            SkinData(GameConstants::Driver driver, GameConstants::CarTypes carType) : Driver(driver), CarType(carType) {}

            bool operator==(const SkinData&) const = default;

            template <class Self, class V>
            static void Fields(Self& self, V& v)
            {
                v("Driver", self.Driver);
                v("CarType", self.CarType);
                v("AlternateSkinIndex", self.AlternateSkinIndex);
                v("CustomSkinName", self.CustomSkinName);
                v("CarNumberStr", self.CarNumberStr);
                v("CarNumberFontIndex", self.CarNumberFontIndex);
                v("HasCustomSkin", self.HasCustomSkin);
                v("HoodColor", self.HoodColor);
                v("RoofColor", self.RoofColor);
                v("BodyColor", self.BodyColor);
                v("DeckColor", self.DeckColor);
                v("WingColor", self.WingColor);
                v("SkirtColor", self.SkirtColor);
                v("NoseColor", self.NoseColor);
                v("NumberColor", self.NumberColor);
                v("WheelCoverColor", self.WheelCoverColor);
                v("NumberOutlineColor", self.NumberOutlineColor);
            }
        };

        GameConstants::CarTypes HotLapsCarType = GameConstants::CarTypes::SuperLateModel;
        GameConstants::CarTypes SinglePlayerCarType = GameConstants::CarTypes::SuperLateModel;
        GameConstants::CarTypes MultiplayerCarType = GameConstants::CarTypes::SuperLateModel;
        GameConstants::CarCameraTypes CameraLocation = GameConstants::CarCameraTypes::ExteriorNear;
        // One entry per car class, changed in place and never added or removed. The entries are
        // shared: screens and the preferences manager hold the same objects and edit them.
        std::vector<std::shared_ptr<SkinData>> CarTypeSkin = DefaultCarTypeSkin();
        // Unlock state per custom skin of the class, by position in the class's unlock table.
        std::vector<GameConstants::SkinState> StreetStockCustomSkinsProgression;
        std::vector<GameConstants::SkinState> AModCustomSkinsProgression;
        std::vector<GameConstants::SkinState> CrateLateCustomSkinsProgression;
        std::vector<GameConstants::SkinState> BModCustomSkinsProgression;
        std::vector<GameConstants::SkinState> SuperLateCustomSkinsProgression;

        static std::vector<std::shared_ptr<SkinData>> DefaultCarTypeSkin();

        // The driver of the class's first skin entry; without one, logs and gives the house driver.
        GameConstants::Driver GetDriverForCarType(GameConstants::CarTypes carType) const;
        // Shows the driver's preset skin on every entry of the class; colours and number stay.
        void SetSkin(GameConstants::CarTypes carType, GameConstants::Driver driver, std::int32_t alternateSkinIndex);
        // Gives every custom skin added since the lists were stored its initial state.
        void SetCustomSkinProgressionData();

        template <class Self, class V>
        static void Fields(Self& self, V& v)
        {
            v("HotLapsCarType", self.HotLapsCarType);
            v("SinglePlayerCarType", self.SinglePlayerCarType);
            v("MultiplayerCarType", self.MultiplayerCarType);
            v("CameraLocation", self.CameraLocation);
            v("CarTypeSkin", self.CarTypeSkin);
            v("StreetStockCustomSkinsProgression", self.StreetStockCustomSkinsProgression);
            v("AModCustomSkinsProgression", self.AModCustomSkinsProgression);
            v("CrateLateCustomSkinsProgression", self.CrateLateCustomSkinsProgression);
            v("BModCustomSkinsProgression", self.BModCustomSkinsProgression);
            v("SuperLateCustomSkinsProgression", self.SuperLateCustomSkinsProgression);
        }
    };

    struct TrackData {
        std::int32_t AIQuantity = 5;
        GameConstants::AIDifficulty AIDifficultyLevel = GameConstants::AIDifficulty::Easy;
        GameConstants::DayNight HotLapsTimeOfDay = GameConstants::DayNight::Day;
        GameConstants::DayNight SinglePlayerTimeOfDay = GameConstants::DayNight::Day;
        GameConstants::DayNight MultiplayerTimeOfDay = GameConstants::DayNight::Day;
        GameConstants::Tracks HotLapsTrack = GameConstants::Tracks::CushinPushin;
        GameConstants::Tracks SinglePlayerTrack = GameConstants::Tracks::CushinPushin;
        GameConstants::Tracks MultiplayerTrack = GameConstants::Tracks::CushinPushin;

        bool operator==(const TrackData&) const = default;

        template <class Self, class V>
        static void Fields(Self& self, V& v)
        {
            v("AIQuantity", self.AIQuantity);
            v("AIDifficultyLevel", self.AIDifficultyLevel);
            v("HotLapsTimeOfDay", self.HotLapsTimeOfDay);
            v("SinglePlayerTimeOfDay", self.SinglePlayerTimeOfDay);
            v("MultiplayerTimeOfDay", self.MultiplayerTimeOfDay);
            v("HotLapsTrack", self.HotLapsTrack);
            v("SinglePlayerTrack", self.SinglePlayerTrack);
            v("MultiplayerTrack", self.MultiplayerTrack);
        }
    };

    // First-visit flags of the first-time flow's introduction popups.
    struct FTUEData {
        bool HasSeenHotLaps = false;
        bool HasSeenSinglePlayer = false;
        bool HasSeenMultiPlayer = false;
        bool HasSeenCareer = false;
        bool HasSeenGarage = false;

        bool operator==(const FTUEData&) const = default;

        template <class Self, class V>
        static void Fields(Self& self, V& v)
        {
            v("HasSeenHotLaps", self.HasSeenHotLaps);
            v("HasSeenSinglePlayer", self.HasSeenSinglePlayer);
            v("HasSeenMultiPlayer", self.HasSeenMultiPlayer);
            v("HasSeenCareer", self.HasSeenCareer);
            v("HasSeenGarage", self.HasSeenGarage);
        }
    };

    struct SettingsData {
        // Steering settings of one control mode; the list is indexed by ControlMode value.
        struct ControlSensitivity {
            GameConstants::ControlMode ControlMode = GameConstants::ControlMode::DirectionalArrows;
            float Sensitivity = 1.0f;
            float TiltDeadZonePercentage = 0.05f; // fraction 0..1

            ControlSensitivity() = default;
            explicit ControlSensitivity(GameConstants::ControlMode mode) : ControlMode(mode) {}

            bool operator==(const ControlSensitivity&) const = default;

            template <class Self, class V>
            static void Fields(Self& self, V& v)
            {
                v("ControlMode", self.ControlMode);
                v("Sensitivity", self.Sensitivity);
                v("TiltDeadZonePercentage", self.TiltDeadZonePercentage);
            }
        };

        float MusicVolume = 100;
        float VehicleSoundsVolume = 100;
        float SFXVolume = 100;
        float UIVolume = 100;
        bool IsDirtOn = true;
        bool IsScreenDirtOn = true;
        bool IsNameTagsOn = true;
        std::string PlayerName;
        std::optional<std::string> HiddenPlayerName;
        std::optional<std::string> PlayerContactName;
        std::optional<std::string> PlayerContactEmail;
        GameConstants::Gender PlayerGender = GameConstants::Gender::Male;
        std::int32_t PlayerAge = 0;
        bool IsRecordingOn = true;
        std::int32_t HotLapsLapCount = 5;
        std::int32_t SinglePlayerLapCount = 5;
        std::int32_t MultiplayerLapCount = 10;
        std::optional<std::string> PlayFabId;
        std::optional<std::string> FacebookUserId;
        // Secret: held in memory only; the file carries "".
        std::optional<std::string> PlayFabSessionToken;
        GameConstants::SingleRaceMode LastSingleRaceMode = GameConstants::SingleRaceMode::RaceWeekend;
        GameConstants::MultplayerMode LastMultiplayerMode = GameConstants::MultplayerMode::SingleRace;
        std::vector<ControlSensitivity> ControlsSensitivity = DefaultControlsSensitivity();
        GameConstants::ControlMode PreferedControlMode = GameConstants::ControlMode::DirectionalArrows;
        GameConstants::LogInMode LoginPreference = GameConstants::LogInMode::None;
        GameConstants::SteeringAssistState SteerAssist = GameConstants::SteeringAssistState::NormalAssist;
        // A credential of the device login: kept out of the log.
        std::optional<std::string> HardwareDeviceId;
        std::optional<std::string> NXUserId;
        std::optional<std::string> DeviceName;
        std::optional<std::string> GameCenterId;
        // Secret: kept in the protected credential store; the file carries "".
        std::optional<std::string> FacebookSessionJson;
        bool HasMigratedLeaderboard = false;
        std::string LatestVersionInstalled;
        std::optional<std::string> PreferredMPRaceName;
        std::optional<std::string> LastSeenNewsId;
        bool AreNotificationsEnabled = true;
        std::int32_t PlayerStatsCountBatch = 5;
        bool ShouldRemoveRankPoint = false;

        static std::vector<ControlSensitivity> DefaultControlsSensitivity();
        // The entry the external controller gets when a stored list is short.
        static ControlSensitivity DefaultExternalControllerSensitivity();

        bool operator==(const SettingsData&) const = default;

        template <class Self, class V>
        static void Fields(Self& self, V& v)
        {
            v("MusicVolume", self.MusicVolume);
            v("VehicleSoundsVolume", self.VehicleSoundsVolume);
            v("SFXVolume", self.SFXVolume);
            v("UIVolume", self.UIVolume);
            v("IsDirtOn", self.IsDirtOn);
            v("IsScreenDirtOn", self.IsScreenDirtOn);
            v("IsNameTagsOn", self.IsNameTagsOn);
            v("PlayerName", self.PlayerName);
            v("HiddenPlayerName", self.HiddenPlayerName);
            v("PlayerContactName", self.PlayerContactName);
            v("PlayerContactEmail", self.PlayerContactEmail);
            v("PlayerGender", self.PlayerGender);
            v("PlayerAge", self.PlayerAge);
            v("IsRecordingOn", self.IsRecordingOn);
            v("HotLapsLapCount", self.HotLapsLapCount);
            v("SinglePlayerLapCount", self.SinglePlayerLapCount);
            v("MultiplayerLapCount", self.MultiplayerLapCount);
            v("PlayFabId", self.PlayFabId);
            v("FacebookUserId", self.FacebookUserId);
            v("PlayFabSessionToken", self.PlayFabSessionToken);
            v("LastSingleRaceMode", self.LastSingleRaceMode);
            v("LastMultiplayerMode", self.LastMultiplayerMode);
            v("ControlsSensitivity", self.ControlsSensitivity);
            v("PreferedControlMode", self.PreferedControlMode);
            v("LoginPreference", self.LoginPreference);
            v("SteerAssist", self.SteerAssist);
            v("HardwareDeviceId", self.HardwareDeviceId);
            v("NXUserId", self.NXUserId);
            v("DeviceName", self.DeviceName);
            v("GameCenterId", self.GameCenterId);
            v("FacebookSessionJson", self.FacebookSessionJson);
            v("HasMigratedLeaderboard", self.HasMigratedLeaderboard);
            v("LatestVersionInstalled", self.LatestVersionInstalled);
            v("PreferredMPRaceName", self.PreferredMPRaceName);
            v("LastSeenNewsId", self.LastSeenNewsId);
            v("AreNotificationsEnabled", self.AreNotificationsEnabled);
            v("PlayerStatsCountBatch", self.PlayerStatsCountBatch);
            v("ShouldRemoveRankPoint", self.ShouldRemoveRankPoint);
        }
    };

    // The game controller's saved maps, in the controller-input layer's own text form.
    struct ControlsData {
        struct ControlMapData {
            std::string ControlMap; // the map's text
            std::string ActionIds;  // ids of every input action when the map was saved, joined by ","

            bool operator==(const ControlMapData&) const = default;

            template <class Self, class V>
            static void Fields(Self& self, V& v)
            {
                v("ControlMap", self.ControlMap);
                v("ActionIds", self.ActionIds);
            }
        };

        std::vector<std::string> InputBehaviours;
        std::vector<ControlMapData> ControlMaps;

        bool HasControlMaps() const { return !ControlMaps.empty(); }

        bool operator==(const ControlsData&) const = default;

        template <class Self, class V>
        static void Fields(Self& self, V& v)
        {
            v.Property("HasControlMaps", self.HasControlMaps());
            v("InputBehaviours", self.InputBehaviours);
            v("ControlMaps", self.ControlMaps);
        }
    };

    CarData Cars;
    TrackData Tracks;
    FTUEData FtueData;
    SettingsData Settings;
    ControlsData Controls;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v("Cars", self.Cars);
        v("Tracks", self.Tracks);
        v("FtueData", self.FtueData);
        v("Settings", self.Settings);
        v("Controls", self.Controls);
    }
};

namespace PlayerPreferencesExtension {

// The JSON text of the whole tree, secrets included: callers that write it anywhere blank them
// first (PlayerPreferencesFile does).
std::string Serialize(const PlayerPreferences& prefs);

// Parses the text into a new tree and moves its sub-records into `prefs` (the root object stays
// the same), then tops up the sensitivity list. A text that does not parse leaves `prefs` as it
// was; the report says so.
storage::ReadReport Deserialize(PlayerPreferences& prefs, std::string_view json);

} // namespace PlayerPreferencesExtension

// Old driver member names, in both written forms ("First_Last" and "First Last"), mapped to the
// member that replaced them; the career merge renames drivers of stored cups with it.
struct KVDSerializerStrategy {
    static const std::map<std::string, std::string> EnumFailDictionary;
};
