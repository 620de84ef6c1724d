#pragma once

// Lists that scroll by themselves: the three scroll-to-element helpers, which ease a list in a
// quarter of a second so that a chosen row, card or cell comes into view (the caller runs the
// routine and kills it when it leaves), and a slow automatic scroller for long texts.

#include "platform/engine/Engine.h"
#include "platform/ui/Widgets.h"

class AutoScrollDown : public engine::MonoBehaviour {
public:
    static constexpr float ANIMATION_SCROLL_TIME = 0.25f;

    engine::Ref<ui::ScrollRect> ScrollRectRef;
    engine::Ref<ui::RectTransform> ContentTransform;
    engine::Ref<ui::VerticalLayoutGroup> LayoutGroup;

    void Start() override;
    // Element positions count from 1; up to elementsRequiredToAnimate elements the list goes to its top.
    engine::Routine AnimateToElementPosition(int elementPosition, int maxAmountOfElements, int elementsRequiredToAnimate,
                                             ui::RectTransform& elementRectTransform);
};

class AutoScrollGrid : public engine::MonoBehaviour {
public:
    static constexpr float ANIMATION_SCROLL_TIME = 0.25f;

    engine::Ref<ui::ScrollRect> ScrollRectRef;
    engine::Ref<ui::RectTransform> ContentTransform;
    engine::Ref<ui::GridLayoutGroup> LayoutGroup;

    engine::Routine AnimateToElementPosition(int elementPosition, int maxAmountOfElements, int elementsRequiredToAnimate,
                                             ui::RectTransform& elementRectTransform);
};

class AutoScrollHorizontal : public engine::MonoBehaviour {
public:
    static constexpr float ANIMATION_SCROLL_TIME = 0.25f;

    engine::Ref<ui::ScrollRect> ScrollRectRef;
    engine::Ref<ui::RectTransform> ContentTransform;
    engine::Ref<ui::HorizontalLayoutGroup> LayoutGroup;
    // Takes no taps while the strip moves.
    engine::Ref<ui::CanvasGroup> ScrollCanvasGroup;

    // The horizontal position that shows the element (0 = left), for a jump without easing.
    float GetScrollRectPosition(int elementPosition, int maxAmountOfElements, int elementsRequiredToAnimate,
                                const ui::RectTransform& elementRectTransform) const;
    engine::Routine AnimateToElementPosition(int elementPosition, int maxAmountOfElements, int elementsRequiredToAnimate,
                                             ui::RectTransform& elementRectTransform);
};

// Scrolls its view slowly from the top to the bottom, a share of the range per frame, unless
// a finger is on the screen; it stops at the bottom until it is enabled again.
class AutoScroller : public engine::MonoBehaviour {
public:
    float AutoScrollSpeed = 0.001f;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
    bool IsStopped() const { return _stopAnimating; }

private:
    engine::Ref<ui::ScrollRect> _scrollRectInstance;
    bool _stopAnimating = false;
};
