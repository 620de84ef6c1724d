/*
 * Turns pointer positions, navigation commands and typed text into calls on the handler interfaces
 * of UI objects. A pointer call finds the topmost graphic under the point, updates what is
 * hovered, and then delivers press, drag, release, click or drop; pointers_ carries each pointer's
 * state from one call to the next. Navigation, submit, cancel and text work on the one selected
 * object, which a press elsewhere lets go. Hit testing walks the draw order backwards, so what is
 * drawn last takes the pointer first.
 */
#include "platform/ui/EventSystem.h"

#include "platform/ui/KeptWalk.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ui {

namespace {

// Every graphic of the canvas's tree, enabled or not.
void CollectGraphics(engine::GameObject& object, bool isCanvasRoot, std::vector<Graphic*>& out)
{
    // An inactive object ends the walk for its whole subtree. Disabled graphics are collected all
    // the same, because the list is kept and GraphicsInDrawOrder tests enabled on each call.
    if (!object.activeSelf()) return;
    if (!isCanvasRoot && object.GetComponent<Canvas>()) return; // drawn as its own canvas
    // Added before the children are visited, so a child draws over its parent and a later sibling
    // over an earlier one.
    for (Graphic* graphic : object.GetComponents<Graphic>()) out.push_back(graphic);
    for (engine::Transform* child : object.transform().children()) {
        CollectGraphics(child->gameObject(), false, out);
    }
}

// A graphic is hit only when it accepts raycasts, its group lets them through, and the point lies
// in both its rectangle and its clip. Without a RectTransform it is never hit; without a clip the
// rectangle alone decides.
bool TakesPointerAt(const Graphic& graphic, engine::Vector2 point)
{
    if (!graphic.raycastTarget) return false;
    if (!GroupStateAt(graphic.gameObject()).blocksRaycasts) return false;
    const RectTransform* rect = graphic.GetComponent<RectTransform>();
    if (!rect || !rect->ContainsScreenPoint(point)) return false;
    const std::optional<engine::Rect> clip = ClipRectOf(graphic.gameObject());
    return !clip || clip->Contains(point);
}

// Finds the deepest object that is an ancestor of both, where each counts as its own ancestor: for
// a panel and a button inside it, the answer is the panel. Null when either is null or they stand
// in separate trees, and UpdateHover then walks right up to the root.
engine::GameObject* CommonRoot(engine::GameObject* a, engine::GameObject* b)
{
    if (!a || !b) return nullptr;
    for (engine::Transform* t = &a->transform(); t; t = t->parent()) {
        for (engine::Transform* u = &b->transform(); u; u = u->parent()) {
            if (t == u) return &t->gameObject();
        }
    }
    return nullptr;
}

} // namespace

std::vector<Graphic*> GraphicsInDrawOrder()
{
    struct Tree {
        Canvas* canvas;
        std::vector<Graphic*> graphics;
    };
    // Shared by all calls, so the object trees need not be walked for every hit test. What is read
    // afresh below, the enabled flags and sortingOrder, takes effect at once.
    static KeptWalk<std::vector<Tree>> kept;
    const std::vector<Tree>& trees = kept.Get([] {
        std::vector<Tree> found;
        for (Canvas* canvas : engine::FindObjectsOfType<Canvas>()) {
            found.push_back({canvas, {}});
            CollectGraphics(canvas->gameObject(), true, found.back().graphics);
        }
        return found;
    });
    std::vector<const Tree*> shown;
    for (const Tree& tree : trees) {
        if (tree.canvas->enabled()) shown.push_back(&tree);
    }
    // The sort must be stable: canvases A, B, C with orders 1, 0, 0 come out as B, C, A, and B
    // stays below C.
    std::stable_sort(shown.begin(), shown.end(),
                     [](const Tree* a, const Tree* b) { return a->canvas->sortingOrder < b->canvas->sortingOrder; });
    std::vector<Graphic*> graphics;
    for (const Tree* tree : shown) {
        for (Graphic* graphic : tree->graphics) {
            if (graphic->enabled()) graphics.push_back(graphic);
        }
    }
    return graphics;
}

Graphic* RaycastTopmost(engine::Vector2 screenPoint)
{
    // Hit testing reads the widgets' rectangles, so pending layout work is done first; otherwise a
    // point could be tested against old positions.
    RebuildLayouts();
    std::vector<Graphic*> graphics = GraphicsInDrawOrder();
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
        if (TakesPointerAt(**it, screenPoint)) return *it;
    }
    return nullptr;
}

std::string PathOf(const engine::GameObject& object)
{
    // Built from the leaf upwards by putting each parent's name in front, which gives
    // "Root/Panel/Button".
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
        // The cheap comparison of the last name comes first, so the full path is built only for
        // objects that could match.
        if (t && t->gameObject().name == leaf && PathOf(t->gameObject()) == path) found = &t->gameObject();
        return found == nullptr;
    });
    return found;
}

Selectable* TopLeftNavigationTarget()
{
    Selectable* best = nullptr;
    engine::Vector2 bestCentre;
    for (Selectable* s : Selectable::AllSelectables()) {
        const RectTransform* rect = s->GetComponent<RectTransform>();
        if (!rect) continue;
        const engine::Vector2 centre = rect->ScreenRect().center();
        // Rows within a few pixels count as one.
        const bool better = !best || centre.y > bestCentre.y + 4.0f ||
                            (std::abs(centre.y - bestCentre.y) <= 4.0f && centre.x < bestCentre.x);
        // IsNavigationTarget is asked only of a widget that would win, and one that fails leaves
        // best and bestCentre as they were.
        if (better && s->IsNavigationTarget()) {
            best = s;
            bestCentre = centre;
        }
    }
    return best;
}

// ---- EventSystem ----

EventSystem* EventSystem::current() { return current_.get(); }

void EventSystem::Awake()
{
    // The first system to wake stays current; later ones do not displace it.
    if (!current_) current_ = this;
}

void EventSystem::OnDestroy()
{
    // Destroying a system that is not the current one leaves the current one in place.
    if (current_.get() == this) current_.Reset();
}

void EventSystem::SetSelectedGameObject(engine::GameObject* object)
{
    // While the handlers below run, selecting_ makes a nested call from one of them return at
    // once, so the selection cannot change halfway through. Selecting the same object again sends
    // no events.
    if (selecting_ || object == selected_.get()) return;
    selecting_ = true;
    BaseEventData data;
    engine::Ref<engine::GameObject> previous = selected_;
    // Changed before either handler runs, so OnDeselect already sees the new selection; previous
    // keeps the old object for that call.
    selected_ = object;
    if (previous) events::Execute<IDeselectHandler>(previous.get(), [&](IDeselectHandler& h) { h.OnDeselect(data); });
    if (selected_) events::Execute<ISelectHandler>(selected_.get(), [&](ISelectHandler& h) { h.OnSelect(data); });
    selecting_ = false;
}

void EventSystem::Navigate(MoveDirection direction)
{
    if (!sendNavigationEvents || direction == MoveDirection::None) return;
    engine::GameObject* from = selected_.get();
    const Selectable* fromSelectable = from ? from->GetComponent<Selectable>() : nullptr;
    // A selected object without a Selectable is usable as long as it is active.
    const bool usable = from && from->activeInHierarchy() && (!fromSelectable || fromSelectable->IsReachable());
    if (!usable) {
        // Nothing to move from (or it is hidden or behind a popup): start where the screen
        // asked, else at its top-left widget.
        engine::GameObject* start = nullptr;
        if (firstSelectedGameObject && firstSelectedGameObject->activeInHierarchy()) {
            const Selectable* first = firstSelectedGameObject->GetComponent<Selectable>();
            if (!first || first->IsReachable()) start = firstSelectedGameObject.get();
        }
        if (!start) {
            if (Selectable* topLeft = TopLeftNavigationTarget()) start = &topLeft->gameObject();
        }
        // This command only places the selection and sends no OnMove; the next one moves from
        // there. With no start found, the selection stays as it is.
        if (start) SetSelectedGameObject(start);
        return;
    }
    AxisEventData data;
    data.moveDir = direction;
    events::Execute<IMoveHandler>(from, [&](IMoveHandler& h) { h.OnMove(data); });
}

void EventSystem::Submit()
{
    if (!sendNavigationEvents || !selected_ || !selected_->activeInHierarchy()) return;
    // What is behind a popup cannot be pressed, even while it keeps the selection.
    if (const Selectable* s = selected_->GetComponent<Selectable>(); s && !s->IsReachable()) return;
    BaseEventData data;
    events::Execute<ISubmitHandler>(selected_.get(), [&](ISubmitHandler& h) { h.OnSubmit(data); });
}

// The selected object gets the first chance. If a handler marks the event used, the result is true
// and onCancel stays silent; otherwise, or with nothing active selected, onCancel runs and the
// result is false.
bool EventSystem::Cancel()
{
    BaseEventData data;
    if (selected_ && selected_->activeInHierarchy()) {
        events::ExecuteHierarchy<ICancelHandler>(selected_.get(), [&](ICancelHandler& h) { h.OnCancel(data); });
    }
    if (data.used) return true;
    onCancel.Invoke();
    return false;
}

// The entry is made on first use and then reused for every later event of that pointer, so the
// used mark of the previous event has to be cleared here.
PointerEventData& EventSystem::PointerState(int pointerId)
{
    PointerEventData& data = pointers_[pointerId];
    data.pointerId = pointerId;
    data.used = false;
    return data;
}

const PointerEventData* EventSystem::Pointer(int pointerId) const
{
    // Looks up without creating an entry, so asking about an unknown pointer gives null and leaves
    // no trace.
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

bool EventSystem::IsPointerOverGameObject() const
{
    for (const auto& [id, data] : pointers_) {
        if (data.pointerEnter) return true;
    }
    return false;
}

void EventSystem::UpdateHover(PointerEventData& data, engine::GameObject* over)
{
    engine::GameObject* old = data.pointerEnter.get();
    // Staying on the same object sends nothing, so enter events do not repeat with each move.
    if (old == over) return;
    // Moving from Panel/A to Panel/B sends an exit to A and an enter to B; Panel is common to both
    // and hears nothing.
    engine::GameObject* common = CommonRoot(old, over);
    // Exits from the old object up to (not including) what both share, then enters down.
    for (engine::Transform* t = old ? &old->transform() : nullptr; t && &t->gameObject() != common; t = t->parent()) {
        engine::GameObject* left = &t->gameObject();
        events::Execute<IPointerExitHandler>(left, [&](IPointerExitHandler& h) { h.OnPointerExit(data); });
        // Drops references that have become empty along with the object just left.
        std::erase_if(data.hovered, [left](const engine::Ref<engine::GameObject>& h) { return !h || h.get() == left; });
    }
    // Set between the two walks, so exit handlers still see the old object in pointerEnter and
    // enter handlers see the new one.
    data.pointerEnter = over;
    for (engine::Transform* t = over ? &over->transform() : nullptr; t && &t->gameObject() != common; t = t->parent()) {
        // This walk climbs as well: the innermost object is entered first, then its parents up to
        // the common one.
        engine::GameObject* entered = &t->gameObject();
        events::Execute<IPointerEnterHandler>(entered, [&](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
        data.hovered.emplace_back(entered);
    }
}

void EventSystem::DeselectIfSelectionChanged(engine::GameObject* pressed)
{
    // A press elsewhere than on the selection (or on nothing) lets it go; a selectable that
    // takes the press selects itself.
    if (events::GetEventHandler<ISelectHandler>(pressed) != selected_.get()) SetSelectedGameObject(nullptr);
}

void EventSystem::PointerPress(int pointerId, engine::Vector2 screenPoint)
{
    PointerEventData& data = PointerState(pointerId);
    // A second press without a release first ends the earlier one at its last position, so its up
    // and end-drag events are not lost.
    if (data.pressed) PointerRelease(pointerId, data.position);
    Graphic* hit = RaycastTopmost(screenPoint);
    engine::GameObject* over = hit ? &hit->gameObject() : nullptr;
    // The jump to the press point is not a movement, so handlers must not see it as one.
    data.delta = engine::Vector2::zero;
    data.position = screenPoint;
    data.pointerCurrentRaycast = over;
    UpdateHover(data, over);

    data.pressed = true;
    data.eligibleForClick = true;
    data.dragging = false;
    // Set before OnInitializePotentialDrag runs, so a handler can switch it off there and have the
    // drag begin with the first movement.
    data.useDragThreshold = true;
    data.pressPosition = screenPoint;
    data.pointerPressRaycast = over;
    // Has to come before the down event: done afterwards, it could undo the selection that a
    // widget makes while handling the press.
    DeselectIfSelectionChanged(over);

    engine::GameObject* pressed =
        events::ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    // When no object handles the down event, the one that would take a click counts as pressed, so
    // a widget with only a click handler still works.
    if (!pressed) pressed = events::GetEventHandler<IPointerClickHandler>(over);
    const float now = engine::Time::unscaledTime();
    if (pressed && pressed == data.pointerPress.get() && now - data.clickTime < 0.3f) {
        ++data.clickCount;
    } else {
        data.clickCount = 1;
    }
    data.clickTime = now;
    data.pointerPress = pressed;
    data.rawPointerPress = over;
    // Only a candidate at this point; the drag itself begins in PointerMove.
    data.pointerDrag = events::GetEventHandler<IDragHandler>(over);
    if (data.pointerDrag) {
        events::Execute<IInitializePotentialDragHandler>(data.pointerDrag.get(), [&](IInitializePotentialDragHandler& h) {
            h.OnInitializePotentialDrag(data);
        });
    }
}

void EventSystem::MoveTo(PointerEventData& data, engine::Vector2 screenPoint)
{
    // Taken before position is overwritten, as it is the step from the previous position.
    data.delta = screenPoint - data.position;
    data.position = screenPoint;
    Graphic* hit = RaycastTopmost(screenPoint);
    engine::GameObject* over = hit ? &hit->gameObject() : nullptr;
    data.pointerCurrentRaycast = over;
    UpdateHover(data, over);
}

void EventSystem::PointerMove(int pointerId, engine::Vector2 screenPoint)
{
    PointerEventData& data = PointerState(pointerId);
    // Entering and leaving while pressed too: a finger sliding over swatches enters each one.
    MoveTo(data, screenPoint);
    // Hover has been updated by now; only the drag part needs a press, a drag target and real
    // movement.
    if (!data.pressed || !data.pointerDrag || data.delta == engine::Vector2::zero) return;
    if (!data.dragging &&
        (!data.useDragThreshold || (screenPoint - data.pressPosition).magnitude() >= pixelDragThreshold)) {
        events::Execute<IBeginDragHandler>(data.pointerDrag.get(), [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
        data.dragging = true;
    }
    // pointerDrag is tested again because the begin handler has run since the first test.
    if (!data.dragging || !data.pointerDrag) return;
    // Once dragging, the press is no longer a click on what was pressed.
    if (data.pointerPress && data.pointerPress.get() != data.pointerDrag.get()) {
        events::Execute<IPointerUpHandler>(data.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress.Reset();
        data.rawPointerPress.Reset();
    }
    events::Execute<IDragHandler>(data.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::PointerRelease(int pointerId, engine::Vector2 screenPoint)
{
    PointerEventData& data = PointerState(pointerId);
    // A release without a press does nothing, so releasing twice sends no second set of events.
    if (!data.pressed) return;
    // The last stretch is delivered as a move first, so a drag reaches the release point before it
    // ends.
    if (screenPoint != data.position) PointerMove(pointerId, screenPoint);
    // Looked up again because drag handlers may have moved things under the pointer.
    Graphic* hit = RaycastTopmost(screenPoint);
    engine::GameObject* over = hit ? &hit->gameObject() : nullptr;
    data.pointerCurrentRaycast = over;

    if (data.pointerPress) {
        // The up event goes to the pressed object wherever the pointer now is, and ahead of any
        // click.
        events::Execute<IPointerUpHandler>(data.pointerPress.get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    }
    engine::GameObject* clickHandler = events::GetEventHandler<IPointerClickHandler>(over);
    // A click needs the release to land on the same handler that took the press; sliding off a
    // button before letting go gives an up event but no click.
    if (data.pointerPress && data.pointerPress.get() == clickHandler && data.eligibleForClick) {
        events::Execute<IPointerClickHandler>(data.pointerPress.get(), [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    } else if (data.pointerDrag && data.dragging) {
        // The drop goes to what lies under the pointer, not to the dragged object, and is not sent
        // when the release counted as a click.
        events::ExecuteHierarchy<IDropHandler>(over, [&](IDropHandler& h) { h.OnDrop(data); });
    }
    data.eligibleForClick = false;
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
    // Runs after the drop, with dragging and pointerDrag still set; they are cleared only once
    // OnEndDrag has returned.
    if (data.pointerDrag && data.dragging) {
        events::Execute<IEndDragHandler>(data.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(data); });
    }
    data.dragging = false;
    data.pointerDrag.Reset();
    data.pressed = false;
    // A lifted finger is over nothing; the mouse enters again at its next hover.
    UpdateHover(data, nullptr);
}

void EventSystem::PointerHover(int pointerId, engine::Vector2 screenPoint)
{
    PointerEventData& data = PointerState(pointerId);
    // A pressed pointer is left alone here; its movement belongs to PointerMove, which also
    // handles dragging.
    if (!data.pressed) MoveTo(data, screenPoint);
}

void EventSystem::Scroll(engine::Vector2 screenPoint, engine::Vector2 delta)
{
    if (delta == engine::Vector2::zero) return;
    // Temporary data rather than an entry in pointers_, so scrolling disturbs no hover, press or
    // drag in progress.
    PointerEventData data;
    data.position = screenPoint;
    data.scrollDelta = delta;
    Graphic* hit = RaycastTopmost(screenPoint);
    data.pointerCurrentRaycast = hit ? &hit->gameObject() : nullptr;
    events::ExecuteHierarchy<IScrollHandler>(data.pointerCurrentRaycast.get(),
                                             [&](IScrollHandler& h) { h.OnScroll(data); });
}

void EventSystem::PointerClick(engine::Vector2 screenPoint)
{
    // A pointer of its own, so that a click never lands in the middle of a real press.
    constexpr int ClickPointer = -1;
    // Both calls use the same point, so the release adds no movement and cannot begin a drag. The
    // hover that the press set is cleared again by the release.
    PointerPress(ClickPointer, screenPoint);
    PointerRelease(ClickPointer, screenPoint);
}

// Text goes only to a selected object with an InputField and is dropped otherwise. A field that is
// selected but not yet focused is activated first, so the text goes into a field being edited.
void EventSystem::TypeText(const std::string& text)
{
    if (!selected_) return;
    auto* field = selected_->GetComponent<InputField>();
    if (!field) return;
    if (!field->isFocused()) field->ActivateInputField();
    field->Insert(text);
}

} // namespace ui
