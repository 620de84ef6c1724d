/*
 * Acts on widgets by path through the event system, using one pointer id of its own. Actions on a
 * widget go through Reach, except Release: it either explains a refusal or gives the selectable
 * and its screen centre, where the action then presses, drags or sets the focus. No state is kept
 * here; a held press lives in the event system, so Press must come before SlideTo or ReleaseHere,
 * which look the pointer up again. The queries at the end only read, and do not ask whether a
 * pointer could reach the widget.
 */
#include "platform/ui/TestDriver.h"

#include "platform/ui/EventSystem.h"

#include <fmt/format.h>

#include <cmath>

namespace ui::TestDriver {

namespace {

// A pointer of the driver's own, never one a device is using.
constexpr int DriverPointer = -2;

// Walks up the parents from the object, itself included, so a hit on a button's label counts as a
// hit on the button.
bool IsSelfOrBelow(const engine::GameObject& object, const engine::GameObject& ancestor)
{
    for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
        if (&t->gameObject() == &ancestor) return true;
    }
    return false;
}

// When Reach returns, either the refusal is non-empty or the selectable is set, so callers test
// the refusal and then use the selectable without a null check. The centre may be filled in on a
// refusal too.
struct Reached {
    Selectable* selectable = nullptr;
    engine::Vector2 centre;
    std::string refusal;
};

// The selectable at the path that a player could reach now, and its centre on the screen.
Reached Reach(std::string_view path, std::string_view verb)
{
    Reached r;
    engine::GameObject* object = FindByPath(path);
    if (!object) {
        r.refusal = fmt::format("cannot {} '{}': no such widget", verb, path);
        return r;
    }
    // An object can be active and still unseen: an alpha of zero from its groups counts as hidden
    // as well.
    if (!object->activeInHierarchy() || GroupStateAt(*object).alpha <= 0.0f) {
        r.refusal = fmt::format("cannot {} '{}': it is hidden", verb, path);
        return r;
    }
    auto* selectable = object->GetComponent<Selectable>();
    if (!selectable) {
        r.refusal = fmt::format("cannot {} '{}': it is not a button, toggle, slider or field", verb, path);
        return r;
    }
    if (!selectable->IsInteractable()) {
        r.refusal = fmt::format("cannot {} '{}': it is disabled", verb, path);
        return r;
    }
    auto* rect = object->GetComponent<RectTransform>();
    if (!rect) {
        r.refusal = fmt::format("cannot {} '{}': it has no rectangle", verb, path);
        return r;
    }
    // Layouts are brought up to date before the centre is taken; otherwise a widget just added or
    // resized would be pressed where it used to be.
    RebuildLayouts();
    r.centre = rect->LocalToScreen().Apply(rect->rect().center());
    Graphic* hit = RaycastTopmost(r.centre);
    if (!hit) {
        r.refusal = fmt::format("cannot {} '{}': nothing there takes the pointer", verb, path);
        return r;
    }
    // The topmost graphic at the centre has to belong to the widget. A panel lying over it, or a
    // sibling, makes the action fail just as a player's press would miss.
    if (!IsSelfOrBelow(hit->gameObject(), *object)) {
        r.refusal = fmt::format("cannot {} '{}': it is covered by '{}'", verb, path, PathOf(hit->gameObject()));
        return r;
    }
    r.selectable = selectable;
    return r;
}

// Presses, moves in steps and releases the driver's pointer.
void DragPointer(engine::Vector2 from, engine::Vector2 to)
{
    // Does nothing without an event system, so callers check for one first and report it. The
    // moves go by eighths: from x 0 to 80 they land on 10, 20 and so on up to 80, so the last move
    // is already at the place of the release.
    EventSystem* events = EventSystem::current();
    if (!events) return;
    events->PointerPress(DriverPointer, from);
    constexpr int Steps = 8;
    for (int i = 1; i <= Steps; ++i) {
        events->PointerMove(DriverPointer, from + (to - from) * (static_cast<float>(i) / Steps));
    }
    events->PointerRelease(DriverPointer, to);
}

// The shared wording for actions that, unlike Click, have no way to work without an event system.
std::string NoEventSystem(std::string_view verb, std::string_view path)
{
    return fmt::format("cannot {} '{}': there is no event system", verb, path);
}

} // namespace

std::string Click(std::string_view path)
{
    Reached r = Reach(path, "click");
    if (!r.refusal.empty()) return r.refusal;
    if (EventSystem* events = EventSystem::current()) {
        events->PointerPress(DriverPointer, r.centre);
        events->PointerRelease(DriverPointer, r.centre);
        return {};
    }
    // Without an event system the widget's own handlers take the press.
    PointerEventData data;
    // Press and current position are the same point, so a handler that compares them sees no
    // movement.
    data.position = data.pressPosition = r.centre;
    // The handlers run on the selectable's own object, not on the child graphic that Reach may
    // have hit, and in the order of a real click: down, up, click.
    engine::GameObject* target = &r.selectable->gameObject();
    events::Execute<IPointerDownHandler>(target, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
    events::Execute<IPointerUpHandler>(target, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
    events::Execute<IPointerClickHandler>(target, [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
    return {};
}

// Leaves the pointer down in the event system when it returns. A later Release, ReleaseHere or
// SlideTo finds it there by the same pointer id.
std::string Press(std::string_view path)
{
    Reached r = Reach(path, "press");
    if (!r.refusal.empty()) return r.refusal;
    EventSystem* events = EventSystem::current();
    if (!events) return NoEventSystem("press", path);
    events->PointerPress(DriverPointer, r.centre);
    return {};
}

// Does not go through Reach, so a widget that was hidden, disabled or covered during the press
// cannot keep the pointer held down.
void Release(std::string_view path)
{
    EventSystem* events = EventSystem::current();
    if (!events) return;
    engine::GameObject* object = FindByPath(path);
    auto* rect = object ? object->GetComponent<RectTransform>() : nullptr;
    if (!rect) {
        // Gone meanwhile: the pointer lets go where nothing is.
        events->PointerRelease(DriverPointer, {-1.0f, -1.0f});
        return;
    }
    RebuildLayouts();
    events->PointerRelease(DriverPointer, rect->LocalToScreen().Apply(rect->rect().center()));
}

std::string SlideTo(std::string_view path)
{
    EventSystem* events = EventSystem::current();
    if (!events) return NoEventSystem("slide onto", path);
    const PointerEventData* pointer = events->Pointer(DriverPointer);
    // Asked before Reach, so a missing press is reported as such even when the widget could not be
    // reached either.
    if (!pointer || !pointer->pressed) return fmt::format("cannot slide onto '{}': nothing is pressed", path);
    Reached r = Reach(path, "slide onto");
    if (!r.refusal.empty()) return r.refusal;
    // Copied before the first move, so that each step is measured from the same start whatever the
    // moves do to the pointer's data.
    const engine::Vector2 from = pointer->position;
    constexpr int Steps = 8;
    for (int i = 1; i <= Steps; ++i) {
        events->PointerMove(DriverPointer, from + (r.centre - from) * (static_cast<float>(i) / Steps));
    }
    return {};
}

std::string ReleaseHere()
{
    EventSystem* events = EventSystem::current();
    if (!events) return "cannot let go: there is no event system";
    const PointerEventData* pointer = events->Pointer(DriverPointer);
    if (!pointer || !pointer->pressed) return "cannot let go: nothing is pressed";
    events->PointerRelease(DriverPointer, pointer->position);
    return {};
}

// Holds focus to the same conditions as a press: a widget covered at its centre is refused, though
// selecting it needs no pointer.
std::string Select(std::string_view path)
{
    Reached r = Reach(path, "select");
    if (!r.refusal.empty()) return r.refusal;
    EventSystem* events = EventSystem::current();
    if (!events) return NoEventSystem("select", path);
    events->SetSelectedGameObject(&r.selectable->gameObject());
    return {};
}

std::string Type(std::string_view path, std::string_view text)
{
    Reached r = Reach(path, "type into");
    if (!r.refusal.empty()) return r.refusal;
    // Reach accepts any selectable, so the kind is checked here; a button at the path passes Reach
    // and is refused at this point.
    auto* field = dynamic_cast<InputField*>(r.selectable);
    if (!field) return fmt::format("cannot type into '{}': it is not a text field", path);
    EventSystem* events = EventSystem::current();
    if (!events) return NoEventSystem("type into", path);
    // Selection, activation and the caret come before the first Insert, so the text is added after
    // what the field already holds.
    events->SetSelectedGameObject(&field->gameObject());
    field->ActivateInputField();
    field->MoveCaretToEnd();
    // One character at a time, as keys are pressed.
    std::string_view rest = text;
    while (!rest.empty()) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are taken along with its first
        // byte: "é" is two bytes but goes in with one Insert, never as half a character.
        std::size_t length = 1;
        while (length < rest.size() && (static_cast<unsigned char>(rest[length]) & 0xC0) == 0x80) ++length;
        field->Insert(rest.substr(0, length));
        rest.remove_prefix(length);
    }
    return {};
}

std::string Clear(std::string_view path)
{
    Reached r = Reach(path, "clear");
    if (!r.refusal.empty()) return r.refusal;
    auto* field = dynamic_cast<InputField*>(r.selectable);
    if (!field) return fmt::format("cannot clear '{}': it is not a text field", path);
    EventSystem* events = EventSystem::current();
    if (!events) return NoEventSystem("clear", path);
    events->SetSelectedGameObject(&field->gameObject());
    field->ActivateInputField();
    field->MoveCaretToEnd();
    // A field that refuses an edit (read-only, or one whose listener puts the text back) ends it.
    for (std::size_t before = field->text().size() + 1; !field->text().empty() && field->text().size() < before;) {
        // The limit starts one above the current size so that the first pass runs; after that each
        // Backspace must have made the text shorter, or the loop ends with text still in the
        // field.
        before = field->text().size();
        field->Backspace();
    }
    return {};
}

std::string Drag(std::string_view path, engine::Vector2 by)
{
    Reached r = Reach(path, "drag");
    if (!r.refusal.empty()) return r.refusal;
    if (!EventSystem::current()) return NoEventSystem("drag", path);
    // Not null here, because Reach refuses an object without a rectangle.
    const RectTransform* rect = r.selectable->GetComponent<RectTransform>();
    // The distance is in the widget's local units and is mapped as a vector, not as a point: on a
    // canvas drawn at twice its size, 10 units become 20 pixels.
    DragPointer(r.centre, r.centre + rect->LocalToScreen().ApplyVector(by));
    return {};
}

std::string SetSlider(std::string_view path, float value)
{
    engine::GameObject* object = FindByPath(path);
    Slider* slider = object ? object->GetComponent<Slider>() : nullptr;
    // Only an object that exists is refused here; a missing one falls through to Reach, which
    // refuses it as well. Past that call the slider is therefore not null.
    if (object && !slider) return fmt::format("cannot move '{}': it is not a slider", path);
    Reached r = Reach(path, "move");
    if (!r.refusal.empty()) return r.refusal;
    if (!EventSystem::current()) return NoEventSystem("move", path);
    const float range = slider->maxValue - slider->minValue;
    // The value as a share of the range: 3 on a slider from 0 to 10 gives 0.3. A range of zero
    // would divide by zero, so it counts as the start of the track and accepts any value.
    float n = range == 0.0f ? 0.0f : (value - slider->minValue) / range;
    if (n < 0.0f || n > 1.0f) {
        return fmt::format("cannot move '{}' to {}: it runs from {} to {}", path, value, slider->minValue, slider->maxValue);
    }
    const bool reversed = slider->direction == Slider::Direction::RightToLeft || slider->direction == Slider::Direction::TopToBottom;
    // The rectangle is measured from its left and bottom edges, while a reversed slider starts at
    // the other end: 0.3 becomes 0.7, which on a track from -100 with width 200 is x = 40.
    if (reversed) n = 1.0f - n;
    const bool horizontal = slider->direction == Slider::Direction::LeftToRight || slider->direction == Slider::Direction::RightToLeft;
    // Along the track the handle moves on.
    const RectTransform* track = slider->handleRect && slider->handleRect->ParentRect() ? slider->handleRect->ParentRect()
                                                                                      : slider->GetComponent<RectTransform>();
    const engine::Rect t = track->rect();
    const engine::Vector2 localTarget = horizontal ? engine::Vector2{t.x + t.width * n, t.center().y}
                                                   : engine::Vector2{t.center().x, t.y + t.height * n};
    // Local to the track, so the track's own transform takes it to the screen; the widget's
    // rectangle may differ from the track's.
    const engine::Vector2 target = track->LocalToScreen().Apply(localTarget);
    DragPointer(r.centre, target);
    return {};
}

std::string Navigate(MoveDirection direction)
{
    EventSystem* events = EventSystem::current();
    if (!events) return "cannot navigate: there is no event system";
    events->Navigate(direction);
    return {};
}

// Without an event system this and Cancel do nothing and report nothing, unlike Navigate.
void Submit()
{
    if (EventSystem* events = EventSystem::current()) events->Submit();
}

void Cancel()
{
    if (EventSystem* events = EventSystem::current()) events->Cancel();
}

std::optional<std::string> ReadText(std::string_view path)
{
    engine::GameObject* object = FindByPath(path);
    if (!object) return std::nullopt;
    // The field's own text is asked for before any Text, since a field may have Texts below it
    // that show something else.
    if (auto* field = object->GetComponent<InputField>()) return field->text();
    if (auto* text = object->GetComponent<Text>()) return text->text;
    if (auto* text = object->GetComponentInChildren<Text>(true)) return text->text;
    return std::nullopt;
}

bool IsShown(std::string_view path)
{
    engine::GameObject* object = FindByPath(path);
    return object && object->activeInHierarchy() && GroupStateAt(*object).alpha > 0.0f;
}

// An empty result also covers the case of no event system.
std::string SelectedPath()
{
    EventSystem* events = EventSystem::current();
    engine::GameObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    return selected ? PathOf(*selected) : std::string();
}

// True does not promise that Click will work: a hidden or covered widget can still be
// interactable.
std::optional<bool> IsInteractable(std::string_view path)
{
    engine::GameObject* object = FindByPath(path);
    const Selectable* selectable = object ? object->GetComponent<Selectable>() : nullptr;
    if (!selectable) return std::nullopt;
    return selectable->IsInteractable();
}

std::optional<float> SliderValue(std::string_view path)
{
    engine::GameObject* object = FindByPath(path);
    const Slider* slider = object ? object->GetComponent<Slider>() : nullptr;
    if (!slider) return std::nullopt;
    return slider->value();
}

} // namespace ui::TestDriver
