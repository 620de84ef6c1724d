/*
 * Drives the input module with scripted keys, mouse, text and controller events, and checks what
 * reaches the widgets. A fixture builds a small canvas and writes clicks and cancels to a log.
 * Scripted input has its effect only once the world runs frames, so each action is followed by
 * some. The outcome is read from the selection, the log and the text of the field.
 */
#include "platform/engine/TestWorld.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputModule.h"
#include "platform/ui/UiBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace ui;
using engine::GameObject;
using engine::Vector2;

namespace {

// A column of two buttons and a text field, fed by the input module from scripted devices.
struct Devices {
    engine::TestWorld world{30};
    input::ScriptedInput script;
    EventSystem* events = nullptr;
    Button* top = nullptr;
    Button* bottom = nullptr;
    InputField* field = nullptr;
    std::string log;
    Devices()
    {
        GameObject& canvas = Build::CanvasRoot("Canvas");
        events = &canvas.AddComponent<EventSystem>();
        canvas.AddComponent<InputModule>();
        top = &Build::AddButton(canvas, "Top", "Top", {0, 100}, {200, 50});
        bottom = &Build::AddButton(canvas, "Bottom", "Bottom", {0, 0}, {200, 50});
        field = &Build::AddInputField(canvas, "Field", "", {0, -100}, {200, 50});
        // Each callback adds a word and a space, so the log shows the order and also a press that
        // fired twice.
        top->onClick.Add([this] { log += "top "; });
        bottom->onClick.Add([this] { log += "bottom "; });
        events->onCancel.Add([this] { log += "back "; });
        // This only names where navigation starts. Nothing is selected yet, which is why the
        // Escape case expects "none".
        events->firstSelectedGameObject = &top->gameObject();
        world.RunFrame();
    }
    std::string Selected() const
    {
        GameObject* s = events->currentSelectedGameObject();
        return s ? s->name : "none";
    }
};

// The middle of a 1280 by 720 screen, where the Bottom button lies.
const Vector2 Centre = Vector2{640, 360};

} // namespace

TEST(InputModule, KeysTheMouseAndTheControllerReachTheWidgets)
{
    constexpr int Pad = 3;
    // An action on a fresh fixture and the state expected after it: name of the selected object,
    // log and field text.
    struct Case {
        const char* name;
        std::function<void(Devices&)> act;
        std::string selected;
        std::string log;
        std::string text;
    };
    const auto tap = [](input::Key key) { return [key](Devices& d) { d.script.Tap(key); d.world.RunFrames(3); }; };
    const Case cases[] = {
        {"the first Down starts at the first selected", tap(SDL_SCANCODE_DOWN), "Top", "", ""},
        {"Down, Down moves on",
         [](Devices& d) {
             // The first Down only selects Top; the second moves from there to Bottom.
             for (int i = 0; i < 2; ++i) {
                 d.script.Tap(SDL_SCANCODE_DOWN);
                 d.world.RunFrames(3);
             }
         },
         "Bottom", "", ""},
        {"a held Down repeats",
         [](Devices& d) {
             d.script.Press(SDL_SCANCODE_DOWN);
             // One second is enough for the repeats to pass Top and Bottom. Field is the last in
             // the column, so the selection stays there.
             d.world.RunFor(1.0f);
             d.script.Release(SDL_SCANCODE_DOWN);
             d.world.RunFrames(2);
         },
         "Field", "", ""},
        {"Return presses the selected",
         [](Devices& d) {
             d.events->SetSelectedGameObject(&d.bottom->gameObject());
             d.script.Tap(SDL_SCANCODE_RETURN);
             d.world.RunFrames(3);
         },
         "Bottom", "bottom ", ""},
        {"Escape is the back", tap(SDL_SCANCODE_ESCAPE), "none", "back ", ""},
        {"a mouse click presses and selects",
         [](Devices& d) {
             d.script.TouchDown(0, Centre);
             d.world.RunFrame();
             d.script.TouchUp(0);
             d.world.RunFrames(2);
         },
         "Bottom", "bottom ", ""},
        {"typing goes to the focused field, Backspace by character",
         [](Devices& d) {
             d.events->SetSelectedGameObject(&d.field->gameObject());
             // Selecting the field is not enough for typing; editing is switched on separately.
             d.field->ActivateInputField();
             d.script.Type("Zoë!");
             d.world.RunFrame();
             // Takes the "!" and leaves "Zoë".
             d.script.Tap(SDL_SCANCODE_BACKSPACE);
             d.world.RunFrames(3);
             // Arrows move the caret while typing, not the selection.
             d.script.Tap(SDL_SCANCODE_LEFT);
             d.world.RunFrames(3);
             // The caret now stands before the ë, a letter of two bytes in UTF-8, so the new o
             // gives "Zooë". Stepping by single bytes would split the letter.
             d.script.Type("o");
             d.world.RunFrame();
         },
         "Field", "", "Zooë"},
        {"Escape in a field only ends the editing",
         [](Devices& d) {
             d.events->SetSelectedGameObject(&d.field->gameObject());
             d.field->ActivateInputField();
             // The log stays empty, so the key did not also count as a back, and the field is
             // still selected.
             d.script.Tap(SDL_SCANCODE_ESCAPE);
             d.world.RunFrames(3);
         },
         "Field", "", ""},
        {"the controller's pad and A",
         [](Devices& d) {
             d.script.ConnectController({Pad, "Xbox Controller", "Xbox Controller", "XboxOne"});
             // The connection is handled in a frame of its own before buttons are sent.
             d.world.RunFrame();
             // The first press selects Top, the second moves to Bottom and A clicks it.
             for (auto b : {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_A}) {
                 d.script.TapButton(Pad, b);
                 d.world.RunFrames(3);
             }
         },
         "Bottom", "bottom ", ""},
        {"the left stick and B",
         [](Devices& d) {
             d.script.ConnectController({Pad, "Xbox Controller", "Xbox Controller", "XboxOne"});
             d.world.RunFrame();
             d.script.SetAxis(Pad, SDL_CONTROLLER_AXIS_LEFTY, 0.9f); // SDL's y grows downwards
             d.world.RunFrames(2);
             // The stick goes back to the middle before it can repeat, so the selection stays on
             // Top.
             d.script.SetAxis(Pad, SDL_CONTROLLER_AXIS_LEFTY, 0.0f);
             d.script.TapButton(Pad, SDL_CONTROLLER_BUTTON_B);
             d.world.RunFrames(3);
         },
         "Top", "back ", ""},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps selection, log and text from carrying over.
        Devices d;
        c.act(d);
        EXPECT_EQ(d.Selected(), c.selected) << c.name;
        EXPECT_EQ(d.log, c.log) << c.name;
        EXPECT_EQ(d.field->text(), c.text) << c.name;
    }
}

TEST(InputModule, TheMouseHighlightsWhatItHoversAndTheWheelScrolls)
{
    Devices d;
    // The y of the pointer grows upwards like that of the widgets, so +100 lands on Top.
    d.script.Hover(Centre + Vector2{0, 100});
    d.world.RunFrame();
    EXPECT_EQ(d.top->currentSelectionState(), SelectionState::Highlighted);
    // The column is 200 wide and reaches 100 from the centre, so 400 to the side is clear of it.
    d.script.Hover(Centre + Vector2{400, 0});
    d.world.RunFrame();
    EXPECT_EQ(d.top->currentSelectionState(), SelectionState::Normal);

    ScrollRect& list = Build::AddScrollView(*FindByPath("Canvas"), "List", {-400, 0}, {200, 100}, false);
    // Eight rows of 40 need at least 320, more than the view's height of 100, so there is
    // something to scroll.
    for (int i = 0; i < 8; ++i) Build::AddButton(list.content->gameObject(), "Row" + std::to_string(i), "", {}, {180, 40});
    // The pointer has to be over the list for the wheel to reach it.
    d.script.Hover(Centre + Vector2{-400, 0});
    d.script.Scroll({0, -1});
    d.world.RunFrame();
    // 1 is the top of the list; a wheel step of -1 moves down from it.
    EXPECT_LT(list.verticalNormalizedPosition(), 1.0f);
}
