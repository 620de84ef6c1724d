#pragma once

#include "platform/engine/Engine.h"
#include "platform/ui/Widgets.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// The graphics of every active canvas in drawing order: canvases by sort order (scene order
// among equals), then depth first through each canvas, later siblings above earlier ones.
// A canvas nested in another draws as a canvas of its own.
std::vector<Graphic*> GraphicsInDrawOrder();

// The topmost graphic under the point that takes the pointer (its rectangle, turned and
// scaled as drawn, and its masks' clip), or nullptr.
Graphic* RaycastTopmost(engine::Vector2 screenPoint);

// "Root/Child/Leaf" of an object.
std::string PathOf(const engine::GameObject& object);
// The object at a full path from a scene root, inactive ones included; nullptr when none.
engine::GameObject* FindByPath(std::string_view path);

// The current selection, controller navigation and pointer dispatch. One per run; the first
// one created is current. The input module (InputModule.h) feeds it from the devices; tests
// and the script driver call the same operations.
class EventSystem : public engine::Behaviour {
public:
    static EventSystem* current();

    // Selected when a direction is pressed while nothing (still shown) is selected.
    engine::Ref<engine::GameObject> firstSelectedGameObject;
    // Whether directions and submit are acted on (off in a race, where the arrow keys steer);
    // cancel always is.
    bool sendNavigationEvents = true;
    // Pixels a pointer moves before a press becomes a drag.
    float pixelDragThreshold = 10.0f;
    // Cancel (Escape, the controller's B) that no selected widget took: the screens' back.
    engine::Event<> onCancel;

    void Awake() override;
    void OnDestroy() override;

    engine::GameObject* currentSelectedGameObject() const { return selected_.get(); }
    // Deselects the old selection and selects the new one (their deselect and select
    // handlers); nothing while a selection change is already running.
    void SetSelectedGameObject(engine::GameObject* object);
    bool alreadySelecting() const { return selecting_; }

    // A direction: a move event to the selection, which navigates on; with nothing selected,
    // the first selected object (or the top-left selectable a direction may land on).
    void Navigate(MoveDirection direction);
    // The submit button: the selected widget's submit handler.
    void Submit();
    // The cancel button: the selected widget's cancel handler (or one above it); when none
    // takes it, onCancel. True when a widget took it.
    bool Cancel();

    // One pointer's frame: pressed at, moved to, released at (screen pixels). Press, release,
    // click, drag and enter/exit follow the toolkit's rules: the press goes to the nearest
    // down handler (or click handler) above the hit object, the release to the same object
    // wherever it happens, the click only when released over the press target, and a drag
    // starts past the threshold, going to the nearest drag handler above the press.
    void PointerPress(int pointerId, engine::Vector2 screenPoint);
    void PointerMove(int pointerId, engine::Vector2 screenPoint);
    void PointerRelease(int pointerId, engine::Vector2 screenPoint);
    // A pointer that hovers without being pressed (the mouse); enter and exit only.
    void PointerHover(int pointerId, engine::Vector2 screenPoint);
    // The mouse wheel over the point, in notches (y up: away from the player).
    void Scroll(engine::Vector2 screenPoint, engine::Vector2 delta);
    // A full press and release at a screen point.
    void PointerClick(engine::Vector2 screenPoint);
    // The pointer's state, while it is known.
    const PointerEventData* Pointer(int pointerId) const;
    bool IsPointerOverGameObject() const;

    // Typed text for the selected input field (focusing it first).
    void TypeText(const std::string& text);

private:
    PointerEventData& PointerState(int pointerId);
    void UpdateHover(PointerEventData& data, engine::GameObject* over);
    // The pointer moved there: its position, what is under it, enter and exit.
    void MoveTo(PointerEventData& data, engine::Vector2 screenPoint);
    void DeselectIfSelectionChanged(engine::GameObject* pressed);

    engine::Ref<engine::GameObject> selected_;
    bool selecting_ = false;
    std::map<int, PointerEventData> pointers_;
    inline static engine::Ref<EventSystem> current_;
};

// The selectable a direction may land on that lies highest, then furthest left: where focus
// starts on a screen that named none.
Selectable* TopLeftNavigationTarget();

} // namespace ui
