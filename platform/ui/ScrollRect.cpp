/*
 * Turns drags and wheel turns into a scroll position and places the content by it. The state kept
 * is a pair of normalised positions: input proposes a content position, MoveContentTo converts it
 * back to normalised values, and SetNormalizedPosition stores them, moves the content and tells
 * the listeners. OnBeginDrag has to record the start of a drag before OnDrag has any effect.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

namespace ui {

using engine::Vector2;

RectTransform* ScrollRect::ViewRect() const
{
    return viewport ? viewport.get() : GetComponent<RectTransform>();
}

Vector2 ScrollRect::Overflow() const
{
    RectTransform* view = ViewRect();
    if (!content || !view) return Vector2::zero;
    const Vector2 viewSize = view->size();
    const Vector2 contentSize = content->size();
    return {std::max(0.0f, contentSize.x - viewSize.x), std::max(0.0f, contentSize.y - viewSize.y)};
}

void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalizedPosition({normalized_.x, value}); }
void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition({value, normalized_.y}); }

// Values are clamped before the comparison, so pushing further past an end counts as no change and
// raises no event. Listeners run last and find the content already moved.
void ScrollRect::SetNormalizedPosition(Vector2 value)
{
    value = {std::clamp(value.x, 0.0f, 1.0f), std::clamp(value.y, 0.0f, 1.0f)};
    if (value.x == normalized_.x && value.y == normalized_.y) return;
    normalized_ = value;
    ApplyPosition();
    onValueChanged.Invoke(normalized_);
}

void ScrollRect::AnchorContent()
{
    if (!content) return;
    // The content hangs from the viewport's top-left corner, keeping the size it has.
    if (content->anchorMin == Vector2{0.0f, 1.0f} && content->anchorMax == Vector2{0.0f, 1.0f} &&
        content->pivot == Vector2{0.0f, 1.0f}) {
        return;
    }
    // Read before the anchors change, since the size depends on them; once both anchors share one
    // point, sizeDelta alone is the size.
    const Vector2 size = content->size();
    content->anchorMin = {0.0f, 1.0f};
    content->anchorMax = {0.0f, 1.0f};
    content->pivot = {0.0f, 1.0f};
    content->sizeDelta = size;
}

void ScrollRect::ApplyPosition()
{
    if (!content || !ViewRect()) return;
    AnchorContent();
    const Vector2 overflow = Overflow();
    // With 300 units of vertical overflow, position 1 gives y 0 (the top) and 0.25 gives 0.75 *
    // 300 = 225, the content pushed up.
    content->anchoredPosition = {-normalized_.x * overflow.x, (1.0f - normalized_.y) * overflow.y};
}

void ScrollRect::MoveContentTo(Vector2 position)
{
    const Vector2 overflow = Overflow();
    Vector2 n = normalized_;
    // The inverse of ApplyPosition: y 225 of 300 gives 1 - 0.75 = 0.25. An axis without overflow
    // keeps its value, which also avoids dividing by zero.
    if (overflow.x > 0.0f) n.x = std::clamp(-position.x / overflow.x, 0.0f, 1.0f);
    if (overflow.y > 0.0f) n.y = std::clamp(1.0f - position.y / overflow.y, 0.0f, 1.0f);
    SetNormalizedPosition(n);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {}

void ScrollRect::OnBeginDrag(PointerEventData& data)
{
    RectTransform* view = ViewRect();
    if (!content || !view) return;
    // From where the finger went down, so the content stays under it past the drag threshold.
    const std::optional<Vector2> local = view->ScreenPointToLocal(data.pressPosition);
    if (!local) return;
    dragging_ = true;
    dragStartLocal_ = *local;
    contentStart_ = content->anchoredPosition;
}

void ScrollRect::OnDrag(PointerEventData& data)
{
    RectTransform* view = ViewRect();
    if (!dragging_ || !content || !view) return;
    const std::optional<Vector2> local = view->ScreenPointToLocal(data.position);
    if (!local) return;
    // Measured from the start of the drag, not from the last event: after overshooting an end, the
    // finger has to come back that far before the content moves again.
    const Vector2 moved = *local - dragStartLocal_;
    // An axis that is off does not follow the finger.
    const Vector2 position{horizontal ? contentStart_.x + moved.x : content->anchoredPosition.x,
                           vertical ? contentStart_.y + moved.y : content->anchoredPosition.y};
    MoveContentTo(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& data)
{
    if (!content) return;
    Vector2 delta = data.scrollDelta;
    // The wheel is vertical: a view that scrolls one way only takes it on that axis.
    if (vertical && !horizontal) {
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (horizontal && !vertical) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0.0f;
    }
    if (!horizontal) delta.x = 0.0f;
    if (!vertical) delta.y = 0.0f;
    if (delta == Vector2::zero) return;
    data.Use();
    // Wheel up (away) shows what lies above: the content moves down.
    const Vector2 position = content->anchoredPosition + Vector2{delta.x, -delta.y} * scrollSensitivity;
    MoveContentTo(position);
}

} // namespace ui
