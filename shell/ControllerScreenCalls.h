#pragma once

// The controller's calls into screens built above the shell (the front-end, online and
// first-time flow screens), which the input manager's dispatch makes for the current screen.
// Each screen sets its own when it is built (CF2KVDManager::Instance()->screenCalls); an unset
// call is a screen without it, and its button does nothing there. A list scroll gets the
// list-scroll value: the screen moves its list to clamp01(position - 0.025 x value)
// (ScrollHelpers::UpdateScroll).

#include <functional>

struct ControllerScreenCalls {
    // ---- First-time flow (FTUEUI, FTUEPopup) ----
    std::function<bool()> ftueNameFieldSelected;
    std::function<void()> ftueShowKeyboard;
    std::function<void()> ftueKeyboardClosed;
    // Closes the introduction popup while UIManager.IsFTUEPopupShown.
    std::function<void()> closeFTUEPopup;

    // ---- Race set-up (RaceSetupUI) ----
    enum class RaceSetupField { None, RaceName, Password };
    std::function<bool()> raceSetupCarButtonFocused;
    std::function<void()> raceSetupGarageShortcut;
    // The text field with the focus, the on-screen keyboard for it (numeric for the password),
    // and the focus moved off it 0.15 s later (to the laps picker, or to the password's cancel).
    std::function<RaceSetupField()> raceSetupFocusedField;
    std::function<void(bool numeric)> raceSetupOpenKeyboard;
    std::function<void()> raceSetupLeaveField;

    // ---- Track picker (TrackSelectionUI) ----
    std::function<void(float)> scrollTrackList;

    // ---- Lobby (MultiPlayerLobbyUI) ----
    enum class LobbyPasswordElement { Other, Field, Cancel, Confirm };
    std::function<bool()> lobbyPasswordPopupOpen;
    std::function<LobbyPasswordElement()> lobbyPasswordFocus;
    std::function<void()> lobbyOpenPasswordKeyboard;
    std::function<void()> lobbyClosePasswordPopup;
    std::function<void()> lobbyConfirmPassword;
    // The focus to the popup's cancel button 0.15 s later.
    std::function<void()> lobbyFocusPasswordCancel;
    std::function<void()> lobbyJoinRandomRoom;
    std::function<void()> lobbyJoinSelectedRoom;
    std::function<void(float)> scrollLobby;

    // ---- Waiting room, leaderboards, career map ----
    std::function<void(float)> scrollWaitingRoom;
    std::function<void(float)> scrollLeaderboards;
    std::function<void(float)> scrollCareerRankings;

    // ---- Garage (GarageUI) ----
    // A driver's alternate skins or the colour picker is open.
    std::function<bool()> garageSubMenuOpen;
    // Back out of the sub-menu (alternate skins to presets; the digit being edited, or the
    // colour picker closed).
    std::function<void()> garageSubMenuBack;
    // The car-number digit being edited up (+1) or down (-1); nothing without one.
    std::function<void(int)> garageStepDigit;
    std::function<void()> garageToggleSkinType;

    // ---- Garage and store: the showroom car turned by degrees ----
    std::function<void(float)> turnShowroomCar;

    // ---- Store (StoreUI), settings (AppSettingsUI) tabs ----
    std::function<void()> storePreviousTab;
    std::function<void()> storeNextTab;
    std::function<void()> settingsPreviousTab;
    std::function<void()> settingsNextTab;
    std::function<bool()> settingsCreditsShown;
    std::function<void(float)> scrollCredits;

    // ---- Statistics (StatisticsUI) ----
    // Activates the player-name field, with the on-screen keyboard when asked.
    std::function<void(bool openKeyboard)> statisticsActivateNameField;
    // The on-screen keyboard is up or the name field takes input.
    std::function<bool()> statisticsNameFieldEditing;
    std::function<void()> statisticsLeaveNameField;
};
