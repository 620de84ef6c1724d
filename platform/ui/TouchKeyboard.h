#pragma once

// The on-screen keyboard, opened with a text and a layout, for players without a physical one
// (a game controller on the couch, a touch screen). In a window the presenter shows it as a
// modal overlay of keys (KeyboardOverlay.h); without one it is a fake that nobody sees, which
// scripts type into and close (the script driver's keyboard actions).
//
//     auto keyboard = ui::TouchKeyboard::Open(currentName, ui::TouchKeyboard::Layout::Default);
//     ... each frame: keyboard->text(); keyboard->status() == Status::Done ...

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ui {

class TouchKeyboard {
public:
    enum class Layout { Default, NumberPad, Email };
    enum class Status { Visible, Done, Canceled, LostFocus };
    using Presenter = std::function<void(const std::shared_ptr<TouchKeyboard>&)>;

    // Opens a keyboard (the one open before loses the focus) and hands it to the presenter.
    static std::shared_ptr<TouchKeyboard> Open(std::string text, Layout layout = Layout::Default, bool secure = false,
                                               int characterLimit = 0);
    // The keyboard that is open, if any.
    static std::shared_ptr<TouchKeyboard> Shown();
    static bool visible() { return Shown() != nullptr; }
    static void SetPresenter(Presenter presenter);

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    Status status() const { return status_; }
    bool active() const { return status_ == Status::Visible; }
    Layout layout() const { return layout_; }
    bool secure() const { return secure_; }
    int characterLimit() const { return characterLimit_; }

    // What the player does on it.
    void Type(std::string_view typed);
    void Backspace();
    void Done() { Close(Status::Done); }
    void Cancel() { Close(Status::Canceled); }

    TouchKeyboard(std::string text, Layout layout, bool secure, int characterLimit);

private:
    void Close(Status status);

    std::string text_;
    Layout layout_;
    bool secure_;
    int characterLimit_;
    Status status_ = Status::Visible;
};

} // namespace ui
