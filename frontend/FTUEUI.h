#pragma once

// The first-time flow: a full-screen overlay above the home screen that walks a new player
// through the name, age and gender, the steering, the social account, one short first race and
// its result. It exists only on a first start (no preferences file) and ends by destroying
// itself; the preferences file written meanwhile keeps it from coming back.

#include "foundation/EnumReflection.h"
#include "foundation/GameConstants.h"
#include "shell/screens/MenuScreens.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class CanvasGroupFader;

ZORVEX_ENUM(FTUEState, std::int32_t, NameSet = 0, Controls = 1, Facebook = 2, BeforeRace = 3, EndOfRace = 4, Completed = 5)

class FTUEUI : public FirstTimeFlowScreen {
public:
    using FTUEState = ::FTUEState;

    // The highlight border's place inside the chosen control.
    static constexpr engine::Vector2 HIGHLIGHTED_BORDER_SIZE_DELTA{1, 1};
    static constexpr engine::Vector2 HIGHLIGHTED_BORDER_ANCHORED_POSITION{0, 0};
    static constexpr std::string_view SWITCH_CONTROLS_SUBTITLE_TEXT_KEY = "ControlsSubTitleTextKey";
    // How long the name step waits for the backend's name before it takes the generated one.
    static constexpr float NAME_WAIT_TIMEOUT = 15.0f;
    static constexpr float LOGIN_GUARD_TIME = 10.0f;

    engine::Ref<ui::Button> SkipButton;
    engine::Ref<engine::GameObject> FTUEProgressGo;
    std::array<engine::Ref<ui::Image>, 3> FTUEProgress;
    std::string StepInProgressSprite;
    engine::Ref<CanvasGroupFader> EnterNameArea;
    engine::Ref<ui::Text> PlayerNameText;
    engine::Ref<ui::InputField> PlayerNameInputField;
    engine::Ref<ui::Text> PlayerNameMessageText;
    engine::Ref<engine::GameObject> PlayerNameInputAreaGo;
    engine::Ref<engine::GameObject> LoadingWheelGo;
    engine::Ref<ui::Button> PlayerAgeButton1;
    engine::Ref<ui::Text> PlayerAgeButtonText1;
    engine::Ref<ui::Button> PlayerAgeButton2;
    engine::Ref<ui::Text> PlayerAgeButtonText2;
    engine::Ref<ui::Button> GenderButton;
    engine::Ref<ui::Text> GenderButtonText;
    engine::Ref<CanvasGroupFader> ControlsArea;
    engine::Ref<ui::RectTransform> ControlsUIRectTransform;
    engine::Ref<ui::RectTransform> ExternalControllerRectTransform;
    engine::Ref<ui::Text> ControlsTitleText;
    engine::Ref<ui::Toggle> VirtualSteeringToggle;
    engine::Ref<ui::Toggle> TiltToggle;
    engine::Ref<ui::Toggle> DirectionalArrowsToggle;
    engine::Ref<ui::Image> VirtualSteeringIcon;
    engine::Ref<ui::Image> TiltControlsIcon;
    engine::Ref<ui::Image> DirectionalArrowIcon;
    engine::Color UnselectedControlIconColor{0.55f, 0.55f, 0.6f, 1.0f};
    engine::Color SelectedControlIconColor = engine::Color::white;
    engine::Ref<ui::RectTransform> HighlightedControlBorder;
    engine::Ref<ui::Text> ControlsSubTitleText;
    engine::Ref<engine::GameObject> SwitchControlMappingsGo;
    engine::Ref<CanvasGroupFader> FacebookArea;
    engine::Ref<ui::Button> LoginWithFacebookButton;
    engine::Ref<ui::Text> LoginWithFacebookButtonText;
    engine::Ref<ui::Button> StartRaceButton;
    engine::Ref<CanvasGroupFader> BeforeRaceArea;
    engine::Ref<ui::RawImage> FTUECarRenderTexture;
    engine::Ref<CanvasGroupFader> EndOfRaceArea;
    engine::Ref<ui::Text> EndOfRaceResultText;
    engine::Ref<ui::Button> EndOfRacePlayButton;

    // tens + units, 12 to 70.
    int Age() const { return _ageValue1 + _ageValue2; }
    GameConstants::Gender ChosenGender() const { return _gender; }
    FTUEState CurrentState() const { return _currentFtueState; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void UpdateFTUEVisuals();
    void OnSkipButtonClicked() override;
    void ShowPlayerName(const std::string& playerName) override;
    void UpdateRaceResult(int playerPosition) override;
    void RefreshControlsUI() override;
    void RefreshSkipButtonNavigation() override;
    bool IsNameFieldSelected() const override { return _isNameFieldSelected; }
    void ShowKeyboard() override {}
    void OnKeyboardClosed() override {}
    void EnableSkipButton() override;
    void CheckNameAndSubmit(const std::string& newPlayerName);
    void WaitThan(float waitTime, std::function<void()> callback);

    void OnPlayerAgeButton1Clicked();
    void OnPlayerAgeButton2Clicked();
    void OnGenderButtonClicked();
    void UpdateSelectedInputMode(GameConstants::ControlMode mode);
    void OnLoginWithFacebookClicked();
    void OnStartRaceClicked();
    void OnEndOfRacePlayClicked();

private:
    void ShowWaitingForName(bool waiting);
    void RefreshAgeAndGenderLabels();
    void RefreshControlsToggle(GameConstants::ControlMode mode);
    void MarkStep(int step);
    void OnNameChanged(const std::string& text);
    void OnNameEnded(const std::string& text);
    void ShowNameMessage();
    bool ControllerInUse() const;
    void Focus(engine::Component* target, float delay);
    void RemoveListeners();

    int _ageValue1 = 20;
    int _ageValue2 = 5;
    // Starts on the choice the label shows, so that a skip stores what the player saw.
    int _genderIndex = 1;
    GameConstants::Gender _gender = GameConstants::Gender::Male;
    bool _isConnectingToFacebook = false;
    std::optional<engine::Coroutine> _onLoginWithFacebookCoroutine;
    std::optional<engine::Coroutine> _nameTimeout;
    FTUEState _currentFtueState = FTUEState::NameSet;
    bool _isNameFieldSelected = false;
    bool _nameArrived = false;
    bool _listening = false;
    std::vector<std::function<void()>> removers_;
};
