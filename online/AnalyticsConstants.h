/*
 * Fixes the text of analytics events, parameter keys and values as compile-time string views, so
 * that senders share one spelling. The views refer to string literals, which live for the whole
 * program, so they can be kept or passed on without copying the text. AnalyticsManager passes an
 * event from here as the event name and turns the keys into std::string for its JSON object. The
 * two enums at the end tie numbers to the outcomes of linking an account and changing a name.
 */
#pragma once

// Every analytics event name, parameter key and fixed parameter value the game sends. The text
// sent equals the constant's name except where the literal says otherwise.

#include "foundation/EnumReflection.h"

#include <cstdint>
#include <string_view>

// A namespace: the catalogue has no instances.
namespace AnalyticsConstants {
// ---- Fixed parameter values ----
inline constexpr std::string_view On = "On";
inline constexpr std::string_view Off = "Off";
// Also the name of an enumerator in both enums below; those are scoped, so they do not clash with
// this text.
inline constexpr std::string_view Success = "Success";
inline constexpr std::string_view Failed = "Failed";
inline constexpr std::string_view PublicRace = "PublicRace";
inline constexpr std::string_view PrivateRace = "PrivateRace";
inline constexpr std::string_view RetiredFromCup = "RetiredFromCup";
inline constexpr std::string_view FailedCup = "FailedCup";
inline constexpr std::string_view FinishedAllCups = "FinishedAllCups";

// ---- Parameter keys ----
inline constexpr std::string_view State = "State";
// AnalyticsManager sends an empty text here when there is no ApplicationManager.
inline constexpr std::string_view AppVersion = "AppVersion";
inline constexpr std::string_view InstallMode = "InstallMode";
inline constexpr std::string_view InstallerName = "InstallerName";
// Goes with DefaultLanguageOnStartup and holds the fixed SYSTEM_LANGUAGE text, not a setting read
// at run time.
inline constexpr std::string_view CurrentLanguage = "CurrentLanguage";
inline constexpr std::string_view LoginPreference = "LoginPreference";
inline constexpr std::string_view LoginFailErrorCode = "LoginFailErrorCode";
inline constexpr std::string_view ControllerName = "ControllerName";
inline constexpr std::string_view ControllerHardwareName = "ControllerHardwareName";
// Of the three race events, OnRaceStarting alone carries this; the quit and complete events leave
// it out.
inline constexpr std::string_view RaceMode = "RaceMode";
// Holds the enum's number, whereas RaceMode holds the enum's name.
inline constexpr std::string_view SinglePlayerRaceMode = "SinglePlayerRaceMode";
inline constexpr std::string_view SelectedCarType = "SelectedCarType";
// Taken from the loader's trackToRace, or an empty text when no race is loaded.
inline constexpr std::string_view SelectedTrack = "SelectedTrack";
// Carries the name of the time of day, not a clock time or a duration.
inline constexpr std::string_view SelectedTime = "SelectedTime";
// Laps go out as decimal text, so 5 laps is "5"; with no loaded race it is "0".
inline constexpr std::string_view SelectedLaps = "SelectedLaps";
inline constexpr std::string_view SelectedAICount = "SelectedAICount";
// In a career race this is the difficulty of the current career race when one can be asked for,
// otherwise the application's current difficulty.
inline constexpr std::string_view SelectedAIDifficulty = "SelectedAIDifficulty";
// Left out of a single-player race event unless the last single race mode was RaceWeekend; career
// race events carry it.
inline constexpr std::string_view RaceWeekendPhase = "RaceWeekendPhase";
// Sent when a race is quit or completed, not when it starts, and needs the preferences manager.
inline constexpr std::string_view SelectedCameraView = "SelectedCameraView";
inline constexpr std::string_view SelectedControls = "SelectedControls";
// Sent when a race starts: the driver stored for the selected car type, or an empty text without
// preferences.
inline constexpr std::string_view PreferredSkin = "PreferredSkin";
// The played minutes divided by 60, so 120 minutes is sent as 2.
inline constexpr std::string_view HoursPlayed = "HoursPlayed";
inline constexpr std::string_view IsPublicOrPrivateRace = "IsPublicOrPrivateRace";
inline constexpr std::string_view CountOfPlayersInMPRace = "CountOfPlayersInMPRace";
// The text has TimeOut where the name has TimedOut; search reports for the text.
inline constexpr std::string_view MPTimedOutPlayerCount = "MPTimeOutPlayerCount";
inline constexpr std::string_view CareerCupSeries = "CareerCupSeries";
inline constexpr std::string_view ReasonForRestartingCup = "ReasonForRestartingCup";
inline constexpr std::string_view CarSkinType = "CarSkinType";
inline constexpr std::string_view DriverName = "DriverName";
inline constexpr std::string_view CustomSkinName = "CustomSkinName";
inline constexpr std::string_view TiltDeadZoneValue = "TiltDeadZoneValue";
inline constexpr std::string_view ControlsSensitivity = "ControlsSensitivity";
inline constexpr std::string_view PlayerRank = "PlayerRank";
inline constexpr std::string_view IosDeviceGeneration = "IosDeviceGeneration";

// ---- Events: start-up, account and input ----
inline constexpr std::string_view DefaultLanguageOnStartup = "DefaultLanguageOnStartup";
inline constexpr std::string_view AppStartedAndroid = "AppStartedAndroid";
// Ends in iOS in the sent text but in iOs in the name.
inline constexpr std::string_view AppStartediOs = "AppStartediOS";
inline constexpr std::string_view AppStartedSource = "AppStartedSource";
inline constexpr std::string_view PlayerStats = "PlayerStats";
// The sent text has one c before the e; changing the literal would change the event's name for
// whatever reads it.
inline constexpr std::string_view LoginSuccess = "LoginSucess";
inline constexpr std::string_view LoginFailed = "LoginFailed";
inline constexpr std::string_view OnLinkFacebook = "OnLinkFacebook";
inline constexpr std::string_view OnLinkFacebookFTUE = "OnLinkFacebookFTUE";
inline constexpr std::string_view OnNameChangeResult = "OnNameChangeResult";
// The upper-case name is sent as Age; GENDER below likewise goes out as Gender.
inline constexpr std::string_view AGE = "Age";
inline constexpr std::string_view GENDER = "Gender";
inline constexpr std::string_view ControllerConnected = "ControllerConnected";
inline constexpr std::string_view ControllerDisconnected = "ControllerDisconnected";

// ---- Events: races ----
inline constexpr std::string_view OnRaceStarting = "OnRaceStarting";
// SendRaceAnalytics picks this when the race was completed and not quit early; the quit event wins
// when both flags are set.
inline constexpr std::string_view OnRaceComplete = "OnRaceComplete";
inline constexpr std::string_view OnRaceEarlyQuit = "OnRaceEarlyQuit";
inline constexpr std::string_view OnRaceRestart = "OnRaceRestart";
inline constexpr std::string_view PressCleanVisorButton = "PressCleanVisorButton";

// ---- Events: menus and settings ----
inline constexpr std::string_view AccessAppSettings = "AccessAppSettings";
inline constexpr std::string_view AccessStatistics = "AccessStatistics";
// Singular in the sent text, plural in the name.
inline constexpr std::string_view AccessLeaderboards = "AccessLeaderboard";
inline constexpr std::string_view AccessMultiplayerRankLeaderboard = "AccessMultiplayerRankLeaderboard";
inline constexpr std::string_view AccessCredits = "AccessCredits";
inline constexpr std::string_view AccessContactCS = "AccessContactCS";
inline constexpr std::string_view ContactCS = "ContactCS";
inline constexpr std::string_view ChangedNotificationsState = "ChangedNotificationsState";
inline constexpr std::string_view ChangedDirtState = "ChangedDirtState";
inline constexpr std::string_view ChangedDirtOnScreenState = "ChangedDirtOnScreenState";
inline constexpr std::string_view ChangedNameTagsState = "ChangedNameTagsState";
inline constexpr std::string_view HasResetCareerProgress = "HasResetCareerProgress";
inline constexpr std::string_view HasResetCarCustomisations = "HasResetCarCustomisations";
inline constexpr std::string_view HasResetAllProgress = "HasResetAllProgress";
inline constexpr std::string_view SelectedPresetSkin = "SelectedPresetSkin";
inline constexpr std::string_view SelectedCustomSkin = "SelectedCustomSkin";
inline constexpr std::string_view HasViewedCareerHelpPopup = "HasViewedCareerHelpPopup";
inline constexpr std::string_view HasViewedMultiplayerHelpPopup = "HasViewedMultiplayerHelpPopup";
inline constexpr std::string_view HasViewedDirectionalArrowsHelpPopup = "HasViewedDirectionalArrowsHelpPopup";
inline constexpr std::string_view HasViewedVirtualWheelHelpPopup = "HasViewedVirtualWheelHelpPopup";
inline constexpr std::string_view HasViewedTiltSteeringHelpPopup = "HasViewedTiltSteeringHelpPopup";

// ---- Events: multiplayer ----
inline constexpr std::string_view CreateMpRace = "CreateMpRace";
inline constexpr std::string_view ClickedJoinRandomRace = "ClickedJoinRandomRace";
inline constexpr std::string_view AttemptJoinMPRace = "AttemptJoinMPRace";
inline constexpr std::string_view SuccessJoinMpRoom = "SuccessJoinMpRoom";
inline constexpr std::string_view PressedReadyToStartMpRace = "PressedReadyToStartMpRace";
inline constexpr std::string_view HostStartingMPRace = "HostStartingMPRace";
inline constexpr std::string_view LeftLobbyWaitingRoom = "LeftLobbyWaitingRoom";
inline constexpr std::string_view FailedJoiningMPRace = "FailedJoiningMPRace";
inline constexpr std::string_view FailedCreatingMPRace = "FailedCreatingMPRace";
// As with the count key, the text says TimeOut.
inline constexpr std::string_view MPTimedOutPlayers = "MPTimeOutPlayers";
// The three ping names are sent in mixed case without underscores, PingStatusGreen for this one.
inline constexpr std::string_view PING_STATUS_GREEN = "PingStatusGreen";
inline constexpr std::string_view PING_STATUS_ORANGE = "PingStatusOrange";
inline constexpr std::string_view PING_STATUS_RED = "PingStatusRed";

// ---- Events: career ----
inline constexpr std::string_view CompletedACareerRace = "CompletedACareerRace";
inline constexpr std::string_view FailedCareerSeries = "FailedCareerSeries";
inline constexpr std::string_view CompletedCareerSeries = "CompletedCareerSeries";
inline constexpr std::string_view CompletedFullCareerMode = "CompletedFullCareerMode";
inline constexpr std::string_view RestartedCareerCup = "RestartedCareerCup";

// ---- Events: first-time flow ----
inline constexpr std::string_view OnFTUENameSet = "OnFTUENameSet";
inline constexpr std::string_view OnFTUEControls = "OnFTUEControls";
inline constexpr std::string_view OnFTUEFacebook = "OnFTUEFacebook";
inline constexpr std::string_view OnFTUERaceEarlyQuit = "OnFTUERaceEarlyQuit";
inline constexpr std::string_view OnFTUECompleted = "OnFTUECompleted";
inline constexpr std::string_view HasSeenFTUEHotLapsPopup = "HasSeenFTUEHotLapsPopup";
inline constexpr std::string_view HasSeenFTUESinglePlayerPopup = "HasSeenFTUESinglePlayerPopup";
inline constexpr std::string_view HasSeenFTUEMultiplayerPopup = "HasSeenFTUEMultiplayerPopup";
inline constexpr std::string_view HasSeenFTUECareerPopup = "HasSeenFTUECareerPopup";
inline constexpr std::string_view HasSeenFTUEGaragePopup = "HasSeenFTUEGaragePopup";

// Explicit values keep each number tied to its outcome when entries are added or reordered; in
// both enums 0 is success.
ZORVEX_ENUM(FacebookLinkAnalyticsStates, std::int32_t, Success = 0, ForceLink = 1, LoginPreviousAccount = 2)
ZORVEX_ENUM(NameChangeStates, std::int32_t, Success = 0, PFFailed = 1, BadWord = 2, TooLong = 3, TooShort = 4)
} // namespace AnalyticsConstants
