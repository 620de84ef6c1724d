/*
 * Runs on-screen keyboard sessions and remembers the latest one through a weak pointer, so the
 * holders of the pointer from Open decide how long it lives. Text is sanitised and cut to the
 * limit on its way in, and it changes only while the status is Visible. The first Close settles
 * the status; later edits and closes do nothing.
 */
#include "platform/ui/TouchKeyboard.h"

#include "platform/engine/Engine.h"
#include "platform/ui/Utf8.h"

namespace ui {

namespace {

struct KeyboardState {
    std::weak_ptr<TouchKeyboard> shown;
    TouchKeyboard::Presenter presenter;
};

KeyboardState& State()
{
    // The initialiser runs once, so the reset handler is added once, on first use of the state.
    static KeyboardState state = [] {
        // A reset (a new test world) closes whatever was open; the presenter is wiring and stays.
        engine::Engine::onReset().Add([] {
            if (auto open = State().shown.lock()) open->Cancel();
            State().shown.reset();
        });
        return KeyboardState{};
    }();
    return state;
}

std::string Limited(std::string text, int characterLimit)
{
    text = utf8::Sanitize(text);
    if (characterLimit > 0) text = utf8::Prefix(text, static_cast<std::size_t>(characterLimit));
    return text;
}

} // namespace

TouchKeyboard::TouchKeyboard(std::string text, Layout layout, bool secure, int characterLimit)
    : text_(Limited(std::move(text), characterLimit)), layout_(layout), secure_(secure), characterLimit_(characterLimit)
{
}

std::shared_ptr<TouchKeyboard> TouchKeyboard::Open(std::string text, Layout layout, bool secure, int characterLimit)
{
    KeyboardState& state = State();
    if (auto previous = state.shown.lock()) previous->Close(Status::LostFocus);
    auto keyboard = std::make_shared<TouchKeyboard>(std::move(text), layout, secure, characterLimit);
    state.shown = keyboard;
    // Called after shown is set, so a presenter that asks Shown() finds this keyboard.
    if (state.presenter) state.presenter(keyboard);
    return keyboard;
}

std::shared_ptr<TouchKeyboard> TouchKeyboard::Shown()
{
    auto keyboard = State().shown.lock();
    return keyboard && keyboard->active() ? keyboard : nullptr;
}

void TouchKeyboard::SetPresenter(Presenter presenter) { State().presenter = std::move(presenter); }

void TouchKeyboard::SetText(std::string text)
{
    if (active()) text_ = Limited(std::move(text), characterLimit_);
}

void TouchKeyboard::Type(std::string_view typed)
{
    if (!active()) return;
    std::string clean = utf8::Sanitize(typed);
    // Typed text alone is filtered here: "a1b2" adds "12" on a number pad.
    if (layout_ == Layout::NumberPad) std::erase_if(clean, [](char c) { return c < '0' || c > '9'; });
    SetText(text_ + clean);
}

void TouchKeyboard::Backspace()
{
    if (!active()) return;
    const std::size_t length = utf8::Length(text_);
    // Cuts a whole character, so "Zoë" becomes "Zo" although ë takes two bytes.
    if (length > 0) text_ = utf8::Prefix(text_, length - 1);
}

void TouchKeyboard::Close(Status status)
{
    if (!active()) return;
    status_ = status;
}

} // namespace ui
