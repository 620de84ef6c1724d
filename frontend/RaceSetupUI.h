#pragma once

// The race set-up: the last screen before a race. It shows the chosen class (the showroom's live
// picture of it), track and time of day, the race options of the mode, and starts the race: hot
// laps (laps), a single race (laps, normal race or race weekend, computer drivers, difficulty), or
// creates an online room (laps, race name, private race with a password). Every choice is stored
// at once through the preferences manager, which keeps one copy per race mode.

#include "foundation/GameConstants.h"
#include "shell/screens/MenuScreens.h"

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class OptionPickerHandler;
class RotateModelOnDrag;
namespace ui {
class InputField;
class RawImage;
class Selectable;
class TouchKeyboard;
class Toggle;
class ToggleGroup;
} // namespace ui

class RaceSetupUI : public RaceSetupScreen {
public:
    static constexpr engine::Vector2 PRIVATE_TOGGLE_ON_ANCHORED_POSITION{10.0f, -0.8f};
    static constexpr engine::Vector2 PRIVATE_TOGGLE_OFF_ANCHORED_POSITION{-10.0f, -0.8f};

    // The online rooms and what the multiplayer manager and the analytics offer. Unset: the
    // multiplayer service is not connected (Start stays disabled in the multiplayer mode), no
    // name is a bad one, the default race name and the random code are made here.
    struct Neighbours {
        std::function<bool()> multiplayerReady; // PhotonManager: connected and ready
        std::function<void(const std::string& name, const std::string& password, GameConstants::Tracks track,
                           GameConstants::CarTypes car, GameConstants::DayNight time, int laps, int maxPlayers)>
            createRoom;                                                // PhotonManager.CreateRoom
        std::function<std::string()> defaultMultiplayerRaceName;        // PhotonManager.DefaultMultiplayerRaceName
        std::function<std::string()> generateRandomPassword;            // PhotonManager.GenerateRandomPassword
        std::function<bool(const std::string& text)> containsBadWord;   // the bad-word filter
        std::function<bool()> isAgeRestricted;                           // SwitchUserManager.IsAgeRestricted
        std::function<void(const std::string& name, const nlohmann::json& parameters)> sendCustomEvent; // AnalyticsManager
    };
    Neighbours neighbours;

    // The laps picker's range in a mode (the stored single-race mode counts in a single race).
    struct LapsRange {
        int min = 5;
        int max = 100;
    };
    static LapsRange LapsRangeFor(RaceSetupUIMode mode, GameConstants::SingleRaceMode singleRaceMode);

    // Scene data.
    engine::Ref<ui::Button> SelectCarButton;
    engine::Ref<ui::Text> SelectCarButtonText;
    engine::Ref<ui::Button> SelectTrackButton;
    engine::Ref<ui::ToggleGroup> RaceSettingsToggleGroup;
    engine::Ref<ui::Button> StartRaceButton;
    engine::Ref<ui::Text> StartRaceButtonText;
    engine::Ref<OptionPickerHandler> LapsPicker;
    engine::Ref<OptionPickerHandler> SingleRaceModePicker;
    engine::Ref<OptionPickerHandler> NumOfAIOpponentsPicker;
    engine::Ref<OptionPickerHandler> DifficultyPicker;
    engine::Ref<engine::GameObject> RaceNameSection;
    engine::Ref<ui::InputField> RaceNameField;
    engine::Ref<ui::Text> RaceNameText;
    engine::Color AppropriateRaceNameColour{0.95f, 0.95f, 0.93f, 1.0f};
    engine::Ref<OptionPickerHandler> MultiplayerModePicker;
    engine::Ref<engine::GameObject> PrivateToggleSection;
    engine::Ref<ui::Button> PrivateToggleButton;
    engine::Ref<ui::Image> PrivateToggleSelection;
    engine::Color PrivateToggleOnColour{0.96f, 0.62f, 0.13f, 1.0f};
    engine::Color PrivateToggleOffColour{0.5f, 0.52f, 0.56f, 1.0f};
    engine::Ref<engine::GameObject> PasswordSection;
    engine::Ref<ui::Button> SetPasswordButton;
    engine::Ref<ui::Text> SetPasswordButtonText;
    engine::Ref<ui::Text> PasswordEnteredText;
    engine::Ref<engine::GameObject> PasswordPopupBg;
    engine::Ref<ui::InputField> PasswordField;
    engine::Ref<ui::Button> ClosePasswordPopupButton, ConfirmPasswordButton, CancelButton;
    engine::Ref<ui::RawImage> SelectedCarRenderTexture;
    engine::Ref<RotateModelOnDrag> SelectedCarRotationOnDrag;
    engine::Ref<ui::Button> GarageShortcutButton;
    engine::Ref<ui::Image> SelectedTrackBackgroundImage, SelectedTrackIconImage, SelectedTimeOfDayImage;
    // The track's and the time's names under their pictures.
    engine::Ref<ui::Text> SelectedTrackText, SelectedTimeOfDayText;
    engine::Ref<ui::Selectable> RaceModeSelectable, LapsPickerSelectable, RaceNameSelectable;

    void Show(bool state) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    bool IsTouchKeyboardVisible() const;
    void OpenKeyboard(bool isPasswordEntry);
    void OnGarageShortcutButtonClicked();
    void OnRaceNameFieldEdited_SWITCH(const std::string& raceName);
    void OnPasswordTextValueChanged_SWITCH(const std::string& passwordEntered);
    // Before Back or Home leaves the screen.
    void ResetFields();

    bool IsPrivateToggleTicked() const { return _isPrivateToggleTicked; }
    bool IsRaceNameAppropriate() const { return _isRaceNameAppropriate; }
    const std::string& LastRaceNameEntered() const { return _lastRaceNameEntered; }

private:
    void RefreshVisuals();
    void OnLapsChanged();
    void OnSingleRaceModeChanged();
    void OnAIOpponentsChanged();
    void OnDifficultyChanged();
    void OnMultiplayerModeChanged();
    void OnSelectCarButtonClicked();
    void OnSelectTrackButtonClicked();
    void OnStartRaceButtonClicked();
    void OnPrivateToggleClicked();
    void OnSetPasswordButtonClicked();
    void OnClosePasswordPopup(bool playSound);
    void OnConfirmPasswordButtonClicked();
    void OnRaceNameEdited(const std::string& raceName);
    void OnPasswordChanged();
    void RefreshRaceName();
    void DrawPrivateToggle(bool ticked);
    void RefreshPasswordTexts(bool showChange);
    void ShowPasswordPopup(bool show);
    void RefreshNavigation();
    void ApplyKeyboard();
    bool IsAppropriate(const std::string& raceName) const;
    std::string DefaultRaceName() const;

    bool _isPrivateToggleTicked = false;
    std::string _lastRaceNameEntered;
    bool _isRaceNameAppropriate = false;
    std::shared_ptr<ui::TouchKeyboard> _currentTouchKeyboard;
    engine::Ref<ui::InputField> _keyboardField;

    struct Listener {
        engine::Ref<OptionPickerHandler> picker;
        std::uint64_t id;
    };
    std::vector<Listener> _pickerListeners;
    std::vector<std::pair<engine::Ref<ui::Button>, engine::Event<>::ListenerId>> _clicks;
    engine::Event<const std::string&>::ListenerId _raceNameEnd = 0, _passwordChanged = 0;
    engine::Event<>::ListenerId _closeScreen = 0;
};
