/*
 * Keeps a value between two ends, shows it through the anchors of a fill and a handle, and changes
 * it by pointer or by direction. Input goes through Apply, which limits the value, updates the
 * visuals and then tells the listeners. Pointer positions are measured in the rectangle that the
 * handle or fill is anchored to, so dragging reverses what UpdateVisuals does. OnPointerDown sets
 * the grab offset that later drags subtract.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace ui {

float Slider::normalizedValue() const
{
    // An empty range would divide by zero. Ends given the other way round still work: from 10 to
    // 0, the value 7.5 gives -2.5 / -10 = 0.25.
    if (maxValue == minValue) return 0.0f;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetValue(float value) { Apply(value, true); }
void Slider::SetValueWithoutNotify(float value) { Apply(value, false); }

float Slider::StepSize() const { return wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f; }

void Slider::Apply(float value, bool notify)
{
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    value = std::clamp(value, low, high);
    if (wholeNumbers) value = std::round(value);
    const bool changed = value != value_;
    value_ = value;
    // Runs even when the value is the same, since the ends may have changed and moved its place on
    // the track.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals()
{
    const int axis = Horizontal() ? 0 : 1;
    // Only the anchors along the slider's axis change. A value of 30 from 0 to 100 fills 0 to 0.3
    // with the handle at 0.3; reversed, n is 0.7 and the fill runs from 0.7 to 1.
    const float n = Reversed() ? 1.0f - normalizedValue() : normalizedValue();
    if (fillRect) {
        engine::Vector2 low = fillRect->anchorMin, high = fillRect->anchorMax;
        low[axis] = Reversed() ? n : 0.0f;
        high[axis] = Reversed() ? 1.0f : n;
        fillRect->anchorMin = low;
        fillRect->anchorMax = high;
    }
    if (handleRect) {
        engine::Vector2 low = handleRect->anchorMin, high = handleRect->anchorMax;
        low[axis] = high[axis] = n;
        handleRect->anchorMin = low;
        handleRect->anchorMax = high;
    }
}

// Anchors are fractions of the parent's rectangle, so the parent of the handle, or else of the
// fill, is the track; the slider's own rectangle is the last resort.
RectTransform* Slider::TrackRect() const
{
    if (handleRect) {
        if (RectTransform* parent = handleRect->ParentRect()) return parent;
    }
    if (fillRect) {
        if (RectTransform* parent = fillRect->ParentRect()) return parent;
    }
    return GetComponent<RectTransform>();
}

void Slider::UpdateDrag(const PointerEventData& data)
{
    RectTransform* track = TrackRect();
    if (!track) return;
    const std::optional<engine::Vector2> local = track->ScreenPointToLocal(data.position);
    if (!local) return;
    const engine::Rect r = track->rect();
    const int axis = Horizontal() ? 0 : 1;
    const float length = axis == 0 ? r.width : r.height;
    if (length <= 0.0f) return;
    const float start = axis == 0 ? r.x : r.y;
    // On a track 200 wide with its pivot in the middle, start is -100: a pointer at 50 gives 150 /
    // 200 = 0.75, or 0.25 when reversed.
    float n = std::clamp(((*local)[axis] - grabOffset_[axis] - start) / length, 0.0f, 1.0f);
    if (Reversed()) n = 1.0f - n;
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& data)
{
    Selectable::OnPointerDown(data);
    if (!IsInteractable()) return;
    grabOffset_ = engine::Vector2::zero;
    // A press on the handle grabs it where it was pressed; elsewhere the value jumps there.
    if (handleRect && handleRect->ContainsScreenPoint(data.position)) {
        if (RectTransform* track = TrackRect()) {
            const std::optional<engine::Vector2> pressed = track->ScreenPointToLocal(data.position);
            const std::optional<engine::Vector2> centre =
                track->ScreenPointToLocal(handleRect->LocalToScreen().Apply(handleRect->rect().center()));
            // Both points are in the track's space, as UpdateDrag needs. Subtracting the offset
            // there keeps the handle from jumping its centre to the pointer when the drag begins.
            if (pressed && centre) grabOffset_ = *pressed - *centre;
        }
        return;
    }
    UpdateDrag(data);
}

void Slider::OnDrag(PointerEventData& data)
{
    if (!IsInteractable()) return;
    UpdateDrag(data);
}

// Without the threshold the handle follows small movements from the start.
void Slider::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

void Slider::OnMove(AxisEventData& data)
{
    if (!IsInteractable()) {
        Selectable::OnMove(data);
        return;
    }
    // Along the slider's own axis a direction changes the value; at an end it navigates on.
    const bool increase = Reversed() ? (data.moveDir == MoveDirection::Left || data.moveDir == MoveDirection::Down)
                                     : (data.moveDir == MoveDirection::Right || data.moveDir == MoveDirection::Up);
    const bool alongAxis = Horizontal() ? (data.moveDir == MoveDirection::Left || data.moveDir == MoveDirection::Right)
                                        : (data.moveDir == MoveDirection::Up || data.moveDir == MoveDirection::Down);
    // At an end this falls through to Selectable::OnMove, so holding a direction first runs the
    // value out and then leaves the slider.
    if (alongAxis && navigation.mode != Navigation::Mode::Explicit) {
        const bool atEnd = increase ? value_ >= std::max(minValue, maxValue) : value_ <= std::min(minValue, maxValue);
        if (!atEnd) {
            data.Use();
            SetValue(value_ + (increase ? StepSize() : -StepSize()) * (maxValue >= minValue ? 1.0f : -1.0f));
            return;
        }
    }
    if (alongAxis && navigation.mode == Navigation::Mode::Explicit) {
        const Selectable* neighbour = nullptr;
        switch (data.moveDir) {
        case MoveDirection::Left: neighbour = navigation.selectOnLeft.get(); break;
        case MoveDirection::Right: neighbour = navigation.selectOnRight.get(); break;
        case MoveDirection::Up: neighbour = navigation.selectOnUp.get(); break;
        case MoveDirection::Down: neighbour = navigation.selectOnDown.get(); break;
        case MoveDirection::None: break;
        }
        // In Explicit mode a named neighbour takes the direction at once, whatever the value; only
        // a side without one changes the value.
        if (!neighbour) {
            data.Use();
            SetValue(value_ + (increase ? StepSize() : -StepSize()));
            return;
        }
    }
    Selectable::OnMove(data);
}

} // namespace ui
