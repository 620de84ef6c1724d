#pragma once

#include "platform/ui/Selectable.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

class TouchKeyboard;

// A one-line text entry. A press (or submit) focuses it; then typed characters go in at the
// caret, Backspace and Delete remove one character (a code point of the UTF-8 text, never a
// byte of one), Left, Right, Home and End move the caret, and Return, Escape or leaving the
// field ends the editing. The limit counts characters too.
//
// Change listeners each see every value in order: a listener that sets the text while the
// others are being told of a change (a validation that puts the old name back) has its value
// told to all of them once that change has been told, so nobody misses the typed value or
// sees a stale one last.
class InputField : public Selectable,
                   public IPointerClickHandler,
                   public ISubmitHandler,
                   public ICancelHandler {
public:
    enum class ContentType { Standard, Password, IntegerNumber, Pin, Alphanumeric };

    engine::Ref<Text> textComponent;
    engine::Ref<Text> placeholder;
    int characterLimit = 0; // 0: no limit
    ContentType contentType = ContentType::Standard;
    bool readOnly = false;
    engine::Event<const std::string&> onValueChanged;
    engine::Event<const std::string&> onEndEdit;
    // Focus gained and lost (the toolkit's select and deselect of the field).
    engine::Event<const std::string&> onSelect;
    engine::Event<const std::string&> onDeselect;

    const std::string& text() const { return text_; }
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);
    // What the field shows: the text, or a star per character for a password or a pin.
    std::string DisplayText() const;

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    // In characters from the start.
    int caretPosition() const { return caret_; }
    void SetCaretPosition(int position);

    // Editing at the caret, as the keyboard does it; ignored unless the field is focused,
    // interactable and not read-only.
    void Insert(std::string_view typed);
    void Backspace();
    void DeleteForward();
    void MoveCaret(int characters);
    void MoveCaretToStart() { SetCaretPosition(0); }
    void MoveCaretToEnd();

    // Opens the on-screen keyboard for this field (a number pad for numbers and pins); what is
    // typed there goes into the field, Done ends the editing and Cancel puts the text back.
    void OpenTouchKeyboard();
    std::shared_ptr<TouchKeyboard> touchKeyboard() const { return keyboard_; }

    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit(BaseEventData& data) override;
    void OnCancel(BaseEventData& data) override;
    void OnDeselect(BaseEventData& data) override;
    void LateUpdate() override;

private:
    void Apply(std::string value, bool notify);
    // Keeps only what the content type accepts, and at most the limit.
    std::string Validate(std::string_view value, std::size_t keepCharacters) const;
    bool CanEdit() const;
    void Notify();

    std::string text_;
    std::string textAtFocus_;
    int caret_ = 0;
    bool focused_ = false;
    bool notifying_ = false;
    std::vector<std::string> pendingNotifications_;
    std::shared_ptr<TouchKeyboard> keyboard_;
    std::string keyboardSeen_;
};

} // namespace ui
