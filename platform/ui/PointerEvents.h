#pragma once

// The event system's events and the handler interfaces a component implements to receive them.
// A component receives an event only while it is enabled and its object active. Pointer events
// go to the nearest object at or above the one under the pointer that has a handler of the
// kind, so a press on a button inside a scroll view goes to the button while the drag goes to
// the scroll view.

#include "platform/engine/Engine.h"
#include "platform/math/Vector2.h"

#include <algorithm>
#include <vector>

namespace ui {

class BaseEventData {
public:
    virtual ~BaseEventData() = default;
    // A handler that dealt with the event marks it, so that it goes no further.
    bool used = false;
    void Use() { used = true; }
};

enum class MoveDirection { Left, Up, Right, Down, None };

class AxisEventData : public BaseEventData {
public:
    MoveDirection moveDir = MoveDirection::None;
};

// One pointer (the mouse, or one finger): where it is, what it pressed and what it drags.
// Positions are in screen pixels from the bottom-left corner.
class PointerEventData : public BaseEventData {
public:
    int pointerId = 0;
    engine::Vector2 position;
    engine::Vector2 delta;
    engine::Vector2 pressPosition;
    engine::Vector2 scrollDelta;
    // The object under the pointer now and at the press.
    engine::Ref<engine::GameObject> pointerCurrentRaycast;
    engine::Ref<engine::GameObject> pointerPressRaycast;
    // The deepest object the pointer is inside (enter and exit follow it).
    engine::Ref<engine::GameObject> pointerEnter;
    // The object that took the press (its down handler, or else its click handler), the object
    // under the pointer at the press, and the one that takes the drag.
    engine::Ref<engine::GameObject> pointerPress;
    engine::Ref<engine::GameObject> rawPointerPress;
    engine::Ref<engine::GameObject> pointerDrag;
    // Everything the pointer is inside, deepest first.
    std::vector<engine::Ref<engine::GameObject>> hovered;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0.0f;
    // True while the pointer is pressed (a finger down, the mouse button held).
    bool pressed = false;
};

struct IPointerEnterHandler { virtual ~IPointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData&) = 0; };
struct IPointerExitHandler { virtual ~IPointerExitHandler() = default; virtual void OnPointerExit(PointerEventData&) = 0; };
struct IPointerDownHandler { virtual ~IPointerDownHandler() = default; virtual void OnPointerDown(PointerEventData&) = 0; };
struct IPointerUpHandler { virtual ~IPointerUpHandler() = default; virtual void OnPointerUp(PointerEventData&) = 0; };
struct IPointerClickHandler { virtual ~IPointerClickHandler() = default; virtual void OnPointerClick(PointerEventData&) = 0; };
struct IInitializePotentialDragHandler {
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData&) = 0;
};
struct IBeginDragHandler { virtual ~IBeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData&) = 0; };
struct IDragHandler { virtual ~IDragHandler() = default; virtual void OnDrag(PointerEventData&) = 0; };
struct IEndDragHandler { virtual ~IEndDragHandler() = default; virtual void OnEndDrag(PointerEventData&) = 0; };
struct IDropHandler { virtual ~IDropHandler() = default; virtual void OnDrop(PointerEventData&) = 0; };
struct IScrollHandler { virtual ~IScrollHandler() = default; virtual void OnScroll(PointerEventData&) = 0; };
struct IUpdateSelectedHandler { virtual ~IUpdateSelectedHandler() = default; virtual void OnUpdateSelected(BaseEventData&) = 0; };
struct ISelectHandler { virtual ~ISelectHandler() = default; virtual void OnSelect(BaseEventData&) = 0; };
struct IDeselectHandler { virtual ~IDeselectHandler() = default; virtual void OnDeselect(BaseEventData&) = 0; };
struct IMoveHandler { virtual ~IMoveHandler() = default; virtual void OnMove(AxisEventData&) = 0; };
struct ISubmitHandler { virtual ~ISubmitHandler() = default; virtual void OnSubmit(BaseEventData&) = 0; };
struct ICancelHandler { virtual ~ICancelHandler() = default; virtual void OnCancel(BaseEventData&) = 0; };

namespace events {

// A component takes events while it is enabled and its object is active.
inline bool Receives(const engine::Component& component)
{
    if (!component.gameObject().activeInHierarchy()) return false;
    const auto* behaviour = dynamic_cast<const engine::Behaviour*>(&component);
    return !behaviour || behaviour->enabled();
}

// The handlers of kind H on the object itself.
template <typename H>
std::vector<H*> HandlersOn(engine::GameObject& object)
{
    std::vector<H*> handlers;
    for (engine::Component* component : object.GetAllComponents()) {
        if (auto* handler = dynamic_cast<H*>(component); handler && Receives(*component)) handlers.push_back(handler);
    }
    return handlers;
}

// The nearest object at or above this one with a handler of kind H, or nullptr.
template <typename H>
engine::GameObject* GetEventHandler(engine::GameObject* object)
{
    for (engine::Transform* t = object ? &object->transform() : nullptr; t; t = t->parent()) {
        if (!HandlersOn<H>(t->gameObject()).empty()) return &t->gameObject();
    }
    return nullptr;
}

// Calls every handler of kind H on the object; false when it has none. A handler may destroy
// or deactivate objects: each handler is looked up again before its call.
template <typename H, typename Call>
bool Execute(engine::GameObject* object, Call call)
{
    if (!object) return false;
    engine::Ref<engine::GameObject> keep(object);
    std::vector<H*> handlers = HandlersOn<H>(*object);
    for (std::size_t i = 0; i < handlers.size() && keep; ++i) {
        const std::vector<H*> now = HandlersOn<H>(*keep);
        if (std::find(now.begin(), now.end(), handlers[i]) == now.end()) continue;
        call(*handlers[i]);
    }
    return !handlers.empty();
}

// Execute on the nearest object with a handler of kind H; that object, or nullptr.
template <typename H, typename Call>
engine::GameObject* ExecuteHierarchy(engine::GameObject* object, Call call)
{
    engine::GameObject* target = GetEventHandler<H>(object);
    if (target) Execute<H>(target, call);
    return target;
}

} // namespace events

} // namespace ui
