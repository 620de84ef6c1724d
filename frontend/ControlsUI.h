#pragma once

// The controls screen: the steering assist level, the steering input (arrows, wheel or tilt; a
// game controller when one is connected) and each input's sensitivity and dead zone. Every
// change goes to the preferences at once, where the race's input layer reads it. The same
// screen is the right-hand panel of the pause menu during a race, with its panel moved aside
// and no help buttons.

#include "foundation/GameConstants.h"
#include "shell/screens/MenuScreens.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class PlayerPreferencesManager;

class ControlsUI : public ControlsScreen {
public:
    static constexpr engine::Vector2 HIGHLIGHTED_BORDER_ANCHORED_POSITION{0, 0};
    static constexpr engine::Vector2 HIGHLIGHTED_BORDER_SIZE_DELTA{1, 1};
    static constexpr engine::Vector2 DEFAULT_SCREEN_MIN_ANCHOR{0, 0};
    static constexpr engine::Vector2 BOXED_DEFAULT_SCREEN_CONTROLS_ANCHORED_POSITION{0, -15};
    static constexpr engine::Vector2 BOXED_DEFAULT_SCREEN_CONTROLS_SIZE_DELTA{0, -180};
    static constexpr engine::Vector2 WIDE_DEFAULT_SCREEN_CONTROLS_ANCHORED_POSITION{0, -7.5f};
    static constexpr engine::Vector2 WIDE_DEFAULT_SCREEN_CONTROLS_SIZE_DELTA{0, -85};
    static constexpr engine::Vector2 PAUSED_SCREEN_MIN_ANCHOR{0.35f, 0};
    static constexpr engine::Vector2 BOXED_PAUSED_SCREEN_CONTROLS_ANCHORED_POSITION{0, -37.5f};
    static constexpr engine::Vector2 BOXED_PAUSED_SCREEN_CONTROLS_SIZE_DELTA{0, -305};
    static constexpr engine::Vector2 WIDE_PAUSED_SCREEN_CONTROLS_ANCHORED_POSITION{0, -5};
    static constexpr engine::Vector2 WIDE_PAUSED_SCREEN_CONTROLS_SIZE_DELTA{0, -110};

    engine::Ref<ui::RectTransform> BlockerRectTransform;
    engine::Ref<ui::Toggle> FullAssistToggle;
    engine::Ref<ui::Toggle> NormalAssistToggle;
    engine::Ref<ui::Toggle> LimitedAssistToggle;
    engine::Ref<ui::Toggle> NoAssistToggle;
    engine::Ref<ui::Toggle> VirtualSteeringToggle;
    engine::Ref<ui::Toggle> TiltToggle;
    engine::Ref<ui::Toggle> DirectionalArrowsToggle;
    engine::Ref<ui::RectTransform> HighlightedControlBorder;
    engine::Ref<ui::CanvasGroup> VirtualSteeringCanvasGroup;
    engine::Ref<ui::Slider> VirtualSteeringSensitivitySlider;
    engine::Ref<ui::Text> VirtualSteeringSensitivityValueText;
    engine::Ref<ui::CanvasGroup> TiltDeadZoneCanvasGroup;
    engine::Ref<ui::Slider> TiltDeadZoneSlider;
    engine::Ref<ui::Text> TiltDeadZoneSliderValueText;
    engine::Ref<ui::CanvasGroup> TiltSensitivityCanvasGroup;
    engine::Ref<ui::Slider> TiltSensitivitySlider;
    engine::Ref<ui::Text> TiltSensitivitySliderValueText;
    engine::Ref<ui::CanvasGroup> DirectionalArrowCanvasGroup;
    engine::Ref<ui::Slider> DirectionalArrowsSensitivitySlider;
    engine::Ref<ui::Text> DirectionalArrowsSensitivityValueText;
    engine::Ref<ui::Image> ControllerMappingImage;
    // Picture resources: the mapping shown, and the console one (cleared when the screen is made).
    std::string ControllerMappingDefault;
    std::string ControllerMappingDefault_NX;
    // ControllerDeadZoneSlider: in the base, the pause menu's buttons lead right to it.
    engine::Ref<engine::GameObject> ExternalControllerParent;
    engine::Ref<ui::Slider> ExternalControllerSensitivitySlider;
    engine::Ref<ui::Text> ControllerDeadZoneSliderValueText;
    engine::Ref<ui::Text> ExternalControllerSensitivityValueText;
    engine::Ref<ui::Image> VirtualSteeringIcon;
    engine::Ref<ui::Image> TiltControlsIcon;
    engine::Ref<ui::Image> DirectionalArrowIcon;
    engine::Color UnselectedControlIconColor{0.55f, 0.55f, 0.6f, 1.0f};
    engine::Color SelectedControlIconColor = engine::Color::white;
    engine::Ref<ui::Button> TiltHelpButton;
    engine::Ref<ui::Button> VirtualSteeringHelpButton;
    engine::Ref<ui::Button> SteeringAssistHelpButton;
    engine::Ref<ui::Button> DirectionalArrowsHelpButton;
    engine::Ref<ui::Button> ExternalControllerHelpButton;

    // The controller library's control-mapping window (CF2KVDManager.ControlsMapper), which the
    // PC keyboard opens here; unset while no such window exists, and then nothing opens.
    struct Neighbours {
        std::function<void(bool open)> showControlsMapper;
    };
    Neighbours neighbours;

    // Wide from a rounded aspect above 4:3 (3:2 upwards), else boxed.
    static bool IsWideLayout(engine::Vector2 screenSize);
    // "1.0" for sensitivities, "5 degrees" / "1 degree" for dead zones.
    static std::string SensitivityLabel(float value);
    static std::string DeadZoneLabel(float degrees);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void Show(bool state) override;
    // The whole screen again from the preferences (also when a controller comes or goes).
    void RefreshVisuals();
    void OnSteerAssistHelpButtonClicked();
    void OnExternalControllerHelpButtonClicked();

private:
    // One of the six sliders: the mode's record it shows (its dead zone or its sensitivity), its
    // label, and the setter that stores it.
    struct SliderRow {
        ui::Slider* slider;
        ui::Text* label;
        GameConstants::ControlMode mode;
        bool deadZone;
        void (PlayerPreferencesManager::*store)(float);
    };
    std::array<SliderRow, 6> Sliders() const;
    std::array<std::pair<ui::Toggle*, GameConstants::SteeringAssistState>, 4> AssistToggles() const;
    std::array<std::pair<ui::Toggle*, GameConstants::ControlMode>, 3> InputToggles() const;
    void FitLayout();
    void RefreshControlsToggle(GameConstants::ControlMode mode);
    void MoveHighlightOnto(ui::Toggle& control);
    void OnAssistChosen(GameConstants::SteeringAssistState assist);
    void OnInputChosen(GameConstants::ControlMode mode);

    std::vector<std::function<void()>> removers_;
};
