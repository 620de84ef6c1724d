#pragma once

#include "platform/engine/Engine.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Affine2.h"

#include <array>
#include <optional>
#include <unordered_map>

namespace ui {

class Canvas;
class PlacementMemo;

// The screen (the window's drawable area) in pixels. Headless runs keep the 1280x720 default; a
// window sets its size every frame. Canvases lay widgets out in units of their reference
// resolution and scale them to this size (Canvas).
engine::Vector2 ScreenSize();
void SetScreenSize(engine::Vector2 size);
// The screen's dots per inch; 0 while unknown (headless, or a display that does not say).
float ScreenDpi();
void SetScreenDpi(float dpi);

// A widget's rectangle relative to its parent's: the anchors are fractions of the parent's
// rectangle, the pivot a fraction of its own; y grows upwards from the bottom-left corner.
// Sizes and positions are in canvas units (the reference resolution's pixels). The object's
// Transform gives the turn (local z angle, degrees, counter-clockwise about the pivot) and the
// scale (local x and y), which drawing and the pointer both follow.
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

    // Turn and scale, kept on the object's Transform.
    float localRotation() const;
    void SetLocalRotation(float degrees);
    engine::Vector2 localScale() const;
    void SetLocalScale(engine::Vector2 scale);

    // The rectangle in its own space: the pivot is the origin.
    engine::Rect rect() const;
    // This rectangle's size in canvas units.
    engine::Vector2 size() const { return rect().size(); }
    // From this rectangle's own space to screen pixels.
    Affine2 LocalToScreen() const;
    // The four corners on the screen, in pixels: bottom-left, top-left, top-right, bottom-right.
    std::array<engine::Vector2, 4> ScreenCorners() const;
    // The smallest upright rectangle on the screen that holds it, in pixels.
    engine::Rect ScreenRect() const;
    // A screen point in this rectangle's own space; none when the rectangle has no area.
    std::optional<engine::Vector2> ScreenPointToLocal(engine::Vector2 screenPoint) const;
    // The point lies inside the (possibly turned) rectangle.
    bool ContainsScreenPoint(engine::Vector2 screenPoint) const;

    RectTransform* ParentRect() const;

    // Moves the object under another rectangle. Keeping the world place, it stays where it is
    // on the screen (position, turn and scale; under a parent that is both turned and scaled
    // unevenly only its position, as a turned child there would need a skew); otherwise it
    // keeps its anchors, position and size relative to the new parent.
    void SetParent(RectTransform* parent, bool worldPositionStays = true);
    // Under the parent in its local layout, at the anchored position zero: the move of a
    // highlight frame onto the widget it marks.
    void MoveToZeroUnder(RectTransform& parent);

private:
    // Where the pivot sits in the parent's own space.
    engine::Vector2 PivotInParent(const engine::Rect& parentRect) const;
    // The parent's rectangle and its place on the screen (the canvas for a root).
    engine::Rect ParentLocalRect(Affine2* toScreen, PlacementMemo* memo = nullptr) const;
    // rect() and LocalToScreen(), reading the parents' through the memo when there is one.
    engine::Rect ComputeRect(PlacementMemo* memo) const;
    Affine2 ComputeLocalToScreen(PlacementMemo* memo) const;
    const Canvas* OwnCanvas(PlacementMemo* memo) const;
    RectTransform* ParentRect(PlacementMemo* memo) const;

    friend class PlacementMemo;
};

// Rectangles and their maps to the screen, each worked out once while nothing changes (one
// drawing of the widgets): the same numbers as rect() and LocalToScreen(), without every child
// walking up all its parents again.
class PlacementMemo {
public:
    engine::Rect RectOf(const RectTransform& rect);
    Affine2 LocalToScreen(const RectTransform& rect);

private:
    friend class RectTransform;
    struct Entry {
        std::optional<engine::Rect> rect;
        std::optional<Affine2> toScreen;
        std::optional<const Canvas*> canvas;
        std::optional<RectTransform*> parent;
    };
    std::unordered_map<const RectTransform*, Entry> entries_;
};

// A screen point in a rectangle's own space, as the toolkit's utility has it: false when the
// rectangle has no area.
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, engine::Vector2 screenPoint,
                                        engine::Vector2& localPoint);

} // namespace ui
