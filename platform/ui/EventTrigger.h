#pragma once

// A widget's list of pointer-event entries, each calling its callback for one kind of event
// that reaches the widget's object, in entry order. The event system delivers down, up, click,
// enter and exit; a drag source calls OnDrag (the event system sends no drags yet).

#include "platform/ui/Widgets.h"

#include <functional>
#include <vector>

namespace ui {

enum class EventTriggerType {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
};

class EventTrigger : public engine::Behaviour, public PointerHandler {
public:
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        std::function<void(const PointerEventData&)> callback;
    };

    std::vector<Entry> triggers;

    void OnPointerDown(const PointerEventData& data) override { Execute(EventTriggerType::PointerDown, data); }
    void OnPointerUp(const PointerEventData& data) override { Execute(EventTriggerType::PointerUp, data); }
    void OnPointerClick(const PointerEventData& data) override { Execute(EventTriggerType::PointerClick, data); }
    void OnPointerEnter(const PointerEventData& data) override { Execute(EventTriggerType::PointerEnter, data); }
    void OnPointerExit(const PointerEventData& data) override { Execute(EventTriggerType::PointerExit, data); }
    void OnDrag(const PointerEventData& data) { Execute(EventTriggerType::Drag, data); }

    // Runs the entries present when the event arrives; an entry added meanwhile waits.
    void Execute(EventTriggerType type, const PointerEventData& data)
    {
        const std::vector<Entry> entries = triggers;
        for (const Entry& entry : entries) {
            if (entry.eventID == type && entry.callback) entry.callback(data);
        }
    }
};

// A screen point (pixels from the bottom left) in a rectangle's own space: relative to its
// pivot, in pixels. False when the rectangle has no area.
inline bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, engine::Vector2 screenPoint,
                                               engine::Vector2& localPoint)
{
    const engine::Rect screen = rect.ScreenRect();
    if (screen.width <= 0.0f || screen.height <= 0.0f) return false;
    localPoint = {screenPoint.x - (screen.x + rect.pivot.x * screen.width),
                  screenPoint.y - (screen.y + rect.pivot.y * screen.height)};
    return true;
}

} // namespace ui
