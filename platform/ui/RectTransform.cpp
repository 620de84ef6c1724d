#include "platform/ui/RectTransform.h"

#include "platform/ui/Widgets.h"

namespace ui {

namespace {
constexpr engine::Vector2 ReferenceScreen{1280.0f, 720.0f};
engine::Vector2 screenSize = ReferenceScreen;

// An engine reset is a fresh start: the reference screen again.
void FollowEngineResets()
{
    static const bool subscribed = [] {
        engine::Engine::onReset().Add([] { screenSize = ReferenceScreen; });
        return true;
    }();
    (void)subscribed;
}
} // namespace

engine::Vector2 ScreenSize()
{
    FollowEngineResets();
    return screenSize;
}

void SetScreenSize(engine::Vector2 size)
{
    FollowEngineResets();
    screenSize = size;
}

using engine::Vector2;

Vector2 RectTransform::offsetMin() const { return anchoredPosition - Vector2::Scale(sizeDelta, pivot); }

Vector2 RectTransform::offsetMax() const
{
    return anchoredPosition + Vector2::Scale(sizeDelta, Vector2::one - pivot);
}

void RectTransform::SetOffsetMin(Vector2 value)
{
    Vector2 offset = value - offsetMin();
    sizeDelta -= offset;
    anchoredPosition += Vector2::Scale(offset, Vector2::one - pivot);
}

void RectTransform::SetOffsetMax(Vector2 value)
{
    Vector2 offset = value - offsetMax();
    sizeDelta += offset;
    anchoredPosition += Vector2::Scale(offset, pivot);
}

void RectTransform::Stretch(float left, float bottom, float right, float top)
{
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {(left - right) / 2.0f, (bottom - top) / 2.0f};
    sizeDelta = {-(left + right), -(bottom + top)};
}

RectTransform* RectTransform::ParentRect() const
{
    for (engine::Transform* t = transform().parent(); t; t = t->parent()) {
        if (auto* rect = t->gameObject().GetComponent<RectTransform>()) return rect;
    }
    return nullptr;
}

engine::Rect RectTransform::ScreenRect() const
{
    if (GetComponent<Canvas>()) return {Vector2::zero, ScreenSize()};
    RectTransform* parentRect = ParentRect();
    engine::Rect parent = parentRect ? parentRect->ScreenRect() : engine::Rect(Vector2::zero, ScreenSize());
    Vector2 boxMin = parent.position() + Vector2::Scale(anchorMin, parent.size());
    Vector2 boxMax = parent.position() + Vector2::Scale(anchorMax, parent.size());
    Vector2 size = (boxMax - boxMin) + sizeDelta;
    Vector2 pivotPoint = boxMin + Vector2::Scale(boxMax - boxMin, pivot) + anchoredPosition;
    return {pivotPoint - Vector2::Scale(size, pivot), size};
}

} // namespace ui
