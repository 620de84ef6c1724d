/*
 * Decides which widget a direction leads to, tracks press, hover and selection for the tint, and
 * builds buttons and grouped toggles on top. A move event picks a neighbour, explicit or by score,
 * and selects it through the EventSystem if it is reachable; the selected flag itself changes in
 * OnSelect and OnDeselect. Clicks and submits end in one shared action per widget, which checks
 * that it is interactable. Toggles join their group when enabled and leave it when disabled, and
 * the group switches the others off when one goes on.
 */
#include "platform/ui/Selectable.h"

#include "platform/ui/EventSystem.h"
#include "platform/ui/KeptWalk.h"

#include <algorithm>
#include <limits>

namespace ui {

using engine::Vector2;

namespace {

bool IsSelfOrBelow(const engine::GameObject& object, const engine::GameObject& ancestor)
{
    for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
        if (&t->gameObject() == &ancestor) return true;
    }
    return false;
}

// Whether something drawn above the selectable, outside its own subtree, takes the pointer at
// the selectable's centre: a popup or an overlay in front of it.
bool IsCovered(const Selectable& selectable, const std::vector<Graphic*>& drawOrder)
{
    const RectTransform* rect = selectable.GetComponent<RectTransform>();
    // Without a rectangle there is no centre to test, so the widget counts as covered and cannot
    // be reached.
    if (!rect) return true;
    const Vector2 centre = rect->LocalToScreen().Apply(rect->rect().center());
    std::size_t own = drawOrder.size();
    for (std::size_t i = 0; i < drawOrder.size(); ++i) {
        // The first graphic of the widget or its children marks its place in the order; those
        // after it are drawn above.
        if (IsSelfOrBelow(drawOrder[i]->gameObject(), selectable.gameObject())) {
            own = i;
            break;
        }
    }
    if (own == drawOrder.size()) return true; // nothing of it is drawn
    // From the topmost down to just above its own: with six graphics and own at 3, indices 5 and 4
    // are tested.
    for (std::size_t i = drawOrder.size(); i-- > own + 1;) {
        const Graphic* g = drawOrder[i];
        if (!g->raycastTarget || IsSelfOrBelow(g->gameObject(), selectable.gameObject())) continue;
        if (!GroupStateAt(g->gameObject()).blocksRaycasts) continue;
        const RectTransform* r = g->GetComponent<RectTransform>();
        if (!r || !r->ContainsScreenPoint(centre)) continue;
        // A graphic whose clip rectangle leaves out the centre does not cover it there.
        if (std::optional<engine::Rect> clip = ClipRectOf(g->gameObject()); clip && !clip->Contains(centre)) continue;
        return true;
    }
    return false;
}

// Touching edges count, so two widgets with the same screen rectangle enclose each other and
// FindSelectable steps to neither from the other.
bool Encloses(const engine::Rect& outer, const engine::Rect& inner)
{
    return outer.xMin() <= inner.xMin() && outer.yMin() <= inner.yMin() && outer.xMax() >= inner.xMax() &&
           outer.yMax() >= inner.yMax();
}

} // namespace

bool Selectable::IsInteractable() const
{
    return interactable && enabled() && gameObject().activeInHierarchy() && GroupStateAt(gameObject()).interactable;
}

Graphic* Selectable::TargetGraphic() const
{
    if (targetGraphic) return targetGraphic.get();
    return GetComponent<Graphic>();
}

// The order of the tests is the priority: a selected widget stays Selected while hovered, and a
// press shows over both.
SelectionState Selectable::currentSelectionState() const
{
    if (!IsInteractable()) return SelectionState::Disabled;
    if (isPointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (isPointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

engine::Color Selectable::StateTint() const
{
    switch (currentSelectionState()) {
    case SelectionState::Normal: return colors.normalColor;
    case SelectionState::Highlighted: return colors.highlightedColor;
    case SelectionState::Pressed: return colors.pressedColor;
    case SelectionState::Selected: return colors.selectedColor;
    case SelectionState::Disabled: return colors.disabledColor;
    }
    return colors.normalColor;
}

std::vector<Selectable*> Selectable::AllSelectables()
{
    static KeptWalk<std::vector<Selectable*>> kept;
    std::vector<Selectable*> all = kept.Get([] { return engine::FindObjectsOfType<Selectable>(); });
    // Filtered on every call, on the local list, so a change of enabled() counts even when the
    // walk's kept result is used again.
    std::erase_if(all, [](const Selectable* s) { return !s->enabled(); });
    return all;
}

bool Selectable::IsNavigationTarget() const
{
    if (navigation.mode == Navigation::Mode::None) return false;
    return IsReachable();
}

bool Selectable::IsReachable() const
{
    if (!IsInteractable() || GroupStateAt(gameObject()).alpha <= 0.0f) return false;
    // Placements have to be current before the centre is tested against what lies above it.
    RebuildLayouts();
    return !IsCovered(*this, GraphicsInDrawOrder());
}

Selectable* Selectable::FindSelectable(Vector2 direction) const
{
    const RectTransform* rect = GetComponent<RectTransform>();
    if (!rect || direction == Vector2::zero) return nullptr;
    RebuildLayouts();
    const Affine2 toScreen = rect->LocalToScreen();
    const std::optional<Affine2> fromScreen = toScreen.Inverse();
    if (!fromScreen) return nullptr;
    // The point of this rectangle's edge that faces the direction.
    Vector2 local = fromScreen->ApplyVector(direction);
    // Scaling the larger component to 1 puts the point on the edge: for a 200x40 widget and local
    // direction (1, 0) it is 100 to the right of the centre, and for (1, 1) it is the corner.
    local /= std::max(std::abs(local.x), std::abs(local.y));
    const engine::Rect own = rect->rect();
    const Vector2 origin = toScreen.Apply(own.center() + Vector2::Scale(own.size(), local * 0.5f));
    const engine::Rect ownOnScreen = rect->ScreenRect();
    const Vector2 dir = direction.normalized();

    const std::vector<Graphic*> drawOrder = GraphicsInDrawOrder();
    Selectable* best = nullptr;
    float bestScore = -std::numeric_limits<float>::infinity();
    for (Selectable* candidate : AllSelectables()) {
        if (candidate == this || candidate->navigation.mode == Navigation::Mode::None) continue;
        // The tests of IsNavigationTarget, spread over the loop so that the layouts and the draw
        // order are worked out once for the whole search.
        if (!candidate->IsInteractable() || GroupStateAt(candidate->gameObject()).alpha <= 0.0f) continue;
        const RectTransform* other = candidate->GetComponent<RectTransform>();
        if (!other) continue;
        // A backdrop that holds this widget is never a step away from it.
        if (Encloses(other->ScreenRect(), ownOnScreen)) continue;
        const Vector2 toCandidate = other->LocalToScreen().Apply(other->rect().center()) - origin;
        const float along = Vector2::Dot(dir, toCandidate);
        if (along <= 0.0f) continue;
        // Near and straight ahead wins: a centre at (100, 0) from the edge point scores 100 /
        // 10000 = 0.01, while (200, 0) and (100, 100) both score 0.005. The floor keeps the
        // divisor above zero.
        const float score = along / std::max(toCandidate.sqrMagnitude(), 1e-6f);
        // On equal scores the earlier candidate stays. The covering test walks the draw order, so
        // it comes last and runs just for a candidate that would take the lead.
        if (score <= bestScore || IsCovered(*candidate, drawOrder)) continue;
        bestScore = score;
        best = candidate;
    }
    return best;
}

// In Explicit mode the named neighbour is the whole answer: when it is unset the result is null,
// with no fall back to the automatic search. The other three directions follow the same pattern.
Selectable* Selectable::FindSelectableOnLeft() const
{
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnLeft.get();
    if (navigation.mode == Navigation::Mode::Automatic || navigation.mode == Navigation::Mode::Horizontal) {
        return FindSelectable({-1.0f, 0.0f});
    }
    return nullptr;
}

Selectable* Selectable::FindSelectableOnRight() const
{
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnRight.get();
    if (navigation.mode == Navigation::Mode::Automatic || navigation.mode == Navigation::Mode::Horizontal) {
        return FindSelectable({1.0f, 0.0f});
    }
    return nullptr;
}

Selectable* Selectable::FindSelectableOnUp() const
{
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnUp.get();
    if (navigation.mode == Navigation::Mode::Automatic || navigation.mode == Navigation::Mode::Vertical) {
        return FindSelectable({0.0f, 1.0f});
    }
    return nullptr;
}

Selectable* Selectable::FindSelectableOnDown() const
{
    if (navigation.mode == Navigation::Mode::Explicit) return navigation.selectOnDown.get();
    if (navigation.mode == Navigation::Mode::Automatic || navigation.mode == Navigation::Mode::Vertical) {
        return FindSelectable({0.0f, -1.0f});
    }
    return nullptr;
}

void Selectable::Select()
{
    // Skipped while a selection change is already under way, so a handler of that change cannot
    // start another one from inside it.
    if (EventSystem* events = EventSystem::current(); events && !events->alreadySelecting()) {
        events->SetSelectedGameObject(&gameObject());
    }
}

void Selectable::Navigate(AxisEventData& data, Selectable* target)
{
    // An explicit neighbour that cannot be reached (hidden, disabled, behind a popup) is no way on.
    if (!target || !target->IsReachable()) return;
    // Used only once the way is known to be open; otherwise the event stays unused and the
    // selection where it is.
    data.Use();
    target->Select();
}

void Selectable::OnMove(AxisEventData& data)
{
    switch (data.moveDir) {
    case MoveDirection::Left: Navigate(data, FindSelectableOnLeft()); break;
    case MoveDirection::Right: Navigate(data, FindSelectableOnRight()); break;
    case MoveDirection::Up: Navigate(data, FindSelectableOnUp()); break;
    case MoveDirection::Down: Navigate(data, FindSelectableOnDown()); break;
    case MoveDirection::None: break;
    }
}

void Selectable::OnPointerDown(PointerEventData&)
{
    // Only a widget that navigation may reach takes the selection by a press.
    if (IsInteractable() && navigation.mode != Navigation::Mode::None) Select();
    // Recorded even when the widget is not interactable; IsPressed and currentSelectionState test
    // that themselves when asked.
    isPointerDown_ = true;
}

void Selectable::OnPointerUp(PointerEventData&) { isPointerDown_ = false; }
void Selectable::OnPointerEnter(PointerEventData&) { isPointerInside_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { isPointerInside_ = false; }
void Selectable::OnSelect(BaseEventData&) { hasSelection_ = true; }
void Selectable::OnDeselect(BaseEventData&) { hasSelection_ = false; }

// Clears press and hover so that the widget does not come back looking held or pointed at. The
// selection flag is left to OnDeselect.
void Selectable::OnDisable()
{
    isPointerDown_ = false;
    isPointerInside_ = false;
}

// ---- Button ----

void Button::Press()
{
    if (!IsInteractable()) return;
    onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::OnSubmit(BaseEventData& data)
{
    // Marked as used even when Press then does nothing because the button is not interactable.
    data.Use();
    Press();
}

// ---- Toggle and its group ----

void Toggle::SetIsOn(bool value) { Apply(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Apply(value, false); }

void Toggle::Flip()
{
    if (!IsInteractable()) return;
    SetIsOn(!isOn_);
}

void Toggle::OnPointerClick(PointerEventData&) { Flip(); }

void Toggle::OnSubmit(BaseEventData& data)
{
    data.Use();
    Flip();
}

void Toggle::Apply(bool value, bool notify)
{
    // In an active group that does not allow switching off, the last one on stays on.
    const bool groupHolds = group && group->enabled() && group->gameObject().activeInHierarchy() &&
                            gameObject().activeInHierarchy();
    if (!value && isOn_ && groupHolds && !group->allowSwitchOff) {
        // Refused only when this is the sole registered toggle that is on; it returns before any
        // state, picture or event changes.
        const std::vector<Toggle*> on = group->ActiveToggles();
        if (on.size() == 1 && on.front() == this) return;
    }
    if (value == isOn_) return;
    isOn_ = value;
    if (graphic) graphic->SetActive(isOn_);
    // The new state is set before the group is told, and the group switches the others off before
    // this toggle's own event, so its listeners find them already off. Without notify the others
    // go off silently too.
    if (group && isOn_ && groupHolds) group->NotifyToggleOn(*this, notify);
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::SetGroup(ToggleGroup* newGroup)
{
    if (group) group->Unregister(*this);
    group = newGroup;
    // An inactive or disabled toggle is only given the group here; OnEnable registers it later.
    if (newGroup && enabled() && gameObject().activeInHierarchy()) newGroup->Register(*this);
    // A toggle that is already on takes over: the others that are on in the new group go off, with
    // their events.
    if (newGroup && isOn_) newGroup->NotifyToggleOn(*this, true);
}

void Toggle::OnEnable()
{
    if (group) group->Register(*this);
    if (graphic) graphic->SetActive(isOn_);
}

void Toggle::OnDisable()
{
    Selectable::OnDisable();
    if (group) group->Unregister(*this);
}

void ToggleGroup::Register(Toggle& toggle)
{
    // SetGroup and OnEnable can both register the same toggle, so a second call leaves the list as
    // it is.
    for (auto& t : toggles_) {
        if (t.get() == &toggle) return;
    }
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle)
{
    // Entries whose toggle is gone are dropped on the way.
    std::erase_if(toggles_, [&](const engine::Ref<Toggle>& t) { return !t || t.get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback)
{
    // Walks a copy, because a listener may enable, disable or regroup toggles and so change
    // toggles_ during the loop.
    for (auto& t : std::vector(toggles_)) {
        if (!t || t.get() == &toggle || !t->isOn()) continue;
        // Straight to the state: the group itself switches the others off.
        t->isOn_ = false;
        if (t->graphic) t->graphic->SetActive(false);
        if (sendCallback) t->onValueChanged.Invoke(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const
{
    std::vector<Toggle*> on;
    for (const auto& t : toggles_) {
        if (t && t->isOn()) on.push_back(t.get());
    }
    return on;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback)
{
    const bool allowed = allowSwitchOff;
    // Apply would otherwise refuse to switch off the last toggle; the group's own setting is put
    // back after the loop.
    allowSwitchOff = true;
    for (auto& t : std::vector(toggles_)) {
        if (!t) continue;
        if (sendCallback) {
            t->SetIsOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
    allowSwitchOff = allowed;
}

} // namespace ui
