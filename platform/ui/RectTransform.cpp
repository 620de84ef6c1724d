/*
 * Works out where a rectangle lies on the screen from its anchors, pivot and offsets. The
 * computation climbs from parent to parent until it meets an object with a Canvas, or runs out of
 * parents and uses a default canvas; the way back down yields each rectangle in its own units and
 * a map to screen pixels. Hit tests and reparenting use the inverse of that map. A PlacementMemo
 * passed along the climb stores what was found for each rectangle, so that rectangles with common
 * ancestors share the work. The screen size behind all scales is shared state in this file.
 */
#include "platform/ui/RectTransform.h"

#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
engine::Vector2 screenSize = ReferenceResolution;
float screenDpi = 0.0f;

// An engine reset is a fresh start: the reference screen again.
void FollowEngineResets()
{
    // The static initialiser runs once, so there is one subscription however often this is called.
    // The screen getters and setters call it first, so it is in place before a value can change.
    static const bool subscribed = [] {
        engine::Engine::onReset().Add([] {
            screenSize = ReferenceResolution;
            screenDpi = 0.0f;
        });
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
    // A size with a zero or negative side is ignored and the last one stays, which keeps the scale
    // computations away from division by zero.
    if (size.x > 0.0f && size.y > 0.0f) screenSize = size;
}

float ScreenDpi()
{
    FollowEngineResets();
    return screenDpi;
}

void SetScreenDpi(float dpi)
{
    FollowEngineResets();
    // Zero, negative and NaN values all end up as 0.
    screenDpi = dpi > 0.0f ? dpi : 0.0f;
}

float CanvasScaleFactor(engine::Vector2 screen, engine::Vector2 reference, float matchWidthOrHeight)
{
    if (screen.x <= 0.0f || screen.y <= 0.0f || reference.x <= 0.0f || reference.y <= 0.0f) return 1.0f;
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // Blends the two ratios as logarithms, so that doubling and halving cancel out: twice the
    // reference width and half its height at match 0.5 give 1, where a plain average would give
    // 1.25. Match 0 follows the width alone and 1 the height alone.
    return std::exp2(logWidth + (logHeight - logWidth) * match);
}

float Canvas::scaleFactor() const { return CanvasScaleFactor(ScreenSize(), referenceResolution, matchWidthOrHeight); }

engine::Vector2 Canvas::canvasSize() const { return ScreenSize() / scaleFactor(); }

float DefaultScaleFactor() { return CanvasScaleFactor(ScreenSize(), ReferenceResolution, 0.5f); }

using engine::Vector2;

// The lower-left corner measured from the lower-left anchor. With anchoredPosition 0, sizeDelta
// -20 and pivot 0.5 it is 10, and offsetMax is -10: an inset of 10 on both sides.
Vector2 RectTransform::offsetMin() const { return anchoredPosition - Vector2::Scale(sizeDelta, pivot); }

Vector2 RectTransform::offsetMax() const
{
    return anchoredPosition + Vector2::Scale(sizeDelta, Vector2::one - pivot);
}

void RectTransform::SetOffsetMin(Vector2 value)
{
    // Moves one corner and keeps the opposite one: the size takes the whole change and the pivot
    // its share. Moving the left edge by 10 at pivot 0.5 makes the width 10 smaller and shifts the
    // position by 5.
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
    // Insets of 10 on the left and 30 on the right give position -10 and sizeDelta -40. In a
    // parent 200 wide that is a width of 160 centred at 90, from 10 to 170.
    anchoredPosition = {(left - right) / 2.0f, (bottom - top) / 2.0f};
    sizeDelta = {-(left + right), -(bottom + top)};
}

float RectTransform::localRotation() const { return transform().localEulerAngles().z; }

void RectTransform::SetLocalRotation(float degrees)
{
    // Only the turn about z belongs to the flat layout; x and y are written back as they were.
    engine::Vector3 euler = transform().localEulerAngles();
    transform().SetLocalEulerAngles({euler.x, euler.y, degrees});
}

Vector2 RectTransform::localScale() const
{
    engine::Vector3 s = transform().localScale();
    return {s.x, s.y};
}

void RectTransform::SetLocalScale(Vector2 scale)
{
    transform().SetLocalScale({scale.x, scale.y, transform().localScale().z});
}

RectTransform* RectTransform::ParentRect() const
{
    // Objects without a RectTransform are stepped over, and their own transforms play no part in
    // the placement.
    for (engine::Transform* t = transform().parent(); t; t = t->parent()) {
        if (auto* rect = t->gameObject().GetComponent<RectTransform>()) return rect;
    }
    return nullptr;
}

RectTransform* RectTransform::ParentRect(PlacementMemo* memo) const
{
    if (!memo) return ParentRect();
    // The optional tells "not looked up yet" from "has no parent", so a null result is remembered
    // too. The lookup below runs without the memo and adds no entries while this reference is
    // held.
    std::optional<RectTransform*>& parent = memo->entries_[this].parent;
    if (!parent) parent = ParentRect();
    return *parent;
}

const Canvas* RectTransform::OwnCanvas(PlacementMemo* memo) const
{
    if (!memo) return GetComponent<Canvas>();
    std::optional<const Canvas*>& canvas = memo->entries_[this].canvas;
    if (!canvas) canvas = GetComponent<Canvas>();
    return *canvas;
}

engine::Rect RectTransform::ParentLocalRect(Affine2* toScreen, PlacementMemo* memo) const
{
    // The rectangle and the map must come from the same parent, as the caller places its pivot in
    // the one and carries it to the screen with the other.
    if (RectTransform* parent = ParentRect(memo)) {
        if (toScreen) *toScreen = memo ? memo->LocalToScreen(*parent) : parent->LocalToScreen();
        return memo ? memo->RectOf(*parent) : parent->rect();
    }
    // Outside any canvas the default scaler's canvas is the parent.
    const float scale = DefaultScaleFactor();
    if (toScreen) *toScreen = Affine2::Scale({scale, scale});
    return {Vector2::zero, ScreenSize() / scale};
}

Vector2 RectTransform::PivotInParent(const engine::Rect& parentRect) const
{
    // The anchor point is taken between the two anchors at the pivot's fraction. For a parent from
    // -50 to 50, anchors 0 and 1, pivot 0.5 and anchoredPosition 5, the pivot lands at 5.
    const Vector2 anchorReference = anchorMin + Vector2::Scale(anchorMax - anchorMin, pivot);
    return parentRect.position() + Vector2::Scale(anchorReference, parentRect.size()) + anchoredPosition;
}

engine::Rect RectTransform::rect() const { return ComputeRect(nullptr); }

engine::Rect RectTransform::ComputeRect(PlacementMemo* memo) const
{
    // An object with a Canvas fills the screen from its lower-left corner, whatever its anchors or
    // parents are.
    if (const Canvas* canvas = OwnCanvas(memo)) return {Vector2::zero, canvas->canvasSize()};
    const engine::Rect parent = ParentLocalRect(nullptr, memo);
    const Vector2 size = Vector2::Scale(anchorMax - anchorMin, parent.size()) + sizeDelta;
    // The origin is the pivot, so the lower-left corner is usually negative: a width of 160 with
    // pivot 0.25 runs from -40 to 120.
    return {-Vector2::Scale(size, pivot), size};
}

Affine2 RectTransform::LocalToScreen() const { return ComputeLocalToScreen(nullptr); }

Affine2 RectTransform::ComputeLocalToScreen(PlacementMemo* memo) const
{
    if (const Canvas* canvas = OwnCanvas(memo)) {
        const float scale = canvas->scaleFactor();
        return Affine2::Scale({scale, scale});
    }
    Affine2 parentToScreen;
    const engine::Rect parent = ParentLocalRect(&parentToScreen, memo);
    // The product applies from right to left: a point is scaled, then turned about the pivot, then
    // moved to the pivot's place in the parent.
    Affine2 local = Affine2::Translate(PivotInParent(parent));
    const float turn = localRotation();
    if (turn != 0.0f) local = local * Affine2::Rotate(turn);
    const Vector2 scale = localScale();
    if (scale.x != 1.0f || scale.y != 1.0f) local = local * Affine2::Scale(scale);
    return parentToScreen * local;
}

engine::Rect PlacementMemo::RectOf(const RectTransform& rect)
{
    if (const std::optional<engine::Rect>& known = entries_[&rect].rect) return *known;
    // This calls back into the memo for the parents and adds entries, so the entry is looked up
    // again to store the result. A stored result isn't checked against later changes to the
    // rectangle.
    const engine::Rect worked = rect.ComputeRect(this);
    entries_[&rect].rect = worked;
    return worked;
}

Affine2 PlacementMemo::LocalToScreen(const RectTransform& rect)
{
    if (const std::optional<Affine2>& known = entries_[&rect].toScreen) return *known;
    const Affine2 worked = rect.ComputeLocalToScreen(this);
    entries_[&rect].toScreen = worked;
    return worked;
}

std::array<Vector2, 4> RectTransform::ScreenCorners() const
{
    const engine::Rect r = rect();
    const Affine2 m = LocalToScreen();
    // The order is lower left, upper left, upper right, lower right in local terms; a turn carries
    // it along.
    return {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMin(), r.yMax()}), m.Apply({r.xMax(), r.yMax()}),
            m.Apply({r.xMax(), r.yMin()})};
}

engine::Rect RectTransform::ScreenRect() const
{
    const auto corners = ScreenCorners();
    // The upright box around the corners, larger than the shape when it is turned: a square of 100
    // at 45 degrees gives about 141 each way.
    Vector2 low = corners[0], high = corners[0];
    for (const Vector2& p : corners) {
        low = Vector2::Min(low, p);
        high = Vector2::Max(high, p);
    }
    return engine::Rect::MinMaxRect(low.x, low.y, high.x, high.y);
}

std::optional<Vector2> RectTransform::ScreenPointToLocal(Vector2 screenPoint) const
{
    const std::optional<Affine2> inverse = LocalToScreen().Inverse();
    // The map has no inverse when, for example, a scale on the way up is zero.
    if (!inverse) return std::nullopt;
    return inverse->Apply(screenPoint);
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const
{
    const std::optional<Vector2> local = ScreenPointToLocal(screenPoint);
    // Tested in local units, so a turned rectangle is hit on its real shape and not on its
    // ScreenRect.
    return local && rect().Contains(*local);
}

void RectTransform::SetParent(RectTransform* parent, bool worldPositionStays)
{
    if (!worldPositionStays) {
        transform().SetParent(parent ? &parent->transform() : nullptr, false);
        return;
    }
    // Must be measured before the parent changes, since it depends on the old chain.
    const Affine2 before = LocalToScreen();
    transform().SetParent(parent ? &parent->transform() : nullptr, false);
    Affine2 parentToScreen;
    const engine::Rect parentRect = ParentLocalRect(&parentToScreen);
    const std::optional<Affine2> fromScreen = parentToScreen.Inverse();
    if (!fromScreen) return;
    // The local map that puts the rectangle back where it was: its translation is the pivot's
    // place, the rest its turn and scale.
    const Affine2 local = *fromScreen * before;
    const float scaleX = std::hypot(local.a, local.b);
    // Dividing the determinant keeps its sign, so mirroring always ends up in y: a scale of (-1,
    // 1) comes back as (1, -1) with a turn of 180 degrees, which draws the same.
    const float scaleY = scaleX > 0.0f ? local.Determinant() / scaleX : 0.0f;
    SetLocalRotation(std::atan2(local.b, local.a) * 180.0f / 3.14159265358979f);
    SetLocalScale({scaleX, scaleY});
    // The bracket takes the old offset out again and leaves the bare anchor point. If the pivot
    // belongs at 30 and that point is at 50, the new offset is -20.
    anchoredPosition = Vector2{local.tx, local.ty} - (PivotInParent(parentRect) - anchoredPosition);
}

void RectTransform::MoveToZeroUnder(RectTransform& parent)
{
    SetParent(&parent, false);
    anchoredPosition = Vector2::zero;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screenPoint, Vector2& localPoint)
{
    const std::optional<Vector2> local = rect.ScreenPointToLocal(screenPoint);
    // On failure the caller's localPoint is left untouched.
    if (!local) return false;
    localPoint = *local;
    return true;
}

} // namespace ui
