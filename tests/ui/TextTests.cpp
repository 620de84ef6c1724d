/*
 * These tests cover text in the UI: editing in an input field, parsing of tagged text into styled
 * spans, and breaking those spans into lines. The field is edited in two ways, by direct calls
 * such as Insert and Backspace and through the event system and on-screen keyboard, and the tests
 * read back its text, its caret and what its listeners heard. The layout test passes spans to
 * LayOutText and compares the result with widths from fonts::Measure, so its expected widths
 * follow the font.
 */
#include "platform/engine/TestWorld.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/TouchKeyboard.h"
#include "platform/ui/UiBuilder.h"
#include "platform/ui/Utf8.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace ui;
using engine::GameObject;

namespace {

// A focusable field on a canvas of its own. The world is the first member, so it exists before the
// constructor builds the canvas and goes last; the two pointers own nothing.
struct Field {
    engine::TestWorld world;
    EventSystem* events = nullptr;
    InputField* field = nullptr;
    Field()
    {
        GameObject& canvas = Build::CanvasRoot("Canvas");
        events = &canvas.AddComponent<EventSystem>();
        field = &Build::AddInputField(canvas, "Name", "Name", {0, 0}, {300, 44});
    }
};

} // namespace

TEST(InputField, LimitsCaretAndDeletionCountCharactersNotBytes)
{
    struct Case {
        const char* name;
        InputField::ContentType type;
        // Counted in characters. With 0 the text is not limited: "Zoë!" goes in whole.
        int limit;
        std::function<void(InputField&)> edit;
        std::string text;
        // Also in characters: after "Zoë", which is 4 bytes long, the caret is at 3.
        int caret;
    };
    using Type = InputField::ContentType;
    const Case cases[] = {
        {"a name with a diaeresis within the limit", Type::Standard, 3, [](auto& f) { f.Insert("Zoë"); }, "Zoë", 3},
        {"the limit cuts whole characters", Type::Standard, 4, [](auto& f) { f.Insert("Zoë Ávila"); }, "Zoë ", 4},
        {"typing at the limit adds nothing", Type::Standard, 3,
         [](auto& f) {
             f.Insert("Zoë");
             // The field already holds 3 characters, so this one is refused and the caret stays
             // where it was.
             f.Insert("é");
         },
         "Zoë", 3},
        {"backspace removes the whole last character", Type::Standard, 0,
         [](auto& f) {
             f.Insert("Zoë");
             f.Backspace();
         },
         "Zo", 2},
        {"backspace in the middle, at the caret", Type::Standard, 0,
         [](auto& f) {
             f.Insert("Zoë!");
             // Insert leaves the caret at 4, behind the "!". One step back puts it behind the "ë",
             // so Backspace takes both bytes of that letter and the caret ends at 2.
             f.MoveCaret(-1);
             f.Backspace();
         },
         "Zo!", 2},
        {"delete ahead of the caret", Type::Standard, 0,
         [](auto& f) {
             f.Insert("Ávila");
             // Insert leaves the caret at the end, where there is nothing ahead to delete.
             f.MoveCaretToStart();
             f.DeleteForward();
         },
         "vila", 0},
        {"typing at the caret", Type::Standard, 0,
         [](auto& f) {
             f.Insert("Zë");
             // The caret goes from 2 to 1, between the two letters, and the inserted "o" moves it
             // back to 2.
             f.MoveCaret(-1);
             f.Insert("o");
         },
         "Zoë", 2},
        {"broken UTF-8 is dropped, not stored", Type::Standard, 0, [](auto& f) { f.Insert("Zo\xC3"); }, "Zo", 2},
        {"line breaks and control characters stay out", Type::Standard, 0, [](auto& f) { f.Insert("a\nb\tc"); }, "abc", 3},
        {"a pin takes digits up to its length", Type::Pin, 4, [](auto& f) { f.Insert("12a345"); }, "1234", 4},
        {"a number takes one leading minus", Type::IntegerNumber, 0, [](auto& f) { f.Insert("-1-2x3"); }, "-123", 4},
        {"set text is cut to the limit by character too", Type::Standard, 2, [](auto& f) { f.SetText("ëëë"); }, "ëë", 0},
    };
    for (const Case& c : cases) {
        Field f;
        // The type and the limit must be in place before the edit, because they decide what the
        // edit lets in.
        f.field->contentType = c.type;
        f.field->characterLimit = c.limit;
        f.field->ActivateInputField();
        c.edit(*f.field);
        EXPECT_EQ(f.field->text(), c.text) << c.name;
        EXPECT_EQ(f.field->caretPosition(), c.caret) << c.name;
        // Sanitize drops broken UTF-8, so text it leaves unchanged holds no half character. A cut
        // of "Zoë" after 3 bytes would keep the first byte of "ë" and fail here.
        EXPECT_EQ(utf8::Sanitize(f.field->text()), f.field->text()) << c.name;
    }
}

// The first listener changes the text while "Zoë!" is still being announced. If that inner change
// were announced at once, the second listener would hear "Zoë" before "Zoë!", so it has to wait
// until the current value has reached both.
TEST(InputField, AListenerThatSetsTheTextLetsEveryListenerSeeEachValueInOrder)
{
    Field f;
    std::vector<std::string> first, second;
    // A validation that puts the last good name back when a character it refuses is typed.
    f.field->onValueChanged.Add([&](const std::string& value) {
        first.push_back(value);
        // The value put back holds no "!", so its own notification does not set the text again and
        // the exchange ends.
        if (value.find('!') != std::string::npos) f.field->SetText("Zoë");
    });
    f.field->onValueChanged.Add([&](const std::string& value) { second.push_back(value); });
    f.field->ActivateInputField();
    f.field->Insert("Zoë");
    f.field->Insert("!");
    EXPECT_EQ(f.field->text(), "Zoë");
    const std::vector<std::string> told = {"Zoë", "Zoë!", "Zoë"};
    EXPECT_EQ(first, told);
    EXPECT_EQ(second, told) << "the typed value, then the one put back, never the other way round";
}

// Editing ends three times here, by Escape, by Done and by Cancel on the keyboard, and each end
// adds one entry to the list.
TEST(InputField, FocusTypingEndAndTheOnScreenKeyboard)
{
    Field f;
    std::vector<std::string> ended;
    f.field->onEndEdit.Add([&](const std::string& value) { ended.push_back(value); });
    f.events->SetSelectedGameObject(&f.field->gameObject());
    // Selecting the field is enough to focus it; no call to ActivateInputField is needed before
    // typing.
    f.events->TypeText("Zoë");
    EXPECT_TRUE(f.field->isFocused());
    EXPECT_TRUE(f.events->Cancel()) << "Escape ends the editing";
    EXPECT_FALSE(f.field->isFocused());
    EXPECT_FALSE(f.events->Cancel()) << "a second Escape is the screen's back";

    // The on-screen keyboard (a fake without a window): what is typed there reaches the field,
    // Done ends the editing, Cancel puts the text back.
    f.field->OpenTouchKeyboard();
    ASSERT_TRUE(TouchKeyboard::visible());
    TouchKeyboard::Shown()->Type(" Ávila");
    // Keyboard input reaches the field when a frame runs, so each keyboard action is followed by
    // one before the field is checked.
    f.world.RunFrame();
    EXPECT_EQ(f.field->text(), "Zoë Ávila");
    TouchKeyboard::Shown()->Done();
    f.world.RunFrame();
    EXPECT_FALSE(f.field->isFocused());
    f.field->OpenTouchKeyboard();
    TouchKeyboard::Shown()->Backspace();
    f.world.RunFrame();
    EXPECT_EQ(f.field->text(), "Zoë Ávil");
    TouchKeyboard::Shown()->Cancel();
    f.world.RunFrame();
    // Cancel goes back to the text at the latest opening of the keyboard, not to the "Zoë" from
    // before the first one.
    EXPECT_EQ(f.field->text(), "Zoë Ávila");
    // Cancel reports an end too, with the restored text, which is why the last value appears
    // twice.
    EXPECT_EQ(ended, (std::vector<std::string>{"Zoë", "Zoë Ávila", "Zoë Ávila"}));
}

TEST(RichText, TagsStyleTheTextWhenOnAndAreShownAsWrittenWhenOff)
{
    struct Case {
        std::string text;
        bool rich;
        std::string shown; // the spans' texts joined by '|'
        std::string styles; // per span: b bold, i slanted, c coloured, s sized, - plain
    };
    // A tag that is not understood stays in the text together with its closing tag, as with the
    // colour that is not hexadecimal. A known tag that is never closed applies to the end of the
    // text.
    const Case cases[] = {
        {"plain", true, "plain", "-"},
        {"<b>Fast</b> lap", true, "Fast| lap", "b-"},
        {"<b>Fast</b> lap", false, "<b>Fast</b> lap", "-"},
        {"<color=#FF0000>red</color> and <i>slant</i>", true, "red| and |slant", "c-i"},
        {"<size=30><b>big</b></size>", true, "big", "s"},
        {"<color=red>named</color>", true, "named", "c"},
        {"a <unknown> tag stays", true, "a <unknown> tag stays", "-"},
        {"<color=#GG0000>bad colour</color>", true, "<color=#GG0000>bad colour</color>", "-"},
        {"2 < 3 > 1", true, "2 < 3 > 1", "-"},
        {"<b>unclosed", true, "unclosed", "b"},
        {"Heat Race: 10 <smallcaps>Laps</smallcaps>", true, "Heat Race: 10 |LAPS", "-s"},
    };
    TextStyle base;
    for (const Case& c : cases) {
        std::string shown, styles;
        for (const TextSpan& span : ParseRichText(c.text, base, c.rich)) {
            shown += (shown.empty() ? "" : "|") + span.text;
            // A span gets one letter even when it differs in several ways, and size is tested
            // first. The bold text inside a size tag therefore gives "s", and so do small caps,
            // which are upper case in another size.
            if (span.style.size != base.size) {
                styles += 's';
            } else if (span.style.bold) {
                styles += 'b';
            } else if (span.style.italic) {
                styles += 'i';
            } else if (!(span.style.color == base.color)) {
                styles += 'c';
            } else {
                styles += '-';
            }
        }
        EXPECT_EQ(shown, c.shown) << c.text << (c.rich ? " (rich)" : "");
        EXPECT_EQ(styles, c.styles) << c.text << (c.rich ? " (rich)" : "");
    }
}

TEST(TextLayout, LinesBreakAtSpacesAndEachIsAlignedOnItsOwn)
{
    engine::TestWorld world;
    TextStyle style;
    style.size = 20.0f;
    const float word = fonts::Measure(style, "wwww");
    const float space = fonts::Measure(style, " ");
    // With a width of zero the comparisons below would prove nothing, so the test stops here.
    ASSERT_GT(word, 0.0f);
    // A box for two words a line: "wwww wwww" fits, a third does not.
    const engine::Vector2 box{2 * word + space + 1.0f, 200.0f};
    const std::vector<TextSpan> spans = {{"wwww wwww wwww i", style}};
    const LaidOutText centred = LayOutText(spans, box, true, Text::Alignment::Center, Text::VerticalAlignment::Top);
    ASSERT_EQ(centred.lineWidths.size(), 2u);
    // The space at which the line breaks is not counted: two words have one space between them.
    EXPECT_NEAR(centred.lineWidths[0], 2 * word + space, 0.01f);
    EXPECT_NEAR(centred.lineWidths[1], word + space + fonts::Measure(style, "i"), 0.01f);
    // The second, shorter line is centred on its own, not flush with the first.
    float secondLineX = 1e9f;
    // A line can consist of several runs, so its start is the smallest x among them. Lines count
    // from 0.
    for (const TextRun& run : centred.runs) {
        if (run.line == 1) secondLineX = std::min(secondLineX, run.x);
    }
    EXPECT_NEAR(secondLineX, (box.x - centred.lineWidths[1]) / 2.0f, 0.01f);
    // Two lines at size 20 are 40 high.
    EXPECT_NEAR(centred.size.y, 40.0f, 0.01f);
    // Without wrapping one line runs on; a word wider than the box breaks where it must.
    EXPECT_EQ(LayOutText(spans, box, false, Text::Alignment::Left, Text::VerticalAlignment::Top).lineWidths.size(), 1u);
    // Twelve letters in a box that holds four, with 1 unit to spare, make three lines.
    const LaidOutText broken =
        LayOutText({{"wwwwwwwwwwww", style}}, {word + 1.0f, 100.0f}, true, Text::Alignment::Left, Text::VerticalAlignment::Top);
    EXPECT_EQ(broken.lineWidths.size(), 3u);

    // Bold and larger text measure wider; a label's preferred size follows its text.
    TextStyle bold = style;
    bold.bold = true;
    EXPECT_GT(fonts::Measure(bold, "Garage"), fonts::Measure(style, "Garage"));
    TextStyle mono = style;
    mono.font = Text::Font::Mono;
    EXPECT_NEAR(fonts::Measure(mono, "iiii"), fonts::Measure(mono, "WWWW"), 0.01f);
    GameObject& canvas = Build::CanvasRoot("Canvas");
    Text& label = Build::AddLabel(canvas, "Label", "Hot Laps", {0, 0}, {1000, 40}, 20.0f);
    EXPECT_NEAR(label.preferredWidth(), fonts::Measure(style, "Hot Laps"), 0.01f);
    label.text = "<b>Hot</b> Laps";
    // The tags take no width and each part is measured in its own weight. The new text counts at
    // once, without a frame or a layout pass in between.
    EXPECT_NEAR(label.preferredWidth(), fonts::Measure(bold, "Hot") + fonts::Measure(style, " Laps"), 0.01f);
}
