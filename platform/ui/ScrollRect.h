#pragma once

#include "platform/ui/Graphics.h"
#include "platform/ui/PointerEvents.h"

namespace ui {

// A scrolled view: its content moves inside its viewport. Normalised positions run 0 to 1
// (vertical: 1 is the top, horizontal: 0 is the left edge) and can always be set; the two
// axis flags only say whether dragging and the wheel may move that axis. The content hangs
// from the viewport's top-left corner; give the viewport a RectMask2D so that what is scrolled
// out is neither drawn nor hit.
class ScrollRect : public engine::Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    engine::Ref<RectTransform> content;
    engine::Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    // Canvas units moved per notch of the wheel.
    float scrollSensitivity = 25.0f;
    engine::Event<engine::Vector2> onValueChanged;

    float verticalNormalizedPosition() const { return normalized_.y; }
    float horizontalNormalizedPosition() const { return normalized_.x; }
    void SetVerticalNormalizedPosition(float value);
    void SetHorizontalNormalizedPosition(float value);
    engine::Vector2 normalizedPosition() const { return normalized_; }
    void SetNormalizedPosition(engine::Vector2 value);
    bool isDragging() const { return dragging_; }

    // Moves the content to match the positions; the layout pass runs it after every layout
    // group and size fitter, so the content's size is the one of this frame.
    void ApplyPosition();
    // Hangs the content from the viewport's top-left corner (the layout pass does it first).
    void AnchorContent();

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

private:
    RectTransform* ViewRect() const;
    // How far the content reaches past the viewport on each axis.
    engine::Vector2 Overflow() const;
    // Sets the positions from a content position (top-left offset), clamped to the overflow.
    void MoveContentTo(engine::Vector2 contentPosition);

    engine::Vector2 normalized_{0.0f, 1.0f};
    bool dragging_ = false;
    engine::Vector2 dragStartLocal_;
    engine::Vector2 contentStart_;
};

} // namespace ui
