#pragma once

#include "platform/engine/Engine.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

namespace ui {

// The reference screen every canvas covers, in pixels. Headless runs keep the default; a window
// sets its drawable size.
engine::Vector2 ScreenSize();
void SetScreenSize(engine::Vector2 size);

// A widget's rectangle relative to its parent's: the anchors are fractions of the parent's
// rectangle, the pivot a fraction of its own; y grows upwards from the bottom-left corner.
class RectTransform : public engine::Component {
public:
    engine::Vector2 anchorMin{0.5f, 0.5f};
    engine::Vector2 anchorMax{0.5f, 0.5f};
    engine::Vector2 pivot{0.5f, 0.5f};
    engine::Vector2 anchoredPosition{0.0f, 0.0f};
    engine::Vector2 sizeDelta{100.0f, 100.0f};

    // The lower-left and upper-right corners relative to the anchors.
    engine::Vector2 offsetMin() const;
    engine::Vector2 offsetMax() const;
    void SetOffsetMin(engine::Vector2 value);
    void SetOffsetMax(engine::Vector2 value);

    // Stretches over the whole parent with the given insets.
    void Stretch(float left = 0.0f, float bottom = 0.0f, float right = 0.0f, float top = 0.0f);

    // The rectangle in screen pixels; a canvas's own object covers the screen.
    engine::Rect ScreenRect() const;
    // This rectangle's size in pixels.
    engine::Vector2 size() const { return ScreenRect().size(); }

    RectTransform* ParentRect() const;
};

} // namespace ui
