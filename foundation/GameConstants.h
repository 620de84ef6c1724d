#pragma once

// The game's vocabulary: enumerations, literal constants and the small tables built once.
//
// GameConstants is a namespace so that the larger tables (tuning values, the driver roster and
// skins, localisation keys, career tables) can live in headers of their own beside this one
// while still reading as GameConstants::Something.

#include "foundation/EmailAddressPattern.h"
#include "foundation/EnumHelpers.h"
#include "foundation/EnumReflection.h"
#include "foundation/EnvironmentName.h"
#include "foundation/KVDDriver.h"
#include "foundation/StringComparison.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace GameConstants {

// ---- Enumerations (stored records keep them by member name) ----
// Driver, the roster of 130 members, is declared with its record in KVDDriver.h.

ZORVEX_ENUM(CarTypes, std::int32_t,
            SuperLateModel = 0, AMod = 1, CrateLateModel = 2, BMod = 3, StreetStock = 4)

ZORVEX_ENUM(Tracks, std::int32_t,
            CushinPushin = 0, ZVM = 1, ElbowsUp = 2, Floodplains = 3, TheClip = 4,
            DownUnderSpeedway = 5, AtomicSpeedway = 6, KentuckyLakeSpeedway = 7, SlideJobCity = 8,
            SniperSpeedway = 9, Brownstown = 10, RichmondRaceway = 11, FairburySpeedway = 12)

ZORVEX_ENUM(AIDifficulty, std::int32_t, Easy = 0, Medium = 1, Hard = 2, Insane = 3)

ZORVEX_ENUM(DayNight, std::int32_t, Day = 0, Night = 1, SunSet = 2)

ZORVEX_ENUM(RaceType, std::int32_t, HotLaps = 0, SinglePlayer = 1, MultiPlayer = 2, Career = 3)

ZORVEX_ENUM(SingleRaceMode, std::int32_t, Normal = 0, RaceWeekend = 1)

ZORVEX_ENUM(MultplayerMode, std::int32_t, SingleRace = 0, FullEvent = 1)

ZORVEX_ENUM(RaceWeekendPhase, std::int32_t, None = 0, TimeTrial = 1, HeatRace = 2, MainRace = 3)

// Also the index of a mode's entry in the stored sensitivity list.
ZORVEX_ENUM(ControlMode, std::int32_t,
            DirectionalArrows = 0, VirtualWheel = 1, TiltSteering = 2, ExternalController = 3)

ZORVEX_ENUM(SteeringAssistState, std::int32_t,
            FullAssist = 0, NormalAssist = 1, LimitedAssist = 2, NoAssist = 3)

ZORVEX_ENUM(CarCameraTypes, std::int32_t,
            ExteriorNear = 0, ExteriorFar = 1, WheelRight = 2, WheelLeft = 3, Front = 4,
            Interior = 5, Hood = 6, Hood2 = 7, Interior2 = 8)

ZORVEX_ENUM(LogInMode, std::int32_t, None = 0, Guest = 1, Facebook = 2, Steam = 3, GameCenter = 4)

ZORVEX_ENUM(NameState, std::int32_t,
            Valid = 0, Processing = 1, NotLoggedIn = 2, TooLong = 3, TooShort = 4,
            Inappropriate = 5)

ZORVEX_ENUM(AdNetwork, std::int32_t,
            None = 0, Anzu = 1, Adverty = 2, Bidstack = 3, AA = 4, AAB = 5, AB = 6, BA = 7)

ZORVEX_ENUM(ExternalControllerType, std::int32_t,
            None = 0, Keyboard = 1, PS4 = 2, Xbox = 3, Nintendo = 4)

ZORVEX_ENUM(NavigationKey, std::int32_t,
            A = 0, B = 1, X = 2, Y = 3, DPad = 4, LBumper = 5, RBumper = 6, Pause = 7)

ZORVEX_ENUM(SkinType, std::int32_t, Preset = 0, Custom = 1)

// The values are stored; schemes 16 to 20 were added before 8 to 15 took their final numbers.
ZORVEX_ENUM(CustomSkinType, std::int32_t,
            CustomSkin0 = 0, CustomSkin1 = 1, CustomSkin2 = 2, CustomSkin3 = 3, CustomSkin4 = 4,
            CustomSkin5 = 5, CustomSkin6 = 6, CustomSkin7 = 7,
            CustomSkin16 = 8, CustomSkin17 = 9, CustomSkin18 = 10, CustomSkin19 = 11,
            CustomSkin20 = 12,
            CustomSkin8 = 13, CustomSkin9 = 14, CustomSkin10 = 15, CustomSkin11 = 16,
            CustomSkin12 = 17, CustomSkin13 = 18, CustomSkin14 = 19, CustomSkin15 = 20)

// None: available and seen; New: unlocked and not yet seen.
ZORVEX_ENUM(SkinState, std::int32_t, None = 0, Locked = 1, New = 2)

ZORVEX_ENUM(CarSkinPart, std::int32_t,
            Hood = 0, Roof = 1, Body = 2, Nose = 3, WheelCover = 4, Deck = 5, Wing = 6,
            Skirt = 7, Number = 8, NumberOutline = 9)

ZORVEX_ENUM(CareerDifficultyLevel, std::int32_t,
            None = 0, Easy = 1, Medium = 2, Hard = 3, Insane = 4, Completed = 5)

ZORVEX_ENUM(Gender, std::int32_t, Other = 0, Male = 1, Female = 2)

// ---- Enumeration sizes ----

inline constexpr int CONTROLMODE_LENGTH = KVD::Util::Helpers::EnumHelpers::GetLength<ControlMode>();
inline constexpr int AIDIFFICULTY_LENGTH = KVD::Util::Helpers::EnumHelpers::GetLength<AIDifficulty>();
inline constexpr int CARTYPES_LENGTH = KVD::Util::Helpers::EnumHelpers::GetLength<CarTypes>();
inline constexpr int TRACKS_LENGTH = KVD::Util::Helpers::EnumHelpers::GetLength<Tracks>();

// ---- Backend and network ----

inline constexpr float TIME_TO_RETRY_PF_CALL = 5.0f;
inline constexpr int TIME_TO_RETRY_INTERNET_CONNECTION_SECONDS = 4;

// ---- Menu navigation ----

inline constexpr float TIME_DELAY_BEFORE_SHOWING_NAVIGATION = 0.15f;
inline constexpr float NAVIGATION_SCROLL_SPEED = 0.025f;
inline constexpr float NAVIGATION_SCROLL_SPEED_FOR_MOUSE_WHEEL = 25.0f;
inline constexpr float NAVIGATION_GARAGE_ROTATE_SPEED = 3.0f;

// ---- Player name ----

inline constexpr int MIN_PLAYER_NAME_LENGTH = 5;
inline constexpr int MAX_PLAYER_NAME_LENGTH = 18;

// ---- Screen ----

inline constexpr float IPHONE_X_SCALE_FOR_STATIC_UI = 0.825f;
inline constexpr float FOUR_BY_THREE_ASPECT_RATIO = 1.33f;
inline constexpr float SIXTEEN_BY_NINE_ASPECT_RATIO = 1.778f;

// ---- Audio mixer (decibels) ----

inline constexpr float MIXER_FADEOUT_VALUE = -60.0f;
inline constexpr float MIXER_MIN_VALUE = -80.0f;
inline constexpr float MIXER_MAX_VALUE = 0.0f;
inline constexpr float VEHICLE_SOUNDS_MIXER_MAX_VALUE = -0.04f;

// ---- Multiplayer ----

inline constexpr int PING_0 = 150;
inline constexpr int PING_1 = 250;
inline constexpr int AFK_TIMER = 1000;
inline constexpr std::uint8_t MULTIPLAYER_MIN_PLAYER_COUNT = 1;
inline constexpr std::uint8_t MULTIPLAYER_MAX_PLAYER_COUNT = 20;
inline constexpr int MULITPLAYER_STARTING_RACE_MAX_TIME = 10;
inline constexpr int RESTART_MAX_TIME = 60;
inline constexpr int MIN_PLAYERS_FOR_MP_RANKED_RACE = 4;

// ---- Multiplayer rank points ----

inline constexpr int MP_RANK_NO_POINTS = 0;
inline constexpr int MP_RANK_POINTS_FOR_FIRST_PLACE = 3;
inline constexpr int MP_RANK_POINTS_FOR_SECOND_PLACE = 2;
inline constexpr int MP_RANK_POINTS_FOR_THIRD_PLACE = 1;
inline constexpr int MP_RANK_POINTS_FOR_LAST_OR_QUIT_PLACE = -1;

// ---- Controls ----

inline constexpr float MIN_DEAD_ZONE_ANGLE = 0.0f;
inline constexpr float MAX_DEAD_ZONE_ANGLE = 10.0f;
inline constexpr float MAX_CONTROLLER_DEAD_ZONE_ANGLE = 15.0f;
inline constexpr float MIN_SENSITIVITY = 0.1f;
inline constexpr float MAX_SENSITIVITY = 2.0f;
inline constexpr float MIN_EXTERNAL_CONTROLLER_SENSITIVITY = -1.0f;
inline constexpr float MAX_EXTERNAL_CONTROLLER_SENSITIVITY = 1.0f;
inline constexpr float MAX_TILT_SENSITIVITY = 3.0f;

// ---- Touch steering ----

inline constexpr float ARROW_SENSITIVITY_DECEL_MS_VALUE = 0.15f;
inline constexpr float ARROW_SENSITIVITY_DELTA_MS_VALUE = 300.0f;
inline constexpr float DEFAULT_ARROW_SENSITIVITY_MS_VALUE = 810.0f;
inline constexpr float STEERING_DELTA_ANGLE_VALUE = 50.0f;
inline constexpr float DEFAULT_STEERING_TURN_ANGLE_VALUE = 200.0f;

// ---- Race set-up ----

inline constexpr int MIN_NUM_OF_AI_CARS = 1;
inline constexpr int MAX_NUM_OF_AI_CARS = 20;
inline constexpr int HOT_LAPS_NUM_OF_AI_CARS = 0;
inline constexpr int TIME_TRIAL_NUM_OF_AI_CARS = 0;
inline constexpr int HEAT_RACE_NUM_OF_AI_CARS = 9;
inline constexpr int RACE_COUNTDOWN = 4;
inline constexpr int MIN_LAP_VALUE = 5;
inline constexpr int MIN_MULTIPLAYER_LAP_VALUE = 10;
inline constexpr int TIME_TRIAL_LAP_VALUE = 3;
inline constexpr int HEAT_RACE_LAP_VALUE = 10;
inline constexpr int MIN_RACE_WEEKEND_LAP_VALUE = 30;
inline constexpr int MAX_LAP_VALUE = 100;
inline constexpr float ROLLING_START_SPEED_DEFAULT = 10.0f;
inline constexpr float ROLLING_START_SPEED_ELBOWS_UP = 7.5f;

// ---- Career lap counts by car class ----

inline constexpr int STREET_STOCK_CAREER_HEAT_RACE_LAP_VALUE = 7;
inline constexpr int STREET_STOCK_CAREER_MAIN_RACE_LAP_VALUE = 10;
inline constexpr int A_MOD_CAREER_HEAT_RACE_LAP_VALUE = 10;
inline constexpr int A_MOD_CAREER_MAIN_RACE_LAP_VALUE = 20;
inline constexpr int B_MOD_CAREER_HEAT_RACE_LAP_VALUE = 8;
inline constexpr int B_MOD_CAREER_MAIN_RACE_LAP_VALUE = 10;
inline constexpr int CRATE_LATE_CAREER_HEAT_RACE_LAP_VALUE = 8;
inline constexpr int CRATE_LATE_CAREER_MAIN_RACE_LAP_VALUE = 15;
inline constexpr int SUPER_LATE_CAREER_HEAT_RACE_LAP_VALUE = 10;
inline constexpr int SUPER_LATE_CAREER_MAIN_RACE_LAP_VALUE = 25;

// ---- Car look and dashboard ----

inline constexpr float WheelsRotationMultiplier = 2.0f;
inline constexpr float MIN_GAS_NEEDLE_ANGLE = 0.0f;
inline constexpr float MAX_GAS_NEEDLE_ANGLE = -140.0f;
inline constexpr float MAX_ENGINE_RPM_TO_ANIMATE_GAS_NEEDLE = 3900.0f;

// ---- Rendering ----

inline constexpr int SHADER_LOD_1_DISTANCE = 5;
inline constexpr int SHADER_LOD_2_DISTANCE = 20;
inline constexpr int SHADER_LOD_3_DISTANCE = 26;
inline constexpr int SHADER_LOD_4_DISTANCE = 35;
inline constexpr int SHADER_LOD_5_DISTANCE = 40;
inline constexpr int MAX_DISTANCE_TO_USE_VFX = 60;
inline constexpr float SHADER_OUTLINE_EDITOR = 0.3f;
inline constexpr float SHADER_OUTLINE_MOBILES = 0.002f;
inline constexpr int LENS_FLARE_IGNORE_LAYER_NUMBER = 10;

// ---- Mud ----

inline constexpr float DIRT_PER_STEP = 0.025f;
inline constexpr int STEPS_TO_DIRTY_OVERALL = 40;
inline constexpr int SCREEN_DIRT_POOL_COUNT = 100;
inline constexpr float DURATION_TO_CLEAN_DIRT = 0.2f;
inline constexpr float TIME_TO_DIRT_COMPLETELY = 120.0f;
inline constexpr float TIME_PER_DIRT_CLEAN_STEP = 0.01f;

// ---- Experience points ----

inline constexpr int XP_FIRST_PLACE = 10;
inline constexpr int XP_SECOND_PLACE = 8;
inline constexpr int XP_THIRD_PLACE = 5;
inline constexpr int XP_OTHER_PLACE = 1;
inline constexpr int XP_HOTLAPS = 3;

// ---- Store-review prompt, version check, device ----

inline constexpr float RATE_ME_NUMBER_OF_RACES_WON = 15.0f;
inline constexpr bool VERSION_MANAGER_PERFORM_LATEST_APPLICATION_VERSION_CHECK = true;
inline constexpr int MAX_CHARS_IN_DEVICE_NAME = 25;

// ---- First-time flow ----

inline constexpr int FTUE_MIN_TENS_AGE_VALUE_1 = 10;
inline constexpr int FTUE_MAX_TENS_AGE_VALUE_1 = 70;
inline constexpr int FTUE_MIN_UNITS_AGE_VALUE_2 = 0;
inline constexpr int FTUE_MAX_UNITS_AGE_VALUE_2 = 9;
inline constexpr int FTUE_LAPS = 3;
inline constexpr int FTUE_AI_COUNT = 5;
inline constexpr Tracks FTUE_TRACK = Tracks::RichmondRaceway;
inline constexpr CarTypes FTUE_CAR = CarTypes::SuperLateModel;
inline constexpr AIDifficulty FTUE_DIFFICULTY = AIDifficulty::Easy;
inline constexpr DayNight FTUE_TIME_OF_DAY = DayNight::SunSet;
inline constexpr int FTUE_RACE_STARTING_POSITION = 3;
inline constexpr float WAIT_TIME_TO_SHOW_TAP_TO_CLOSE_FULLSCREEN_TUTORIAL = 0.5f;
inline constexpr float WAIT_TIME_BEFORE_SHOWING_NEXT_BUTTON = 0.5f;

// ---- Texts (other than localisation keys) ----

inline constexpr std::string_view PROJECT_CODE = "ZV2";
inline constexpr std::string_view EMPTY_SCENE = "Empty";
inline constexpr std::string_view BOOTSTRAP_SCENE = "Bootstrap";
inline constexpr std::string_view AI_ABBREVIATION = "AI";
inline constexpr std::string_view SUCCESS_KEY = "Success";
inline constexpr std::string_view ELLIPSES_TEXT = "...";
inline constexpr std::string_view EMPTY_TEXT = "-";
inline constexpr std::string_view POSITIVE_SIGN_TEXT = "+";
inline constexpr std::string_view DEFAULT_DEVICE_NAME = "DefaultDeviceName";
inline constexpr std::string_view DEFAULT_AI_DRIVER_NAME = "Zorvex";
inline constexpr std::string_view SHADER_OUTLINE_PROPERTY = "_Outline";

// Exposed audio-mixer parameters.
inline constexpr std::string_view MUSIC_PARAMETER_NAME = "Music";
inline constexpr std::string_view VEHICLE_SOUNDS_PARAMETER_NAME = "VehicleSounds";
inline constexpr std::string_view SFX_PARAMETER_NAME = "SFX";
inline constexpr std::string_view UI_PARAMETER_NAME = "UI";

// Backend statistic names.
inline constexpr std::string_view MP_ONLINE_PLAYERS_STAT_KEY = "MPOnlinePlayersStat";
inline constexpr std::string_view MP_RANK_LEADERBOARD_NAME_KEY_OLD = "MPRankLeaderboard";
inline constexpr std::string_view MP_RANK_LEADERBOARD_NAME_KEY_NEW = "MPRankLeaderboard2";

// Log submission. Subject: {0} application version, {1} device name.
// Body: {0} line break, {1} name, {2} contact e-mail, {3} comment.
inline constexpr std::string_view TEMPLATE_SUBJECT = "ZV2: [{0}] - [{1}]";
inline constexpr std::string_view TEMPLATE_BODY =
    "Name:{0}{1}{0}{0}Contact Email:{0}{2}{0}{0}Comment:{0}'{3}'";
inline constexpr std::string_view WEB_SERVICE_URL_LIVE = "https://logs.zorvex.example:7778/";
inline constexpr std::string_view WEB_SERVICE_LOG_SUBMISSION_ENDPOINT =
    "KVPostService.svc/KVPost/requestlogssubmission";
inline const std::string LOG_SUBMISSION_URL =
    std::string(WEB_SERVICE_URL_LIVE) + std::string(WEB_SERVICE_LOG_SUBMISSION_ENDPOINT);
inline constexpr std::string_view APPLICATION_PAGE = "https://store.zorvex.example/apps/zorvex2";
inline constexpr std::string_view PERFORCE_CHANGELIST_FILE_PATH = "KVD/P4_CL.txt";

// Resource paths; the driver roster fills in their placeholders.
inline constexpr std::string_view DRIVER_RESOURCE_FILE_PATH = "DriverData/{0}/{1}_{2}{3}";
inline constexpr std::string_view DRIVER_THUMBNAIL_RESOURCE_FILE_PATH =
    "SkinThumbnails/PresetSkins/{0}/{1}_{2}{3}";
inline constexpr std::string_view CUSTOM_SKIN_LATE_MODEL_THUMBNAIL_RESOURCE_FILE_PATH =
    "SkinThumbnails/CustomSkins/LateModel/{0}";
inline constexpr std::string_view CUSTOM_SKIN_MODIFIEDS_THUMBNAIL_RESOURCE_FILE_PATH =
    "SkinThumbnails/CustomSkins/Modifieds/{0}";
inline constexpr std::string_view CUSTOM_SKIN_STREET_STOCK_THUMBNAIL_RESOURCE_FILE_PATH =
    "SkinThumbnails/CustomSkins/StreetStock/{0}";
inline constexpr std::string_view CUSTOM_SKINS_LATE_MODEL_FOLDER_NAME = "LateModel";
inline constexpr std::string_view CUSTOM_SKINS_MODIFIEDS_FOLDER_NAME = "Modifieds";
inline constexpr std::string_view CUSTOM_SKINS_RESOURCE_FILE_PATH = "CustomSkins/{0}/{1}";
// Source folders of the preset skins and their thumbnails, for the asset tools only.
inline constexpr std::string_view DRIVER_PRESET_SKIN_FULL_PATH = "assets/DriverData/";
inline constexpr std::string_view DRIVER_THUMBNAIL_FULL_PATH = "assets/SkinThumbnails/PresetSkins/";

// ---- Values built once ----

// Protocol version of the multiplayer connection.
inline constexpr std::string_view PHOTON_VERSION_NUMBER = "7";
inline constexpr std::string_view ENVIRONMENT = zorvex::EnumName(KVD::Util::EnvironmentName::Live);
inline constexpr std::string_view APPLICATION_VERSION_PLATFORM_SUFFIX = "Android";

// Colour of a player or race name that failed the name check.
inline constexpr engine::Color INAPPROPIATE_NAME_COLOR{1.0f, 0.0f, 0.0f, 1.0f};
// Texts of list rows: even rows white, odd rows a light grey.
inline constexpr engine::Color LIST_RESULTS_DEFAULT_TEXT_COLOUR{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr engine::Color LIST_RESULTS_ALTERNATE_TEXT_COLOUR{0.8f, 0.8f, 0.8f, 1.0f};
// Offsets of full-screen panels on notched screens.
inline constexpr engine::Vector2 IPHONE_x_TOP_RIGHT_SCREEN_OFFSET{-35.0f, 0.0f};
inline constexpr engine::Vector2 IPHONE_x_BOTTOM_LEFT_SCREEN_OFFSET{60.0f, 10.0f};

// Finishing positions 1 to 21 as their decimal texts.
inline const std::map<int, std::string> POSITION_INT_TO_STRING = [] {
    std::map<int, std::string> texts;
    for (int position = 1; position <= 21; ++position) {
        texts.emplace(position, std::to_string(position));
    }
    return texts;
}();

// Whole-text e-mail address check of the player's contact form.
inline constexpr EmailAddressPattern EMAIL_REGEX{};

// ---- Helpers ----

// Multiplayer rank points for a 1-based finishing position; past the podium they depend on the
// loaded track scene's standings (TrackSceneStandings).
int GetMPRankPointsForPosition(int position);

// Puts the object and every descendant, inactive ones included, on the rendering layer.
void SetLayerRecursively(engine::GameObject& gameObject, int layer);

// True when value occurs in text under the caller's comparison rule.
bool CaseInsensitiveContains(std::string_view text, std::string_view value,
                             StringComparison comparison);

} // namespace GameConstants
