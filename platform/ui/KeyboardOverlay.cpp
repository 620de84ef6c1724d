/*
 * Builds an on-screen keyboard from ordinary widgets and connects its keys to a shared
 * TouchKeyboard, which holds the text and the state. Pressing a key changes only that object; the
 * overlay reads it back in LateUpdate, shows the text, and removes itself once the keyboard is no
 * longer active. The selection is remembered on opening, moved to the first key, and handed back
 * on closing.
 */
#include "platform/ui/KeyboardOverlay.h"

#include "platform/ui/Theme.h"
#include "platform/ui/UiBuilder.h"
#include "platform/ui/Utf8.h"

#include <string>
#include <vector>

namespace ui {

namespace {

// With the gap, keys are 80 apart across and 72 apart down; the panel and the rows are laid out in
// these steps.
constexpr engine::Vector2 KeySize{72.0f, 64.0f};
constexpr float KeyGap = 8.0f;

// The rows of keys by layout; "<" deletes, and the last row holds space, Done and Cancel.
std::vector<std::string> Rows(TouchKeyboard::Layout layout)
{
    // Each char of a row becomes one key that types exactly that char, so rows can hold only
    // single-byte characters.
    if (layout == TouchKeyboard::Layout::NumberPad) return {"123", "456", "789", "0"};
    if (layout == TouchKeyboard::Layout::Email) return {"1234567890", "qwertyuiop", "asdfghjkl@", "zxcvbnm._-"};
    return {"1234567890", "qwertyuiop", "asdfghjkl", "zxcvbnm"};
}

// Relies on the button having a Text below it, which is used without a check.
Button& Key(engine::GameObject& panel, const std::string& name, const std::string& label, engine::Vector2 centre,
            engine::Vector2 size)
{
    Button& key = Build::AddButton(panel, name, label, centre, size);
    key.gameObject().GetComponentInChildren<Text>()->fontSize = CurrentTheme().headingSize;
    return key;
}

} // namespace

// The keyboard must not be null: its layout is read straight away. Widgets are placed by their
// centres, measured from the middle of the panel with y growing upwards.
void ShowKeyboardOverlay(const std::shared_ptr<TouchKeyboard>& keyboard)
{
    const Theme& theme = CurrentTheme();
    engine::GameObject& canvas = Build::CanvasRoot("TouchKeyboardOverlay", KeyboardOverlay::SortingOrder);
    engine::DontDestroyOnLoad(canvas);
    // The dim backdrop takes every press outside the keys: the overlay is modal.
    Build::AddImage(canvas, theme.dim);
    auto& overlay = canvas.AddComponent<KeyboardOverlay>();
    overlay.keyboard = keyboard;
    // Has to be read before the first key is selected at the end, or the overlay would remember
    // one of its own keys.
    if (EventSystem* events = EventSystem::current()) overlay.previousSelection = events->currentSelectedGameObject();

    const std::vector<std::string> rows = Rows(keyboard->layout());
    std::size_t widest = 0;
    for (const std::string& row : rows) widest = std::max(widest, row.size());
    // Ten keys give 10 * 80 + 40 = 840. The floor of seven steps makes the number pad 600 wide,
    // not the 280 its three columns would give, leaving space for the text display and the wider
    // bottom keys.
    const float width = std::max(7.0f, static_cast<float>(widest)) * (KeySize.x + KeyGap) + 40.0f;
    // The two extra steps, with the 100, make room for the text display and the bottom row: four
    // rows give 6 * 72 + 100 = 532.
    const float height = static_cast<float>(rows.size() + 2) * (KeySize.y + KeyGap) + 100.0f;
    Image& panelImage = Build::AddPanel(canvas, "Panel", {0.0f, -80.0f}, {width, height});
    engine::GameObject& panel = panelImage.gameObject();

    engine::GameObject& display = Build::Element(panel, "Display");
    Build::Place(display, {0.0f, height / 2.0f - 50.0f}, {width - 40.0f, 60.0f});
    Build::AddImage(display, theme.field).raycastTarget = false;
    overlay.typedText = &Build::AddText(Build::Element(display, "Text"), "", theme.headingSize);
    // Typed markup is shown as it stands, and the text stays on one line.
    overlay.typedText->richText = false;
    overlay.typedText->wrap = false;

    float y = height / 2.0f - 130.0f;
    Button* first = nullptr;
    for (const std::string& row : rows) {
        // The last key has no gap after it, so one is taken off to centre the row. Three keys are
        // 3 * 80 - 8 = 232 wide and have their centres at -80, 0 and 80.
        const float rowWidth = static_cast<float>(row.size()) * (KeySize.x + KeyGap) - KeyGap;
        float x = -rowWidth / 2.0f + KeySize.x / 2.0f;
        for (char c : row) {
            const std::string letter(1, c);
            Button& key = Key(panel, std::string("Key_") + letter, letter, {x, y}, KeySize);
            // The keys hold the keyboard weakly, so they don't keep it alive, and a press after it
            // is gone does nothing.
            std::weak_ptr<TouchKeyboard> weak = keyboard;
            key.onClick.Add([weak, letter] {
                if (auto k = weak.lock()) k->Type(letter);
            });
            if (!first) first = &key;
            x += KeySize.x + KeyGap;
        }
        y -= KeySize.y + KeyGap;
    }
    std::weak_ptr<TouchKeyboard> weak = keyboard;
    const float wide = 2.0f * KeySize.x + KeyGap;
    const bool numbers = keyboard->layout() == TouchKeyboard::Layout::NumberPad;
    float x = numbers ? -(wide + KeyGap) : -(2.0f * wide + 1.5f * KeyGap);
    // From here x is the left edge of a key, not its centre, so half the width is added when
    // placing it. With Space the row starts at -316 and its four keys, each 152 wide, are centred
    // at -240, -80, 80 and 240.
    if (!numbers) {
        Key(panel, "Key_Space", "Space", {x + wide / 2.0f, y}, {wide, KeySize.y}).onClick.Add([weak] {
            if (auto k = weak.lock()) k->Type(" ");
        });
        x += wide + KeyGap;
    }
    Key(panel, "Key_Delete", "Delete", {x + wide / 2.0f, y}, {wide, KeySize.y}).onClick.Add([weak] {
        if (auto k = weak.lock()) k->Backspace();
    });
    x += wide + KeyGap;
    Key(panel, "Key_Done", "Done", {x + wide / 2.0f, y}, {wide, KeySize.y}).onClick.Add([weak] {
        if (auto k = weak.lock()) k->Done();
    });
    x += wide + KeyGap;
    Key(panel, "Key_Cancel", "Cancel", {x + wide / 2.0f, y}, {wide, KeySize.y}).onClick.Add([weak] {
        if (auto k = weak.lock()) k->Cancel();
    });
    // Called directly so that the display already holds the starting text when the overlay first
    // appears.
    overlay.LateUpdate();
    if (EventSystem* events = EventSystem::current(); events && first) events->SetSelectedGameObject(&first->gameObject());
}

// Only the keyboard's state changes here; LateUpdate then sees it inactive and takes the overlay
// down.
void KeyboardOverlay::OnCancel(BaseEventData& data)
{
    data.Use();
    if (keyboard) keyboard->Cancel();
}

void KeyboardOverlay::LateUpdate()
{
    if (!keyboard || !keyboard->active()) {
        if (EventSystem* events = EventSystem::current()) {
            engine::GameObject* selected = events->currentSelectedGameObject();
            // The old selection comes back only if nothing is selected or the selection is still
            // inside the overlay; a widget selected elsewhere in the meantime keeps it.
            if (!selected || selected->transform().IsChildOf(transform())) {
                events->SetSelectedGameObject(previousSelection.get());
            }
        }
        keyboard.reset();
        engine::Destroy(gameObject());
        return;
    }
    if (typedText) {
        const std::string& text = keyboard->text();
        // Stars are counted by code point, as in the field's own display, so a secret text shows
        // the same length in both.
        typedText->text = keyboard->secure() ? std::string(utf8::Length(text), '*') : text;
    }
}

} // namespace ui
