#include "platform/ui/TestDriver.h"

#include "platform/ui/EventSystem.h"

#include <fmt/format.h>

namespace ui::TestDriver {

namespace {
bool IsSelfOrBelow(const engine::GameObject& object, const engine::GameObject& ancestor)
{
    for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
        if (&t->gameObject() == &ancestor) return true;
    }
    return false;
}
} // namespace

std::string Click(std::string_view path)
{
    engine::GameObject* object = FindByPath(path);
    if (!object) return fmt::format("cannot click '{}': no such widget", path);
    if (!object->activeInHierarchy() || GroupStateAt(*object).alpha <= 0.0f) {
        return fmt::format("cannot click '{}': it is hidden", path);
    }
    auto* selectable = object->GetComponent<Selectable>();
    if (!selectable) return fmt::format("cannot click '{}': it is not a button, toggle, slider or field", path);
    if (!selectable->IsInteractable()) return fmt::format("cannot click '{}': it is disabled", path);
    auto* rect = object->GetComponent<RectTransform>();
    if (!rect) return fmt::format("cannot click '{}': it has no rectangle", path);
    RebuildLayouts();
    engine::Vector2 centre = rect->ScreenRect().center();
    Graphic* hit = RaycastTopmost(centre);
    if (!hit) return fmt::format("cannot click '{}': nothing there takes the pointer", path);
    if (!IsSelfOrBelow(hit->gameObject(), *object)) {
        return fmt::format("cannot click '{}': it is covered by '{}'", path, PathOf(hit->gameObject()));
    }
    if (EventSystem* events = EventSystem::current()) {
        events->PointerClick(centre);
    } else {
        PointerEventData data{centre};
        selectable->OnPointerDown(data);
        selectable->OnPointerUp(data);
        selectable->OnPointerClick(data);
    }
    return {};
}

std::optional<std::string> ReadText(std::string_view path)
{
    engine::GameObject* object = FindByPath(path);
    if (!object) return std::nullopt;
    if (auto* text = object->GetComponent<Text>()) return text->text;
    if (auto* text = object->GetComponentInChildren<Text>(true)) return text->text;
    return std::nullopt;
}

bool IsShown(std::string_view path)
{
    engine::GameObject* object = FindByPath(path);
    return object && object->activeInHierarchy() && GroupStateAt(*object).alpha > 0.0f;
}

} // namespace ui::TestDriver
