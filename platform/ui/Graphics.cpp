/*
 * Works out what an object inherits from its ancestors: the combined fade and input state of its
 * groups, and the screen area its masks leave visible. Both walks climb the parent chain and give
 * the same answer with or without a WidgetLookups, which only saves repeated component searches.
 */
#include "platform/ui/Graphics.h"

#include "platform/ui/Selectable.h"

#include <algorithm>

namespace ui {

const Selectable* WidgetLookups::SelectableOn(const engine::GameObject& object)
{
    return Find(found_[&object].selectable, object);
}

GroupState GroupStateAt(const engine::GameObject& object, WidgetLookups* lookups)
{
    GroupState state;
    for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
        const CanvasGroup* group = lookups ? lookups->Group(t->gameObject()) : t->gameObject().GetComponent<CanvasGroup>();
        if (!group) continue;
        state.alpha *= group->alpha;
        state.interactable = state.interactable && group->interactable;
        state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
        // The stopping group has already been counted; only those above it are left out.
        if (group->ignoreParentGroups) break;
    }
    return state;
}

std::optional<engine::Rect> ClipRectOf(const engine::GameObject& object, WidgetLookups* lookups)
{
    std::optional<engine::Rect> clip;
    // Starts at the parent, so a mask does not clip a graphic on its own object.
    for (const engine::Transform* t = object.transform().parent(); t; t = t->parent()) {
        const RectMask2D* mask = lookups ? lookups->Mask(t->gameObject()) : t->gameObject().GetComponent<RectMask2D>();
        if (!mask || !mask->enabled()) continue;
        const RectTransform* rect = lookups ? lookups->Rect(t->gameObject()) : t->gameObject().GetComponent<RectTransform>();
        if (!rect) continue;
        const engine::Rect r = rect->ScreenRect();
        if (!clip) {
            clip = r;
            continue;
        }
        const float x0 = std::max(clip->xMin(), r.xMin()), y0 = std::max(clip->yMin(), r.yMin());
        const float x1 = std::min(clip->xMax(), r.xMax()), y1 = std::min(clip->yMax(), r.yMax());
        // Masks that do not overlap give an empty rectangle instead of a negative size: spans
        // 0..100 and 150..200 yield x0 = 150, x1 = 100, and a width of 0.
        clip = engine::Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
    }
    return clip;
}

} // namespace ui
