#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <limits>

namespace ui {

namespace {

void CollectGraphics(engine::GameObject& object, bool isCanvasRoot, std::vector<Graphic*>& out)
{
    if (!object.activeSelf()) return;
    if (!isCanvasRoot && object.GetComponent<Canvas>()) return; // drawn as its own canvas
    for (Graphic* graphic : object.GetComponents<Graphic>()) {
        if (graphic->enabled()) out.push_back(graphic);
    }
    for (engine::Transform* child : object.transform().children()) {
        CollectGraphics(child->gameObject(), false, out);
    }
}

} // namespace

std::vector<Graphic*> GraphicsInDrawOrder()
{
    std::vector<Canvas*> canvases = engine::FindObjectsOfType<Canvas>();
    std::erase_if(canvases, [](Canvas* c) { return !c->enabled(); });
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<Graphic*> graphics;
    for (Canvas* canvas : canvases) CollectGraphics(canvas->gameObject(), true, graphics);
    return graphics;
}

Graphic* RaycastTopmost(engine::Vector2 screenPoint)
{
    RebuildLayouts();
    std::vector<Graphic*> graphics = GraphicsInDrawOrder();
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        Graphic* graphic = *it;
        if (!graphic->raycastTarget) continue;
        if (!GroupStateAt(graphic->gameObject()).blocksRaycasts) continue;
        RectTransform* rect = graphic->GetComponent<RectTransform>();
        if (rect && rect->ScreenRect().Contains(screenPoint)) return graphic;
    }
    return nullptr;
}

PointerHandler* PointerHandlerFor(engine::GameObject& object)
{
    for (engine::Transform* t = &object.transform(); t; t = t->parent()) {
        for (engine::Component* component : t->gameObject().GetAllComponents()) {
            if (auto* handler = dynamic_cast<PointerHandler*>(component)) return handler;
        }
    }
    return nullptr;
}

std::string PathOf(const engine::GameObject& object)
{
    std::string path = object.name;
    for (engine::Transform* t = object.transform().parent(); t; t = t->parent()) {
        path = t->gameObject().name + "/" + path;
    }
    return path;
}

engine::GameObject* FindByPath(std::string_view path)
{
    size_t slash = path.rfind('/');
    std::string_view leaf = slash == std::string_view::npos ? path : path.substr(slash + 1);
    engine::GameObject* found = nullptr;
    engine::VisitLoadedComponents(true, [&](engine::Component& c) {
        auto* t = dynamic_cast<engine::Transform*>(&c);
        if (t && t->gameObject().name == leaf && PathOf(t->gameObject()) == path) found = &t->gameObject();
        return found == nullptr;
    });
    return found;
}

// ---- EventSystem ----

EventSystem* EventSystem::current() { return current_.get(); }

void EventSystem::Awake()
{
    if (!current_) current_ = this;
}

void EventSystem::OnDestroy()
{
    if (current_.get() == this) current_.Reset();
}

void EventSystem::SetSelectedGameObject(engine::GameObject* object)
{
    if (object == selected_.get()) return;
    if (auto* field = selected_ ? selected_->GetComponent<InputField>() : nullptr) field->DeactivateInputField();
    selected_ = object;
}

void EventSystem::Navigate(MoveDirection direction)
{
    engine::GameObject* from = selected_.get();
    if (!from || !from->activeInHierarchy()) {
        // Nothing selected: the first interactable selectable takes the focus.
        for (Selectable* s : engine::FindObjectsOfType<Selectable>()) {
            if (s->IsInteractable()) {
                SetSelectedGameObject(&s->gameObject());
                return;
            }
        }
        return;
    }
    RectTransform* fromRect = from->GetComponent<RectTransform>();
    if (!fromRect) return;
    RebuildLayouts();
    engine::Vector2 origin = fromRect->ScreenRect().center();
    engine::Vector2 axis = direction == MoveDirection::Left    ? engine::Vector2{-1, 0}
                           : direction == MoveDirection::Right ? engine::Vector2{1, 0}
                           : direction == MoveDirection::Up    ? engine::Vector2{0, 1}
                                                               : engine::Vector2{0, -1};
    Selectable* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Selectable* s : engine::FindObjectsOfType<Selectable>()) {
        if (&s->gameObject() == from || !s->IsInteractable()) continue;
        RectTransform* rect = s->GetComponent<RectTransform>();
        if (!rect) continue;
        engine::Vector2 delta = rect->ScreenRect().center() - origin;
        float along = engine::Vector2::Dot(delta, axis);
        if (along <= 0.0f) continue;
        // Prefer what lies straight ahead: sideways distance counts double.
        float sideways = std::abs(engine::Vector2::Dot(delta, engine::Vector2::Perpendicular(axis)));
        float score = along + 2.0f * sideways;
        if (score < bestScore) {
            bestScore = score;
            best = s;
        }
    }
    if (best) SetSelectedGameObject(&best->gameObject());
}

void EventSystem::Submit()
{
    if (!selected_) return;
    if (auto* s = selected_->GetComponent<Selectable>(); s && s->IsInteractable()) s->OnSubmit();
}

void EventSystem::PointerClick(engine::Vector2 screenPoint)
{
    Graphic* hit = RaycastTopmost(screenPoint);
    if (!hit) {
        SetSelectedGameObject(nullptr);
        return;
    }
    PointerHandler* handler = PointerHandlerFor(hit->gameObject());
    if (!handler) return;
    engine::Ref<engine::GameObject> keep(hit->gameObject());
    if (auto* s = dynamic_cast<Selectable*>(handler)) {
        if (!s->IsInteractable()) return;
        SetSelectedGameObject(&s->gameObject());
    }
    PointerEventData data{screenPoint};
    handler->OnPointerDown(data);
    if (!keep) return;
    handler->OnPointerUp(data);
    if (!keep) return;
    handler->OnPointerClick(data);
}

void EventSystem::PointerMove(engine::Vector2 screenPoint)
{
    Graphic* hit = RaycastTopmost(screenPoint);
    engine::GameObject* now = hit ? &hit->gameObject() : nullptr;
    if (now == hovered_.get()) return;
    PointerEventData data{screenPoint};
    if (hovered_) {
        if (auto* h = PointerHandlerFor(*hovered_)) h->OnPointerExit(data);
    }
    hovered_ = now;
    if (now) {
        if (auto* h = PointerHandlerFor(*now)) h->OnPointerEnter(data);
    }
}

void EventSystem::TypeText(const std::string& text)
{
    if (!selected_) return;
    if (auto* field = selected_->GetComponent<InputField>()) field->AppendText(text);
}

} // namespace ui
