#pragma once

#include "platform/engine/Engine.h"
#include "platform/math/Vector2.h"

namespace ui {

// The resolution every screen is laid out for.
inline constexpr engine::Vector2 ReferenceResolution{1280.0f, 720.0f};

// How a canvas fills the screen: widgets are laid out in units of the reference resolution and
// scaled by one factor, a blend (in log space) of the width and the height ratios, so a
// 1920x1080 window shows the 1280x720 layout at 1.5 times its size, and a screen of another
// aspect gets a canvas as wide or tall as it needs, into which anchored screens stretch.
float CanvasScaleFactor(engine::Vector2 screen, engine::Vector2 reference, float matchWidthOrHeight);

// The root of a drawn tree. Its object covers the whole screen; higher sort orders draw above
// lower ones (and take the pointer first), equal orders keep scene order.
class Canvas : public engine::Behaviour {
public:
    int sortingOrder = 0;
    engine::Vector2 referenceResolution = ReferenceResolution;
    // 0: the width decides the scale, 1: the height, in between a blend.
    float matchWidthOrHeight = 0.5f;

    float scaleFactor() const;
    // The screen in this canvas's units.
    engine::Vector2 canvasSize() const;
};

// The scale of widgets outside any canvas (the default scaler on the current screen).
float DefaultScaleFactor();

} // namespace ui
