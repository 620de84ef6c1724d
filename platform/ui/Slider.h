#pragma once

#include "platform/ui/Selectable.h"

namespace ui {

// A value between two ends: a fill that grows with it and a handle that marks it, set by a
// press on the track, by dragging, or by a controller's left and right (up and down for a
// vertical one). Other directions navigate on as for any selectable.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    // Stretched from the start of the track to the value.
    engine::Ref<RectTransform> fillRect;
    // Placed at the value; its parent's rectangle is the track it moves along.
    engine::Ref<RectTransform> handleRect;
    engine::Event<float> onValueChanged;

    float value() const { return value_; }
    float normalizedValue() const;
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    void SetNormalizedValue(float normalized) { SetValue(minValue + (maxValue - minValue) * normalized); }
    // The step of one controller press: 1 with whole numbers, else a tenth of the range.
    float StepSize() const;
    // Puts the fill and the handle at the value (also done every frame).
    void UpdateVisuals();

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnMove(AxisEventData& data) override;
    void LateUpdate() override { UpdateVisuals(); }

private:
    bool Horizontal() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft; }
    bool Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
    // The rectangle a press or a drag is measured along.
    RectTransform* TrackRect() const;
    void UpdateDrag(const PointerEventData& data);
    void Apply(float value, bool notify);
    float value_ = 0.0f;
    // Where on the handle the press landed, so the handle does not jump under the pointer.
    engine::Vector2 grabOffset_;
};

} // namespace ui
