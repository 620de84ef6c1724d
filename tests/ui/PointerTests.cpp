/*
 * Drives presses, moves and releases through the EventSystem and checks which objects receive
 * which events, what becomes selected, how fast a held button repeats and what an EventTrigger
 * reports. The first test plays scripted steps on a new scene for each case and compares the
 * shared log its recorders write. Where a target is the centre of the screen plus a canvas offset,
 * the offset is added unscaled, which relies on a canvas scale of 1.
 */
#include "platform/engine/TestWorld.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiBuilder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ui;
using engine::GameObject;
using engine::Vector2;

namespace {

// Writes every pointer event its object receives into one shared log, as "Name:event".
class Recorder : public engine::Behaviour,
                 public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler,
                 public IPointerEnterHandler, public IPointerExitHandler {
public:
    std::vector<std::string>* log = nullptr;
    void OnPointerDown(PointerEventData&) override { Note("down"); }
    void OnPointerUp(PointerEventData&) override { Note("up"); }
    void OnPointerClick(PointerEventData&) override { Note("click"); }
    // A press over an object sends the enter before the pointer counts as pressed, so a tap logs a
    // plain enter. The other form appears when the finger was already down and slid in.
    void OnPointerEnter(PointerEventData& d) override { Note(d.pressed ? "enter-pressed" : "enter"); }
    void OnPointerExit(PointerEventData&) override { Note("exit"); }

private:
    void Note(const char* what) { log->push_back(gameObject().name + ":" + what); }
};

struct Scene {
    engine::TestWorld world;
    EventSystem* events = nullptr;
    ScrollRect* strip = nullptr;
    // The recorders point at this vector, so a Scene is filled in place by BuildScene and must not
    // be copied or moved afterwards.
    std::vector<std::string> log;
    Vector2 a, b, card, outside;
};

// Two pictures A and B side by side, and a strip of cards that scrolls sideways.
void BuildScene(Scene& s)
{
    GameObject& canvas = Build::CanvasRoot("Canvas");
    s.events = &canvas.AddComponent<EventSystem>();
    for (const char* name : {"A", "B"}) {
        GameObject& object = Build::Element(canvas, name);
        Build::Place(object, {name[0] == 'A' ? -200.0f : 0.0f, 200}, {150, 80});
        Build::AddImage(object, engine::Color::white);
        object.AddComponent<Recorder>().log = &s.log;
    }
    s.strip = &Build::AddScrollView(canvas, "Strip", {0, -150}, {600, 120}, true);
    for (int i = 0; i < 20; ++i) {
        Button& card = Build::AddButton(s.strip->content->gameObject(), "Card" + std::to_string(i), "", {}, {100, 100});
        card.gameObject().AddComponent<Recorder>().log = &s.log;
    }
    // The cards are all added without a position and get their places from the layout, so it has
    // to run before a card's rectangle is read below.
    RebuildLayouts();
    const Vector2 centre = ScreenSize() / 2.0f;
    s.a = centre + Vector2{-200, 200};
    s.b = centre + Vector2{0, 200};
    // Child 1 is Card1, which leaves Card0 beside it for the drag case to enter.
    s.card = Build::Rect(s.strip->content->gameObject().transform().GetChild(1).gameObject()).ScreenRect().center();
    s.outside = centre + Vector2{500, 0};
    s.log.clear();
}

} // namespace

TEST(Pointer, PressDragAndReleaseGoWhereTheToolkitSendsThem)
{
    struct Step {
        char kind; // p: press, m: move, r: release
        // A pointer to member, because the table is written before any scene exists and each case
        // looks the point up in its own scene.
        Vector2 Scene::*at;
        Vector2 offset;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> events;
    };
    // In the drag case -40 is still within the card's half width of 50, so Card1 stays under the
    // finger while the scroll takes the press from it: an up without a click, and the exit only on
    // the next move. The 4 unit wobble is too short to start a drag.
    const Case cases[] = {
        {"a tap: down, up, click",
         {{'p', &Scene::a, {}}, {'r', &Scene::a, {}}},
         {"A:enter", "A:down", "A:up", "A:click", "A:exit"}},
        {"released elsewhere: the up goes to the pressed object, no click",
         {{'p', &Scene::a, {}}, {'m', &Scene::b, {}}, {'r', &Scene::b, {}}},
         {"A:enter", "A:down", "A:exit", "B:enter-pressed", "A:up", "B:exit"}},
        {"a slide over the pictures enters each while pressed",
         {{'p', &Scene::outside, {}}, {'m', &Scene::a, {}}, {'m', &Scene::b, {}}, {'r', &Scene::b, {}}},
         {"A:enter-pressed", "A:exit", "B:enter-pressed", "B:exit"}},
        {"a short wobble on a card is still a click",
         {{'p', &Scene::card, {}}, {'m', &Scene::card, {4, 0}}, {'r', &Scene::card, {4, 0}}},
         {"Card1:enter", "Card1:down", "Card1:up", "Card1:click", "Card1:exit"}},
        // What is under the finger is found before the content follows it, so the second move
        // finds the neighbour that the first one brought there.
        {"a drag on a card scrolls the strip: the card lets go, no click",
         {{'p', &Scene::card, {}}, {'m', &Scene::card, {-40, 0}}, {'m', &Scene::card, {-120, 0}}, {'r', &Scene::card, {-120, 0}}},
         {"Card1:enter", "Card1:down", "Card1:up", "Card1:exit", "Card0:enter-pressed", "Card0:exit"}},
    };
    for (const Case& c : cases) {
        Scene s;
        BuildScene(s);
        for (const Step& step : c.steps) {
            const Vector2 at = s.*step.at + step.offset;
            if (step.kind == 'p') s.events->PointerPress(0, at);
            if (step.kind == 'm') s.events->PointerMove(0, at);
            if (step.kind == 'r') s.events->PointerRelease(0, at);
        }
        EXPECT_EQ(s.log, c.events) << c.name;
        // The expected scrolling hangs on the case's name: one that scrolls must start with "a
        // drag", and after any other the strip must not stand above 0.
        const bool dragged = std::string(c.name).starts_with("a drag");
        EXPECT_EQ(s.strip->horizontalNormalizedPosition() > 0.0f, dragged) << c.name;
    }
}

TEST(Pointer, APressSelectsWhatNavigationCanReachAndAPressOnNothingLetsGo)
{
    engine::TestWorld world;
    GameObject& canvas = Build::CanvasRoot("Canvas");
    auto& events = canvas.AddComponent<EventSystem>();
    Button& play = Build::AddButton(canvas, "Play", "Play", {0, 0}, {200, 60});
    Button& backdrop = Build::AddButton(canvas, "Backdrop", "", {0, -200}, {1200, 200});
    backdrop.navigation.mode = Navigation::Mode::None;
    const Vector2 centre = ScreenSize() / 2.0f;
    events.PointerClick(centre);
    EXPECT_EQ(events.currentSelectedGameObject(), &play.gameObject());
    // The backdrop covers this point but navigation cannot reach it, so the click clears the
    // selection instead of leaving Play selected.
    events.PointerClick(centre + Vector2{0, -200});
    EXPECT_EQ(events.currentSelectedGameObject(), nullptr) << "a backdrop never takes the selection";
    events.PointerClick(centre);
    events.PointerClick(centre + Vector2{600, 340});
    EXPECT_EQ(events.currentSelectedGameObject(), nullptr);
}

TEST(HoldRepeater, StepsAtOnceThenFasterTheLongerItIsHeld)
{
    // Holding for a time gives this many steps at 60 frames a second: the first at the first
    // frame, the next after 2 s at the press shrinking to 0.05 s after one second of holding.
    struct Case {
        float held;
        int steps;
    };
    // (The steps fall at 0.017, 0.7, 0.93 and 1.02 s, then every fourth frame: a step comes
    // once the time since the last one exceeds the interval, counted in whole frames.)
    const Case cases[] = {{0.02f, 1}, {0.3f, 1}, {0.8f, 2}, {0.97f, 3}, {1.05f, 4}, {1.18f, 6}, {1.45f, 10}};
    // Held for 1.18 s, the steps fall at 0.017, 0.7, 0.93, 1.02, 1.08 and 1.15 s, six in all.
    // Three frames make just 0.05 s, which does not exceed the interval, hence the fourth frame.
    // The times in the table lie between two steps, clear of the frames on which the count
    // changes.
    for (const Case& c : cases) {
        engine::TestWorld world(60);
        GameObject& canvas = Build::CanvasRoot("Canvas");
        auto& events = canvas.AddComponent<EventSystem>();
        Button& next = Build::AddButton(canvas, "Next", ">", {0, 0}, {80, 80});
        auto& hold = next.gameObject().AddComponent<HoldRepeater>();
        hold.pressedLook = &next;
        int steps = 0;
        hold.onStep.Add([&] { ++steps; });
        events.PointerPress(0, ScreenSize() / 2.0f);
        EXPECT_EQ(next.currentSelectionState(), SelectionState::Pressed);
        world.RunFor(c.held);
        events.PointerRelease(0, ScreenSize() / 2.0f);
        // A further second would add many steps if the repeating went on, so the count below also
        // proves that letting go stops it.
        world.RunFor(1.0f);
        EXPECT_EQ(steps, c.steps) << "held " << c.held << " s";
        EXPECT_NE(next.currentSelectionState(), SelectionState::Pressed);
    }
}

TEST(EventTrigger, CallsTheEntriesOfEachKindWithThePointersPlaceInTheRectangle)
{
    engine::TestWorld world;
    GameObject& canvas = Build::CanvasRoot("Canvas");
    auto& events = canvas.AddComponent<EventSystem>();
    GameObject& picker = Build::Element(canvas, "Picker");
    RectTransform& rect = Build::Place(picker, {100, 0}, {200, 100});
    Build::AddImage(picker, engine::Color::white);
    auto& trigger = picker.AddComponent<EventTrigger>();
    std::vector<std::string> seen;
    for (EventTriggerType type : {EventTriggerType::PointerDown, EventTriggerType::BeginDrag, EventTriggerType::Drag,
                                  EventTriggerType::EndDrag, EventTriggerType::PointerUp}) {
        // type is copied because the stored function outlives the loop variable; seen and rect
        // last until the end of the test.
        trigger.AddPointer(type, [&seen, &rect, type](PointerEventData& data) {
            Vector2 local;
            ScreenPointToLocalPointInRectangle(rect, data.position, local);
            // Notes the integer value of the event type and the whole part of the local x, as in
            // 2@0. The cast cuts toward zero.
            seen.push_back(std::to_string(static_cast<int>(type)) + "@" + std::to_string(static_cast<int>(local.x)));
        });
    }
    int selects = 0;
    trigger.Add(EventTriggerType::Select, [&](BaseEventData&) { ++selects; });
    const Vector2 centre = ScreenSize() / 2.0f + Vector2{100, 0};
    events.PointerPress(0, centre);
    // 30 is inside the half width of 100, so the pointer stays on the picker, and local x, which
    // is 0 at the centre, reads 30.
    events.PointerMove(0, centre + Vector2{30, 0});
    events.PointerRelease(0, centre + Vector2{30, 0});
    const std::vector<std::string> expected = {"2@0", "13@30", "5@30", "3@30", "14@30"};
    EXPECT_EQ(seen, expected);
    events.SetSelectedGameObject(&picker);
    // The press and drag above must not have called the Select entry, or the count would be higher
    // than 1.
    EXPECT_EQ(selects, 1);
}
