/*
 * Turns each frame's raw input into calls on the current event system, the focused text field or
 * the on-screen keyboard. Pointers are handled first, then text editing, and navigation runs only
 * if editing hasn't claimed the keys. Held keys, pad buttons and stick directions share one timing
 * rule, Repeats, whose two maps remember per input when it went down and when it last acted.
 */
#include "platform/ui/InputModule.h"

#include "platform/input/InputSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TouchKeyboard.h"

#include <cmath>

namespace ui {

namespace {

// Ids of the inputs that repeat or are pressed once.
enum Held : int {
    // These are the keys of the two timing maps. The left arrow has one id for moving the caret
    // and another for navigation, so each use keeps its own timing.
    NavLeft, NavRight, NavUp, NavDown, KeyBackspace, KeyDelete, KeyLeft, KeyRight, PadSubmit, PadCancel,
};

bool PadHeld(const input::InputSystem& in, input::Button button)
{
    for (const input::Joystick& pad : in.joysticks()) {
        if (pad.GetButton(button)) return true;
    }
    return false;
}

// The value furthest from the centre wins with its sign kept: -0.7 on one pad beats 0.4 on
// another. Without a pad the result is 0.
float PadAxis(const input::InputSystem& in, input::Axis axis)
{
    float strongest = 0.0f;
    for (const input::Joystick& pad : in.joysticks()) {
        const float value = pad.GetAxis(axis);
        if (std::abs(value) > std::abs(strongest)) strongest = value;
    }
    return strongest;
}

bool KeyDown(const input::InputSystem& in, input::Key key) { return in.keyboard.GetKeyDown(key); }

// Held, or tapped so quickly that it went down and up within one frame.
bool KeyHeld(const input::InputSystem& in, input::Key key) { return in.keyboard.GetKey(key) || in.keyboard.GetKeyDown(key); }

} // namespace

// With the default values a press at 0 s acts at once, then again in the first frame at or after
// 0.45 s, and from there at least 0.125 s (1 / 8) apart. Only a call with held false forgets the
// press, which lets the next one act immediately.
bool InputModule::Repeats(int input, bool held, float now)
{
    if (!held) {
        heldSince_.erase(input);
        lastAction_.erase(input);
        return false;
    }
    auto since = heldSince_.find(input);
    if (since == heldSince_.end()) {
        heldSince_[input] = now;
        lastAction_[input] = now;
        return true;
    }
    if (now - since->second < repeatDelay) return false;
    if (now - lastAction_[input] < 1.0f / actionsPerSecond) return false;
    // Counted from the frame that really acted, so a slow frame delays later repeats instead of
    // causing a burst to catch up.
    lastAction_[input] = now;
    return true;
}

// The steps below use the current event system without checking it, so they rely on this test.
// Pointers go first so that the keys act on the selection and focus they leave behind.
void InputModule::Update()
{
    if (!EventSystem::current()) return;
    Pointers();
    const bool keysTaken = EditText();
    if (!keysTaken) Navigation();
}

void InputModule::Pointers()
{
    EventSystem& events = *EventSystem::current();
    const input::InputSystem& in = input::InputSystem::Current();
    bool mouseDown = false;
    for (const input::Touch& touch : in.touches()) {
        // Read before the switch, so it tells whether this finger was already pressed when the
        // frame began.
        const PointerEventData* state = events.Pointer(touch.fingerId);
        const bool pressed = state && state->pressed;
        switch (touch.phase) {
        case input::TouchPhase::Began:
            events.PointerPress(touch.fingerId, touch.position);
            break;
        case input::TouchPhase::Moved:
        case input::TouchPhase::Stationary:
            // A finger first met in mid-touch has had no press yet; it gets one here, so that
            // later moves and the release belong to a press.
            if (!pressed) {
                events.PointerPress(touch.fingerId, touch.position);
            } else if (touch.phase == input::TouchPhase::Moved) {
                events.PointerMove(touch.fingerId, touch.position);
            }
            break;
        case input::TouchPhase::Ended:
        case input::TouchPhase::Canceled:
            // A tap shorter than a frame still presses before it releases.
            if (!pressed) events.PointerPress(touch.fingerId, touch.position);
            events.PointerRelease(touch.fingerId, touch.position);
            break;
        }
        // The mouse hovers as pointer 0, the same id as finger 0, so hovering is held back while
        // that finger is down. In the frame it lifts, hovering is allowed again.
        if (touch.fingerId == 0 && touch.phase != input::TouchPhase::Ended && touch.phase != input::TouchPhase::Canceled) {
            mouseDown = true;
        }
    }
    const std::optional<engine::Vector2> mouse = in.mousePosition();
    if (mouse && !mouseDown) events.PointerHover(0, *mouse);
    if (in.mouseScrollDelta() != engine::Vector2::zero) {
        // Without a mouse position the wheel scrolls whatever is at the middle of the screen.
        events.Scroll(mouse.value_or(ScreenSize() / 2.0f), in.mouseScrollDelta());
    }
}

// True means a focused field had the keys and Navigation is skipped this frame. Otherwise the
// Return that ends an edit would also submit the field and focus it again, and the arrows would
// move the selection along with the caret.
bool InputModule::EditText()
{
    EventSystem& events = *EventSystem::current();
    const input::InputSystem& in = input::InputSystem::Current();
    const float now = engine::Time::unscaledTime();
    const bool returnDown = KeyDown(in, SDL_SCANCODE_RETURN) || KeyDown(in, SDL_SCANCODE_KP_ENTER);

    // The on-screen keyboard takes the physical keys while it is open.
    if (std::shared_ptr<TouchKeyboard> keyboard = TouchKeyboard::Shown()) {
        if (!in.inputString().empty()) keyboard->Type(in.inputString());
        if (Repeats(KeyBackspace, KeyHeld(in, SDL_SCANCODE_BACKSPACE), now)) keyboard->Backspace();
        if (returnDown) keyboard->Done();
        if (KeyDown(in, SDL_SCANCODE_ESCAPE)) keyboard->Cancel();
        // The pad still moves over its keys and presses them.
        return false;
    }

    engine::GameObject* selected = events.currentSelectedGameObject();
    InputField* field = selected ? selected->GetComponent<InputField>() : nullptr;
    // Being selected isn't enough: a field that was only navigated to leaves the arrows to
    // navigation until it is focused.
    if (!field || !field->isFocused()) return false;
    // Typed characters go in before the editing keys are handled, and Return comes after both, so
    // characters arriving in the same frame as Return are still part of the text.
    if (!in.inputString().empty()) field->Insert(in.inputString());
    if (Repeats(KeyBackspace, KeyHeld(in, SDL_SCANCODE_BACKSPACE), now)) field->Backspace();
    if (Repeats(KeyDelete, KeyHeld(in, SDL_SCANCODE_DELETE), now)) field->DeleteForward();
    if (Repeats(KeyLeft, KeyHeld(in, SDL_SCANCODE_LEFT), now)) field->MoveCaret(-1);
    if (Repeats(KeyRight, KeyHeld(in, SDL_SCANCODE_RIGHT), now)) field->MoveCaret(1);
    if (KeyDown(in, SDL_SCANCODE_HOME)) field->MoveCaretToStart();
    if (KeyDown(in, SDL_SCANCODE_END)) field->MoveCaretToEnd();
    if (returnDown) field->DeactivateInputField();
    if (KeyDown(in, SDL_SCANCODE_ESCAPE)) events.Cancel();
    return true;
}

void InputModule::Navigation()
{
    EventSystem& events = *EventSystem::current();
    const input::InputSystem& in = input::InputSystem::Current();
    const float now = engine::Time::unscaledTime();
    // While the on-screen keyboard is shown, Return and Escape belong to it through EditText, so
    // below only the pad may submit or cancel.
    const bool keyboardOpen = TouchKeyboard::Shown() != nullptr;
    const float stickX = PadAxis(in, SDL_CONTROLLER_AXIS_LEFTX);
    // SDL's stick y grows downwards.
    const float stickY = -PadAxis(in, SDL_CONTROLLER_AXIS_LEFTY);
    const auto key = [&](input::Key k) { return KeyHeld(in, k); };
    const auto pad = [&](input::Button b) { return PadHeld(in, b); };
    // The stick must pass half its range to count: -0.6 is left, -0.5 is nothing. A diagonal push
    // can set two directions, and each then moves and repeats by itself.
    const struct {
        Held id;
        MoveDirection direction;
        bool held;
    } directions[] = {
        {NavLeft, MoveDirection::Left, key(SDL_SCANCODE_LEFT) || pad(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || stickX < -0.5f},
        {NavRight, MoveDirection::Right, key(SDL_SCANCODE_RIGHT) || pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || stickX > 0.5f},
        {NavUp, MoveDirection::Up, key(SDL_SCANCODE_UP) || pad(SDL_CONTROLLER_BUTTON_DPAD_UP) || stickY > 0.5f},
        {NavDown, MoveDirection::Down, key(SDL_SCANCODE_DOWN) || pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || stickY < -0.5f},
    };
    // Directions that aren't held are passed on too, since that is how Repeats learns of a
    // release.
    for (const auto& d : directions) {
        if (Repeats(d.id, d.held, now)) events.Navigate(d.direction);
    }
    // Repeats is also true for later repeats, but heldSince_ equals now only in the frame of the
    // press: pressed at 2.0 s, a repeat at 2.5 s still finds 2.0 and submits nothing. The order of
    // the test matters, because reading heldSince_ for a button that is up would insert a 0, and
    // the next press would then be taken for a long hold.
    const bool padSubmit = Repeats(PadSubmit, pad(SDL_CONTROLLER_BUTTON_A), now) && heldSince_[PadSubmit] == now;
    const bool padCancel = Repeats(PadCancel, pad(SDL_CONTROLLER_BUTTON_B), now) && heldSince_[PadCancel] == now;
    if (padSubmit || (!keyboardOpen && (KeyDown(in, SDL_SCANCODE_RETURN) || KeyDown(in, SDL_SCANCODE_KP_ENTER)))) {
        events.Submit();
    }
    if (padCancel || (!keyboardOpen && KeyDown(in, SDL_SCANCODE_ESCAPE))) events.Cancel();
}

} // namespace ui
