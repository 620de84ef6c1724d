#pragma once

// What a screen draws: plain and textured images, render-texture pictures and texts, with the
// canvas groups that fade, disable and let the pointer through whole subtrees, and the
// rectangle masks that clip scroll views.

#include "platform/engine/Engine.h"
#include "platform/math/Color.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

namespace render {
class Texture;
}

namespace ui {

// Alpha, interaction and pointer blocking for a whole subtree; nested groups multiply.
class CanvasGroup : public engine::Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    // When true, groups above this one are not consulted.
    bool ignoreParentGroups = false;
};

// The subtree's combined group state at the object.
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};
class WidgetLookups;
GroupState GroupStateAt(const engine::GameObject& object, WidgetLookups* lookups = nullptr);

// Clips what its subtree draws, and what the pointer can hit there, to its rectangle (the
// viewport of a scroll view).
class RectMask2D : public engine::Behaviour {};

// The clipping rectangle of an object on the screen in pixels: the intersection of the masks
// above it; none when nothing clips it.
std::optional<engine::Rect> ClipRectOf(const engine::GameObject& object, WidgetLookups* lookups = nullptr);

class Selectable;

// For a pass over many widgets while nothing is added, removed or moved (one drawing of the
// screens): each object's components found once, each rectangle's place worked out once.
class WidgetLookups {
public:
    const CanvasGroup* Group(const engine::GameObject& object) { return Find(found_[&object].group, object); }
    const RectMask2D* Mask(const engine::GameObject& object) { return Find(found_[&object].mask, object); }
    const RectTransform* Rect(const engine::GameObject& object) { return Find(found_[&object].rect, object); }
    const Selectable* SelectableOn(const engine::GameObject& object);
    PlacementMemo placements;

private:
    struct Found {
        std::optional<const CanvasGroup*> group;
        std::optional<const RectMask2D*> mask;
        std::optional<const RectTransform*> rect;
        std::optional<const Selectable*> selectable;
    };
    template <typename T>
    static const T* Find(std::optional<const T*>& slot, const engine::GameObject& object)
    {
        if (!slot) slot = object.GetComponent<T>();
        return *slot;
    }
    std::unordered_map<const engine::GameObject*, Found> found_;
};

// Anything drawn: a rectangle with a colour that may take the pointer.
class Graphic : public engine::Behaviour {
public:
    engine::Color color = engine::Color::white;
    bool raycastTarget = true;
};

// A picture by resource path (render::Resources), drawn tinted by its colour; a plain
// rectangle of its colour without one.
class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    std::string sprite; // resource path of the picture; empty for a plain rectangle
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: from the left (0) or the right (1); vertical: from the bottom (0) or the top
    // (1); radial: from the bottom (0), right (1), top (2) or left (3).
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.0f;
    // Fits the picture inside the rectangle at its own aspect ratio.
    bool preserveAspect = false;
};

// A texture shown as it is: a render texture a camera draws into (the showroom's cars), or any
// other. uvRect picks the part shown (0..1, v up).
class RawImage : public Graphic {
public:
    std::shared_ptr<render::Texture> texture;
    engine::Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

class Text : public Graphic {
public:
    enum class Alignment { Left, Center, Right };
    enum class VerticalAlignment { Top, Middle, Bottom };
    enum class Font { Sans, Mono };
    Text() { raycastTarget = false; }
    std::string text; // UTF-8
    float fontSize = 18.0f;
    Font font = Font::Sans;
    bool bold = false;
    Alignment alignment = Alignment::Center;
    VerticalAlignment verticalAlignment = VerticalAlignment::Middle;
    // Tags <b>, <i>, <color=#RRGGBB[AA]> or <color=name>, <size=N> style the text; off, they are
    // shown as written.
    bool richText = true;
    // Lines break at spaces to fit the width; off, a line runs on past the rectangle.
    bool wrap = true;
    float lineSpacing = 1.0f;
    // Slants the glyphs (italics): the top of a line moves right by this share of its height.
    float shear = 0.0f;
    // The slant of italics (the <i> tag's).
    static constexpr float ITALIC_SHEAR = 0.2f;

    // The size the text needs: on one line per paragraph, and its height within the
    // rectangle's width (canvas units).
    float preferredWidth() const;
    float preferredHeight() const;
};

} // namespace ui
