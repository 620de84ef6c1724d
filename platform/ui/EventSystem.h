#pragma once

#include "platform/engine/Engine.h"
#include "platform/ui/Widgets.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

// The graphics of every active canvas in drawing order: canvases by sort order (scene order
// among equals), then depth first through each canvas, later siblings above earlier ones.
// A canvas nested in another draws as a canvas of its own.
std::vector<Graphic*> GraphicsInDrawOrder();

// The topmost graphic under the point that takes the pointer, or nullptr.
Graphic* RaycastTopmost(engine::Vector2 screenPoint);

// The nearest pointer handler on the object or above it.
PointerHandler* PointerHandlerFor(engine::GameObject& object);

// "Root/Child/Leaf" of an object.
std::string PathOf(const engine::GameObject& object);
// The object at a full path from a scene root, inactive ones included; nullptr when none.
engine::GameObject* FindByPath(std::string_view path);

enum class MoveDirection { Left, Up, Right, Down };

// The current selection, controller navigation and pointer dispatch. One per run; the first
// one created is current.
class EventSystem : public engine::Behaviour {
public:
    static EventSystem* current();

    void Awake() override;
    void OnDestroy() override;

    engine::GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(engine::GameObject* object);

    // Moves the selection to the nearest interactable selectable in that direction.
    void Navigate(MoveDirection direction);
    // The controller's submit button: the selected widget's submit action.
    void Submit();

    // A full press and release at a screen point: down, up and click to the handler above
    // the topmost graphic, which also becomes selected when it is a selectable.
    void PointerClick(engine::Vector2 screenPoint);
    void PointerMove(engine::Vector2 screenPoint);
    // Typed text goes to the selected input field.
    void TypeText(const std::string& text);

private:
    engine::Ref<engine::GameObject> selected_;
    engine::Ref<engine::GameObject> hovered_;
    inline static engine::Ref<EventSystem> current_;
};

} // namespace ui
