/*
 * Holds the edited text as UTF-8 while the caret and the limit count code points, so each edit
 * converts the caret to a byte offset before cutting the string. Text set from code and text typed
 * at the caret both pass through Apply, which filters and shortens it; the two deletions write the
 * text directly, as removing a character needs no such check. Changes that are to be announced go
 * through Notify's queue. Focus opens and closes an edit, and LateUpdate carries over what the
 * on-screen keyboard holds, then refreshes the shown text and the placeholder.
 */
#include "platform/ui/InputField.h"

#include "platform/ui/TouchKeyboard.h"
#include "platform/ui/Utf8.h"

#include <algorithm>

namespace ui {

namespace {

// The position is the place the character would take among those already accepted, not its place
// in the raw input. A minus therefore passes only as the first character, and only once.
bool Accepts(InputField::ContentType type, char32_t c, std::size_t position, bool hasMinus)
{
    if (c < 0x20 || c == 0x7F) return false; // one line: no control characters
    switch (type) {
    case InputField::ContentType::Standard:
    case InputField::ContentType::Password: return true;
    case InputField::ContentType::IntegerNumber: return (c >= '0' && c <= '9') || (c == '-' && position == 0 && !hasMinus);
    case InputField::ContentType::Pin: return c >= '0' && c <= '9';
    case InputField::ContentType::Alphanumeric:
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    return true;
}

} // namespace

// Filters first and shortens afterwards, so refused characters use up none of the limit. For an
// integer field "x-5" becomes "-5": the x is dropped, which leaves the minus at position 0. "12-3"
// becomes "123".
std::string InputField::Validate(std::string_view value, std::size_t keep) const
{
    std::vector<char32_t> accepted;
    for (char32_t c : utf8::Decode(value)) {
        const bool hasMinus = !accepted.empty() && accepted.front() == '-';
        if (Accepts(contentType, c, accepted.size(), hasMinus)) accepted.push_back(c);
    }
    if (accepted.size() > keep) accepted.resize(keep);
    return utf8::Encode(accepted);
}

void InputField::SetText(const std::string& value) { Apply(value, true); }
void InputField::SetTextWithoutNotify(const std::string& value) { Apply(value, false); }

void InputField::Apply(std::string value, bool notify)
{
    const std::size_t limit = characterLimit > 0 ? static_cast<std::size_t>(characterLimit) : std::string::npos;
    value = Validate(value, limit);
    // The caret is pulled back even when the text turns out unchanged; it never moves forward
    // here, so callers that want it further on set it themselves.
    caret_ = std::min(caret_, static_cast<int>(utf8::Length(value)));
    if (value == text_) return;
    // Stored before listeners are told, so a listener that reads text() finds the value it is
    // being given.
    text_ = std::move(value);
    if (notify) Notify();
}

// A listener that sets the text comes back in here, adds its value to the queue and returns; the
// outer loop then tells it in a round of its own. If "ab" is typed and a listener puts back "a",
// all listeners get "ab" before the first gets "a".
void InputField::Notify()
{
    pendingNotifications_.push_back(text_);
    if (notifying_) return; // told once the change being told is done
    notifying_ = true;
    while (!pendingNotifications_.empty()) {
        // Copied and removed before the call, because listeners may add to the vector and move its
        // elements.
        const std::string value = pendingNotifications_.front();
        pendingNotifications_.erase(pendingNotifications_.begin());
        onValueChanged.Invoke(value);
    }
    notifying_ = false;
}

// Stars are counted by code point, so a caret position means the same place in the shown text as
// in the real one: "pé" is three bytes but two stars.
std::string InputField::DisplayText() const
{
    if (contentType == ContentType::Password || contentType == ContentType::Pin) {
        return std::string(utf8::Length(text_), '*');
    }
    return text_;
}

bool InputField::CanEdit() const { return focused_ && IsInteractable() && !readOnly; }

// The early return while focused keeps textAtFocus_ as it was when the edit began, which a
// cancelled on-screen keyboard needs. A read-only field can take focus too; CanEdit is what
// refuses its edits.
void InputField::ActivateInputField()
{
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    textAtFocus_ = text_;
    caret_ = static_cast<int>(utf8::Length(text_));
    onSelect.Invoke(text_);
}

void InputField::DeactivateInputField()
{
    if (!focused_) return;
    // Cleared before anything is called, so a listener that ends the edit again returns at once
    // and the end is told a single time.
    focused_ = false;
    if (keyboard_ && keyboard_->active()) keyboard_->Done();
    keyboard_.reset();
    // One copy serves both events, so they report the same value even if an onEndEdit listener
    // changes the text.
    const std::string value = text_;
    onEndEdit.Invoke(value);
    onDeselect.Invoke(value);
}

void InputField::SetCaretPosition(int position)
{
    caret_ = std::clamp(position, 0, static_cast<int>(utf8::Length(text_)));
}

void InputField::MoveCaret(int characters) { SetCaretPosition(caret_ + characters); }
void InputField::MoveCaretToEnd() { SetCaretPosition(static_cast<int>(utf8::Length(text_))); }

void InputField::Insert(std::string_view typed)
{
    if (!CanEdit()) return;
    const std::size_t length = utf8::Length(text_);
    // With a limit of 5 and 3 characters present there is room for 2, so typing "abc" adds "ab".
    // The floor at 0 covers a text already longer than a limit lowered later.
    const std::size_t room =
        characterLimit > 0 ? static_cast<std::size_t>(std::max(0, characterLimit - static_cast<int>(length))) : std::string::npos;
    // Only what the field accepts, checked as it would stand at the caret.
    const std::size_t at = utf8::ByteOffset(text_, static_cast<std::size_t>(caret_));
    std::string before = text_.substr(0, at);
    std::string added;
    for (char32_t c : utf8::Decode(typed)) {
        const std::size_t position = utf8::Length(before) + utf8::Length(added);
        const bool hasMinus = text_.find('-') != std::string::npos || added.find('-') != std::string::npos;
        if (!Accepts(contentType, c, position, hasMinus)) continue;
        if (utf8::Length(added) >= room) break;
        added += utf8::Encode(c);
    }
    if (added.empty()) return;
    const int newCaret = caret_ + static_cast<int>(utf8::Length(added));
    std::string value = before + added + text_.substr(at);
    // Apply checks the joined text again, since an insertion can change what is valid after it:
    // "3" typed before "-5" gives "3-5", and the minus, no longer first, is dropped to leave "35".
    // Telling listeners waits until the caret has moved past the typed characters.
    Apply(std::move(value), false);
    caret_ = std::min(newCaret, static_cast<int>(utf8::Length(text_)));
    Notify();
}

void InputField::Backspace()
{
    if (!CanEdit() || caret_ == 0) return;
    // Both ends of the character before the caret, in bytes. In "aé" with the caret at 2 they are
    // 1 and 3, so both bytes of the é go.
    const std::size_t from = utf8::ByteOffset(text_, static_cast<std::size_t>(caret_ - 1));
    const std::size_t to = utf8::ByteOffset(text_, static_cast<std::size_t>(caret_));
    const std::string value = text_.substr(0, from) + text_.substr(to);
    // Moved before Notify, so listeners see the caret that belongs to the shorter text.
    --caret_;
    text_ = value;
    Notify();
}

void InputField::DeleteForward()
{
    // The caret stays where it is, so the one condition is that a character follows it; this also
    // keeps caret_ + 1 within the text.
    if (!CanEdit() || caret_ >= static_cast<int>(utf8::Length(text_))) return;
    const std::size_t from = utf8::ByteOffset(text_, static_cast<std::size_t>(caret_));
    const std::size_t to = utf8::ByteOffset(text_, static_cast<std::size_t>(caret_ + 1));
    text_ = text_.substr(0, from) + text_.substr(to);
    Notify();
}

void InputField::OpenTouchKeyboard()
{
    if (!IsInteractable() || readOnly) return;
    // Focus comes first because it records the text that Cancel restores.
    if (!focused_) ActivateInputField();
    const bool numbers = contentType == ContentType::IntegerNumber || contentType == ContentType::Pin;
    const bool secure = contentType == ContentType::Password || contentType == ContentType::Pin;
    keyboard_ = TouchKeyboard::Open(text_, numbers ? TouchKeyboard::Layout::NumberPad : TouchKeyboard::Layout::Default,
                                    secure, characterLimit);
    // The starting text counts as seen, so LateUpdate doesn't take it for typing.
    keyboardSeen_ = keyboard_->text();
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnSubmit(BaseEventData& data)
{
    data.Use();
    if (focused_) {
        DeactivateInputField();
    } else {
        ActivateInputField();
    }
}

// Cancelling here keeps what was typed; textAtFocus_ is put back only when the on-screen keyboard
// is cancelled.
void InputField::OnCancel(BaseEventData& data)
{
    if (!focused_) return;
    data.Use();
    DeactivateInputField();
}

void InputField::OnDeselect(BaseEventData& data)
{
    Selectable::OnDeselect(data);
    // The on-screen keyboard takes the selection while the field is being typed into.
    if (keyboard_ && keyboard_->active()) return;
    DeactivateInputField();
}

// Typed text is taken over before the keyboard's state is looked at, so letters typed in the same
// frame as Done still arrive. The comparison is with the keyboard's own last text, not the
// field's, so a character the field refuses isn't applied again each frame.
void InputField::LateUpdate()
{
    if (keyboard_) {
        // What is typed on the on-screen keyboard goes into the field as it is typed.
        if (keyboard_->text() != keyboardSeen_) {
            keyboardSeen_ = keyboard_->text();
            SetText(keyboardSeen_);
            MoveCaretToEnd();
        }
        if (keyboard_->status() == TouchKeyboard::Status::Canceled) {
            // Let go before the old text is restored and the edit ended, so DeactivateInputField
            // has no keyboard left to finish with Done.
            keyboard_.reset();
            SetText(textAtFocus_);
            DeactivateInputField();
        } else if (!keyboard_->active()) {
            keyboard_.reset();
            DeactivateInputField();
        }
    }
    if (textComponent) {
        // Typed markup has to show as plain characters.
        textComponent->richText = false;
        textComponent->text = DisplayText();
    }
    if (placeholder) placeholder->gameObject().SetActive(text_.empty());
}

} // namespace ui
