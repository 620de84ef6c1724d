/*
 * Scrolls lists by code, in two ways. The AnimateToElementPosition methods turn an element's index
 * into a normalised scroll position and hand it to one shared coroutine, which holds off the
 * player's scrolling while it eases there. AutoScroller instead creeps from top to bottom a little
 * each frame until it reaches the end.
 */
#include "shell/screens/AutoScroll.h"

#include "foundation/MonobehaviourHelpers.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Mathf.h"

namespace {

constexpr float ANIMATION_SCROLL_TIME = AutoScrollDown::ANIMATION_SCROLL_TIME;

// 1 - p / n: the share of the list above the element, as the top-down position. The element's
// size and the spacing cancel out; a list of no elements stays at its top.
float VerticalTarget(int position, int count, int required)
{
    // Elements near the start need no scrolling: with 4 required, position 3 of 10 stays at 1, the
    // top, while position 5 of 10 gives 1 - 0.5 = 0.5.
    if (required >= position || count <= 0) return 1.0f;
    return 1.0f - static_cast<float>(position) / static_cast<float>(count);
}

// The shared easing: the scroll axis off during a wait and the easing, then on again.
engine::Routine EaseTo(engine::Ref<ui::ScrollRect> list, bool vertical, float target, engine::Ref<ui::CanvasGroup> group)
{
    auto setAxis = [&](bool on) {
        if (!list) return;
        (vertical ? list->vertical : list->horizontal) = on;
    };
    if (group) group->interactable = false;
    setAxis(false);
    co_await engine::WaitForSeconds(ANIMATION_SCROLL_TIME);
    float elapsed = 0.0f;
    while (elapsed < ANIMATION_SCROLL_TIME) {
        elapsed += engine::Time::deltaTime();
        if (list) {
            const float factor = elapsed / ANIMATION_SCROLL_TIME;
            if (vertical) {
                list->SetVerticalNormalizedPosition(engine::Mathf::Lerp(list->verticalNormalizedPosition(), target, factor));
            } else {
                // Eases from where the list is now, not from where it started: a factor of 0.5
                // covers half of the distance still left, so the movement closes in faster than a
                // straight line would.
                list->SetHorizontalNormalizedPosition(engine::Mathf::Lerp(list->horizontalNormalizedPosition(), target, factor));
            }
        }
        co_await engine::NextFrame();
    }
    setAxis(true);
    if (group) group->interactable = true;
}

} // namespace

void AutoScrollDown::Start()
{
    if (ScrollRectRef) ScrollRectRef->scrollSensitivity = 25.0f;
}

engine::Routine AutoScrollDown::AnimateToElementPosition(int elementPosition, int maxAmountOfElements, int elementsRequiredToAnimate,
                                                         ui::RectTransform&)
{
    // The empty last argument means no canvas group is blocked here, unlike in the horizontal
    // version.
    return EaseTo(ScrollRectRef, true, VerticalTarget(elementPosition, maxAmountOfElements, elementsRequiredToAnimate), {});
}

engine::Routine AutoScrollGrid::AnimateToElementPosition(int elementPosition, int maxAmountOfElements, int elementsRequiredToAnimate,
                                                         ui::RectTransform&)
{
    return EaseTo(ScrollRectRef, true, VerticalTarget(elementPosition, maxAmountOfElements, elementsRequiredToAnimate), {});
}

// Horizontal positions count from 0 at the left, so the share is not subtracted from 1 as in the
// vertical case: position 3 of 12 gives 0.25.
float AutoScrollHorizontal::GetScrollRectPosition(int elementPosition, int maxAmountOfElements, int elementsRequiredToAnimate,
                                                  const ui::RectTransform&) const
{
    if (elementsRequiredToAnimate >= elementPosition || maxAmountOfElements <= 0) return 0.0f;
    return static_cast<float>(elementPosition) / static_cast<float>(maxAmountOfElements);
}

engine::Routine AutoScrollHorizontal::AnimateToElementPosition(int elementPosition, int maxAmountOfElements,
                                                               int elementsRequiredToAnimate, ui::RectTransform& elementRectTransform)
{
    const float target = GetScrollRectPosition(elementPosition, maxAmountOfElements, elementsRequiredToAnimate, elementRectTransform);
    return EaseTo(ScrollRectRef, false, target, ScrollCanvasGroup);
}

void AutoScroller::Awake() { KVD::Util::Helpers::MonobehaviourHelpers::CheckComponentExists(*this, _scrollRectInstance); }

// Each time the object is enabled the scroll starts over from the top, even if it had reached the
// end before.
void AutoScroller::OnEnable()
{
    _stopAnimating = false;
    if (_scrollRectInstance) _scrollRectInstance->SetVerticalNormalizedPosition(1.0f);
}

// The step is per frame and not scaled by time: a speed of 0.01 needs about a hundred frames. A
// touch pauses it, and it goes on from wherever the player left the list.
void AutoScroller::LateUpdate()
{
    if (_stopAnimating || !_scrollRectInstance || input::InputSystem::Current().touchCount() > 0) return;
    const float position = engine::Mathf::Clamp01(_scrollRectInstance->verticalNormalizedPosition() - AutoScrollSpeed);
    _scrollRectInstance->SetVerticalNormalizedPosition(position);
    // The clamp gives exactly 0 at the bottom, so the comparison is reliable. After that the
    // player can scroll back up without being pulled down again.
    if (position == 0.0f) _stopAnimating = true;
}
