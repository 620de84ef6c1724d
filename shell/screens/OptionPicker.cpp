/*
 * Builds an option picker and turns its inputs into single steps through a wrapping range of
 * integers. Slider moves, button clicks and held presses all meet in Next and Previous, which
 * change the index first and then raise OnOptionChanged. The slider and click handlers are
 * attached only while the picker has listeners, whereas the hold areas call the picker directly.
 * AddOptionPicker assembles the elements; the owner then sets the range and adds its listener.
 */
#include "shell/screens/OptionPicker.h"

#include "platform/ui/Theme.h"
#include "platform/ui/UiBuilder.h"

// ---- OptionPickerHandler ----

void OptionPickerHandler::SetCurrentOptionSelected(int value)
{
    _currentOptionSelected = value;
    // Overshoot is not carried over: with a range of 0 to 4, 5 gives 0 and -1 gives 4, but 7 also
    // gives 0. No event is raised here, so owners can set the option without being called back.
    if (_currentOptionSelected < _minValue) {
        _currentOptionSelected = _maxValue;
    } else if (_currentOptionSelected > _maxValue) {
        _currentOptionSelected = _minValue;
    }
}

void OptionPickerHandler::SetMinMaxValues(int min, int max, int optionSelected)
{
    // Both limits must be in place before the selection, which is checked against them. An option
    // outside the new range lands on the opposite end: 9 in 0 to 3 becomes 0.
    _minValue = min;
    _maxValue = max;
    SetCurrentOptionSelected(optionSelected);
}

engine::Event<>::ListenerId OptionPickerHandler::AddListeners(std::function<void()> callback)
{
    const engine::Event<>::ListenerId id = OnOptionChanged.Add(std::move(callback));
    // The slider may have moved while no handler was attached, so its present value becomes the
    // base for judging the next direction.
    if (OptionSlider) _previousSliderValue = OptionSlider->value();
    // One set of handlers however many owners listen, so that a press is one step.
    if (listeners_++ == 0) Attach();
    return id;
}

void OptionPickerHandler::RemoveListeners(engine::Event<>::ListenerId callback)
{
    OnOptionChanged.Remove(callback);
    // Each call must pair with one AddListeners. With two owners the first removal leaves the
    // handlers working for the other, and the second detaches them; the guard keeps the count from
    // going below zero.
    if (listeners_ > 0 && --listeners_ == 0) Detach();
}

void OptionPickerHandler::Attach()
{
    if (OptionSlider) sliderListener_ = OptionSlider->onValueChanged.Add([this](float value) { OnSliderValueChanged(value); });
    if (NextOptionButton) nextListener_ = NextOptionButton->onClick.Add([this] { Next(); });
    if (PreviousOptionButton) previousListener_ = PreviousOptionButton->onClick.Add([this] { Previous(); });
}

void OptionPickerHandler::Detach()
{
    if (OptionSlider) OptionSlider->onValueChanged.Remove(sliderListener_);
    if (NextOptionButton) NextOptionButton->onClick.Remove(nextListener_);
    if (PreviousOptionButton) PreviousOptionButton->onClick.Remove(previousListener_);
    sliderListener_ = nextListener_ = previousListener_ = 0;
}

void OptionPickerHandler::Next()
{
    // The index moves before the event, so listeners already read the new option.
    SetCurrentOptionSelected(_currentOptionSelected + 1);
    OnOptionChanged.Invoke();
}

void OptionPickerHandler::Previous()
{
    SetCurrentOptionSelected(_currentOptionSelected - 1);
    OnOptionChanged.Invoke();
}

void OptionPickerHandler::OnSliderValueChanged(float value)
{
    // Distance is ignored: from 5000, both 5001 and 5300 are one step forward, and 4999 is one
    // step back.
    if (value > _previousSliderValue) {
        Next();
    } else {
        Previous();
    }
    _previousSliderValue = value;
}

// ---- OptionPickerButton ----

void OptionPickerButton::Awake()
{
    repeater_ = GetComponent<ui::HoldRepeater>();
    // An existing repeater is reused, so the object does not end up with two of them stepping.
    if (!repeater_) repeater_ = &gameObject().AddComponent<ui::HoldRepeater>();
    repeater_->maxInterval = OptionPickerHandler::MAX_OPTION_BUTTON_HELD_REFRESH_VALUE_DURATION;
    repeater_->minInterval = OptionPickerHandler::MIN_OPTION_BUTTON_HELD_REFRESH_VALUE_DURATION;
    repeater_->rampTime = MAX_TIME_FOR_FASTER_REFRESH;
}

void OptionPickerButton::OnEnable()
{
    if (!repeater_) return;
    stepListener_ = repeater_->onStep.Add([this] {
        // Marks the press as served, so that its release adds no further step.
        steppedSincePress_ = true;
        Step();
    });
}

void OptionPickerButton::OnDisable()
{
    if (repeater_) repeater_->onStep.Remove(stepListener_);
}

bool OptionPickerButton::IsButtonHeld() const { return repeater_ && repeater_->isHeld(); }

void OptionPickerButton::OnPointerDown(ui::PointerEventData&)
{
    // A second pointer landing during a hold must not clear the flag, or the release would count
    // an extra step.
    if (IsButtonHeld()) return;
    steppedSincePress_ = false;
    // Told before the repeater, which passes the press on to the button of this direction.
    if (repeater_ && PickerHandler) {
        repeater_->pressedLook = ButtonMode == Mode::IncreaseValue ? PickerHandler->NextOptionButton.get()
                                                                   : PickerHandler->PreviousOptionButton.get();
    }
}

void OptionPickerButton::OnPointerUp(ui::PointerEventData& data)
{
    // A tap within one frame would otherwise be lost; a press that became a scroll is none.
    if (!steppedSincePress_ && !data.dragging) Step();
    // A further release without a new press then does nothing.
    steppedSincePress_ = true;
}

// Goes straight to the picker and not through the button's onClick, so a held step does not depend
// on the attached click handlers.
void OptionPickerButton::Step()
{
    if (!PickerHandler) return;
    if (ButtonMode == Mode::IncreaseValue) {
        PickerHandler->Next();
    } else {
        PickerHandler->Previous();
    }
}

// ---- The picker's elements ----

namespace screens {

namespace {

ui::Button& PickerButton(engine::GameObject& parent, const char* name, const char* label, float x, float side)
{
    ui::Button& button = ui::Build::AddButton(parent, name, label, {x, 0}, {side, side});
    // The slider is the picker's controller target; the buttons are for the pointer.
    button.navigation.mode = ui::Navigation::Mode::None;
    return button;
}

void HoldArea(ui::Button& button, OptionPickerHandler& picker, OptionPickerButton::Mode mode)
{
    engine::GameObject& area = ui::Build::Element(button.gameObject(), "Hold");
    // The clear image gives the area a graphic over the button without changing how the button
    // looks.
    ui::Build::AddImage(area, engine::Color::clear);
    auto& hold = area.AddComponent<OptionPickerButton>();
    hold.ButtonMode = mode;
    hold.PickerHandler = &picker;
}

} // namespace

OptionPickerHandler& AddOptionPicker(engine::GameObject& parent, std::string name, engine::Vector2 centre, engine::Vector2 size)
{
    const ui::Theme& theme = ui::CurrentTheme();
    engine::GameObject& object = ui::Build::Element(parent, std::move(name));
    ui::Build::Place(object, centre, size);
    auto& picker = object.AddComponent<OptionPickerHandler>();
    const float side = size.y;
    picker.PreviousOptionButton = &PickerButton(object, "PreviousOptionButton", "<", -(size.x - side) / 2.0f, side);
    picker.NextOptionButton = &PickerButton(object, "NextOptionButton", ">", (size.x - side) / 2.0f, side);

    // Only the direction of a change counts, so the slider starts midway along a long range.
    engine::GameObject& sliderObject = ui::Build::Element(object, "OptionSlider");
    // For a size of 300 by 40 the buttons are 40 wide and centred at -130 and 130. The slider gets
    // 300 - 80 - 12 = 208, which leaves a gap of 6 on either side.
    ui::Build::Place(sliderObject, {0, 0}, {size.x - 2.0f * side - 12.0f, side});
    ui::Image& box = ui::Build::AddImage(sliderObject, theme.field);
    auto& slider = sliderObject.AddComponent<ui::Slider>();
    slider.colors = theme.states;
    slider.targetGraphic = &box;
    slider.minValue = 0.0f;
    slider.maxValue = 10000.0f;
    slider.wholeNumbers = true;
    slider.navigation.mode = ui::Navigation::Mode::Automatic;
    // Set without notifying, so that placing the handle is not taken for a step.
    slider.SetValueWithoutNotify(5000.0f);
    picker.OptionSlider = &slider;
    picker.OptionValueText = &ui::Build::AddText(ui::Build::Element(sliderObject, "OptionValueText"), "", theme.bodySize);
    picker.OptionValueText->raycastTarget = false;

    HoldArea(*picker.PreviousOptionButton, picker, OptionPickerButton::Mode::DecreaseValue);
    HoldArea(*picker.NextOptionButton, picker, OptionPickerButton::Mode::IncreaseValue);
    return picker;
}

} // namespace screens
