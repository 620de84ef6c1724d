#pragma once

// A wrap-around chooser of a whole number between two bounds: a previous and a next button, a
// slider between them that only gives the direction of one step, and a text the owner writes.
// The buttons repeat while held, faster the longer they are held.
//
//     OptionPickerHandler& laps = screens::AddOptionPicker(root, "LapsPicker", {0, 40}, {420, 60});
//     laps.SetMinMaxValues(1, 10, stored);          // bounds and value, wrapped into them
//     auto id = laps.AddListeners([&] { laps.OptionValueText->text = std::to_string(laps.CurrentOptionSelected()); });
//     ...
//     laps.RemoveListeners(id);                      // when the owner is disabled

#include "platform/engine/Engine.h"
#include "platform/ui/Widgets.h"

#include <functional>
#include <string>

class OptionPickerHandler : public engine::MonoBehaviour {
public:
    static constexpr float MAX_OPTION_BUTTON_HELD_REFRESH_VALUE_DURATION = 2.0f;
    static constexpr float MIN_OPTION_BUTTON_HELD_REFRESH_VALUE_DURATION = 0.05f;

    engine::Ref<ui::Slider> OptionSlider;
    engine::Ref<ui::Button> NextOptionButton;
    engine::Ref<ui::Button> PreviousOptionButton;
    // Written by the screen that owns the picker.
    engine::Ref<ui::Text> OptionValueText;
    // Raised after every step: a button, the slider or a held button.
    engine::Event<> OnOptionChanged;

    int CurrentOptionSelected() const { return _currentOptionSelected; }
    // Stores the value; below the minimum it becomes the maximum, above the maximum the minimum.
    void SetCurrentOptionSelected(int value);
    int MinValue() const { return _minValue; }
    int MaxValue() const { return _maxValue; }
    // The bounds and the value, wrapped the same way.
    void SetMinMaxValues(int min, int max, int optionSelected);

    // The callback hears every step from now on; the slider and the two buttons are listened to
    // while at least one callback is attached.
    engine::Event<>::ListenerId AddListeners(std::function<void()> callback);
    void RemoveListeners(engine::Event<>::ListenerId callback);

    // One step up or down, wrapped, then OnOptionChanged.
    void Next();
    void Previous();
    void OnSliderValueChanged(float value);

    void OnDestroy() override { Detach(); }

private:
    void Attach();
    void Detach();

    int _minValue = 0;
    int _maxValue = 0;
    float _previousSliderValue = 0.0f;
    int _currentOptionSelected = 0;
    int listeners_ = 0;
    engine::Event<float>::ListenerId sliderListener_ = 0;
    engine::Event<>::ListenerId nextListener_ = 0;
    engine::Event<>::ListenerId previousListener_ = 0;
};

// Takes the pointer over one of the picker's buttons: while it is held the picker steps at once
// and then at an interval from 2 s down to 0.05 s over a second of holding (the object's
// HoldRepeater); the press and release are passed on to the button for its pressed look. A tap
// released before the first repeat still steps once.
class OptionPickerButton : public engine::MonoBehaviour, public ui::IPointerDownHandler, public ui::IPointerUpHandler {
public:
    static constexpr float MAX_TIME_FOR_FASTER_REFRESH = 1.0f;
    enum class Mode { IncreaseValue = 0, DecreaseValue = 1 };

    Mode ButtonMode = Mode::IncreaseValue;
    engine::Ref<OptionPickerHandler> PickerHandler;

    bool IsButtonHeld() const;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPointerDown(ui::PointerEventData& data) override;
    void OnPointerUp(ui::PointerEventData& data) override;

private:
    void Step();
    engine::Ref<ui::HoldRepeater> repeater_;
    engine::Event<>::ListenerId stepListener_ = 0;
    bool steppedSincePress_ = false;
};

namespace screens {

// A picker under the parent, centred and sized in canvas units: "PreviousOptionButton",
// "OptionSlider" (with "OptionValueText" on it) and "NextOptionButton", each button covered by
// its "Hold" area. The slider is the one step of controller navigation and takes its left and
// right; the buttons are for the pointer.
OptionPickerHandler& AddOptionPicker(engine::GameObject& parent, std::string name, engine::Vector2 centre, engine::Vector2 size);

} // namespace screens
