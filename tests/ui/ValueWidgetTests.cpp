/*
 * These tests check widgets that hold a value or a position: toggles in a group, scroll views and
 * sliders. Each test runs a table of cases, and each case builds its own world and canvas,
 * performs one action through a setter, the event system or TestDriver, and compares the resulting
 * state. Positions are read from screen rectangles, which are only current after RebuildLayouts,
 * so building and acting are followed by a layout pass before anything is measured.
 */
#include "platform/engine/TestWorld.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/UiBuilder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace ui;
using engine::GameObject;
using engine::Vector2;

// Each case starts with A on and B and C off, performs one action, then compares the states with
// what the listeners heard. Where a switch moves from one toggle to another, the one going off
// reports before the one coming on, as in "A0 B1 ".
TEST(ToggleGroup, OneOnAtATimeAllOffAndSilentOrNotifyingSetters)
{
    struct Case {
        const char* name;
        bool allowSwitchOff;
        std::function<void(std::vector<Toggle*>&, ToggleGroup&)> act;
        std::string states;        // A, B, C: 1 on, 0 off
        std::string notifications; // what the listeners heard, in order
    };
    // The group's rule holds against a press and against SetIsOn(false), but SetAllTogglesOff
    // overrides it; its argument only decides whether the listeners are told.
    const Case cases[] = {
        {"pressing another moves the one on", false, [](auto&, auto&) { TestDriver::Click("Canvas/B"); }, "010", "A0 B1 "},
        {"pressing the one on keeps it on", false, [](auto&, auto&) { TestDriver::Click("Canvas/A"); }, "100", ""},
        {"switching the last one off keeps it on", false, [](auto& t, auto&) { t[0]->SetIsOn(false); }, "100", ""},
        {"with switching off allowed a press switches it off", true, [](auto&, auto&) { TestDriver::Click("Canvas/A"); },
         "000", "A0 "},
        {"all off, telling the listeners, though switching off is not allowed", false,
         [](auto&, auto& g) { g.SetAllTogglesOff(true); }, "000", "A0 "},
        {"all off silently", false, [](auto&, auto& g) { g.SetAllTogglesOff(false); }, "000", ""},
        {"a silent switch on moves the one on silently", false, [](auto& t, auto&) { t[1]->SetIsOnWithoutNotify(true); },
         "010", ""},
        {"a notifying switch on tells both", false, [](auto& t, auto&) { t[2]->SetIsOn(true); }, "001", "A0 C1 "},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps paths such as "Canvas/B" pointing at the toggles of this
        // case.
        engine::TestWorld world;
        GameObject& canvas = Build::CanvasRoot("Canvas");
        canvas.AddComponent<EventSystem>();
        auto& group = canvas.AddComponent<ToggleGroup>();
        group.allowSwitchOff = c.allowSwitchOff;
        std::vector<Toggle*> toggles;
        std::string heard;
        for (int i = 0; i < 3; ++i) {
            // The names are "A", "B" and "C". They serve both as the path to click and as the
            // letters in the record of notifications.
            const std::string name(1, static_cast<char>('A' + i));
            // The centres are at -300, 0 and 300 and the width is 200, so 100 units lie between
            // neighbours and a click reaches one toggle only.
            Toggle& toggle = Build::AddToggle(canvas, name, name, {-300.0f + 300.0f * static_cast<float>(i), 0}, {200, 40});
            toggle.SetGroup(&group);
            toggles.push_back(&toggle);
        }
        // Done silently and before the listeners are added, so the record starts empty.
        toggles[0]->SetIsOnWithoutNotify(true);
        for (Toggle* t : toggles) {
            // The toggle pointer is captured by value because the loop variable changes, and the
            // record by reference because all three write to it.
            t->onValueChanged.Add([&heard, t](bool on) { heard += t->gameObject().name + (on ? "1 " : "0 "); });
        }
        c.act(toggles, group);
        std::string states;
        for (Toggle* t : toggles) states += t->isOn() ? '1' : '0';
        EXPECT_EQ(states, c.states) << c.name;
        EXPECT_EQ(heard, c.notifications) << c.name;
        // Switching everything off must get past the rule without leaving the group's setting
        // changed.
        EXPECT_EQ(group.allowSwitchOff, c.allowSwitchOff) << c.name;
        // The check mark follows the state.
        EXPECT_EQ(toggles[0]->graphic->activeSelf(), toggles[0]->isOn()) << c.name;
    }
}

namespace {

// Two scroll views side by side on one canvas, a vertical list and a horizontal strip, both with
// more content than they can show.
struct Lists {
    engine::TestWorld world;
    EventSystem* events = nullptr;
    ScrollRect* list = nullptr;  // 10 rows of 40 in a view of 100 (plus padding 8 and spacing 8)
    ScrollRect* strip = nullptr; // 40 cards of 52 in a view of 560
    Lists()
    {
        GameObject& canvas = Build::CanvasRoot("Canvas");
        events = &canvas.AddComponent<EventSystem>();
        list = &Build::AddScrollView(canvas, "List", {-300, 0}, {300, 100}, false);
        for (int i = 0; i < 10; ++i) Build::AddButton(list->content->gameObject(), "Row" + std::to_string(i), "", {}, {280, 40});
        strip = &Build::AddScrollView(canvas, "Strip", {300, 0}, {560, 76}, true);
        // Cards count from 1 while rows count from 0, so Card24 has 23 cards before it.
        for (int i = 1; i <= 40; ++i) Build::AddButton(strip->content->gameObject(), "Card" + std::to_string(i), "", {}, {52, 60});
        // The content gets its size and its children their places in this pass; before it there is
        // no overflow to scroll.
        RebuildLayouts();
    }
    // How far the content's top-left sits from the viewport's, in canvas units.
    Vector2 Offset(const ScrollRect& view) const
    {
        // Screen y grows upwards. A list scrolled down has its content moved up, which gives a
        // positive y; a strip scrolled to the right has its content moved left, which gives a
        // negative x.
        const engine::Rect v = view.viewport->ScreenRect();
        const engine::Rect c = view.content->ScreenRect();
        return {c.xMin() - v.xMin(), c.yMax() - v.yMax()};
    }
};

} // namespace

TEST(ScrollRect, PositionsAxisGatesLongStripsAndLayoutBeforeScroll)
{
    // 10 rows: 8 + 10 x 40 + 9 x 8 + 8 = 488 high in a view of 100, so 388 to scroll.
    constexpr float ListOverflow = 388.0f;
    // 40 cards: 8 + 40 x 52 + 39 x 8 + 8 = 2408 wide in a view of 560, so 1848 to scroll.
    constexpr float StripOverflow = 1848.0f;
    struct Case {
        const char* name;
        std::function<void(Lists&)> act;
        // Only y is compared, as the list scrolls vertically.
        Vector2 listOffset;
        float stripOffset;
    };
    // Elements are placed relative to the middle of the canvas, so these are the screen points at
    // the centres of the two views.
    const Vector2 listCentre = ScreenSize() / 2.0f + Vector2{-300, 0};
    const Vector2 stripCentre = ScreenSize() / 2.0f + Vector2{300, 0};
    // A vertical position of 1 is the top and 0 the bottom, while a horizontal 0 is the left end.
    // One notch of the wheel moves the content 25 units, so two notches give 50.
    const Case cases[] = {
        {"at rest: the list at its top, the strip at its left", [](Lists&) {}, {0, 0}, 0},
        {"the list to its bottom", [](Lists& l) { l.list->SetVerticalNormalizedPosition(0.0f); }, {0, ListOverflow}, 0},
        {"an axis that is off still takes positions",
         [](Lists& l) {
             // The switch holds back drags and the wheel only. The setter still works and puts the
             // list halfway, at 194 of 388.
             l.list->vertical = false;
             l.list->SetVerticalNormalizedPosition(0.5f);
         },
         {0, ListOverflow / 2}, 0},
        {"a drag moves the list up",
         [=](Lists& l) {
             l.events->PointerPress(0, listCentre);
             // The content follows the pointer by the full 60 units; nothing is taken off for the
             // start of the drag.
             l.events->PointerMove(0, listCentre + Vector2{0, 60});
             l.events->PointerRelease(0, listCentre + Vector2{0, 60});
         },
         {0, 60}, 0},
        {"an axis that is off does not follow a drag",
         [=](Lists& l) {
             l.list->vertical = false;
             l.events->PointerPress(0, listCentre);
             l.events->PointerMove(0, listCentre + Vector2{0, 60});
             l.events->PointerRelease(0, listCentre + Vector2{0, 60});
         },
         {0, 0}, 0},
        {"two notches of the wheel down the list", [=](Lists& l) { l.events->Scroll(listCentre, {0, -2}); }, {0, 50}, 0},
        {"an axis that is off ignores the wheel",
         [=](Lists& l) {
             l.list->vertical = false;
             l.events->Scroll(listCentre, {0, -2});
         },
         {0, 0}, 0},
        {"the wheel over a strip moves it sideways", [=](Lists& l) { l.events->Scroll(stripCentre, {0, -1}); }, {0, 0}, -25},
        {"a 40-card strip at 0.75", [](Lists& l) { l.strip->SetHorizontalNormalizedPosition(0.75f); }, {0, 0},
         -0.75f * StripOverflow},
        {"rows added this frame are laid out before the list is placed at its bottom",
         [](Lists& l) {
             for (int i = 10; i < 15; ++i) Build::AddButton(l.list->content->gameObject(), "Row" + std::to_string(i), "", {}, {280, 40});
             // The position is asked for while the new rows still have no layout. Each row adds 40
             // + 8, so the bottom is at 388 + 240 = 628; a position worked out from the old height
             // would stop at 388.
             l.list->SetVerticalNormalizedPosition(0.0f);
             RebuildLayouts();
         },
         {0, ListOverflow + 5 * 48}, 0},
    };
    for (const Case& c : cases) {
        Lists lists;
        c.act(lists);
        // Brings the rectangles up to date after the action. For the case that has already
        // rebuilt, a second pass must change nothing.
        RebuildLayouts();
        const Vector2 list = lists.Offset(*lists.list), strip = lists.Offset(*lists.strip);
        EXPECT_NEAR(list.y, c.listOffset.y, 0.01f) << c.name;
        EXPECT_NEAR(strip.x, c.stripOffset, 0.01f) << c.name;
    }
    // At 0.75 the strip shows card 24 at its left edge (8 + 23 x 60 = 1388 of the 1386 scrolled).
    Lists lists;
    lists.strip->SetHorizontalNormalizedPosition(0.75f);
    RebuildLayouts();
    const float viewLeft = lists.strip->viewport->ScreenRect().xMin();
    EXPECT_NEAR(FindByPath("Canvas/Strip/Viewport/Content/Card24")->GetComponent<RectTransform>()->ScreenRect().xMin() - viewLeft,
                2.0f, 0.01f);
    // A grid of three columns grows its content by rows.
    GameObject& grid = Build::Element(*FindByPath("Canvas"), "Grid");
    Build::Place(grid, {0, 0}, {330, 100});
    auto& cells = grid.AddComponent<GridLayoutGroup>();
    cells.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    cells.constraintCount = 3;
    cells.cellSize = {100, 50};
    cells.cellSpacing = {10, 10};
    // The fitter replaces the height of 100 given above with the height the rows need.
    grid.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    for (int i = 0; i < 10; ++i) Build::Element(grid, "Cell" + std::to_string(i));
    RebuildLayouts();
    // Ten cells in three columns fill four rows, the last with a single cell: 200 for the cells
    // and 30 for the gaps, 230 in all.
    EXPECT_NEAR(Build::Rect(grid).size().y, 4 * 50 + 3 * 10, 0.01f);
    // The tenth cell has index 9 and so starts row 3, counted from 0. Each row above it takes 50 +
    // 10.
    EXPECT_NEAR(Build::Rect(grid.transform().GetChild(9).gameObject()).ScreenRect().yMax(),
                Build::Rect(grid).ScreenRect().yMax() - 3 * 60, 0.01f);
    // A card scrolled out of view takes no press, even where the strip's mask would be under
    // it: the mask clips it.
    EXPECT_NE(TestDriver::Click("Canvas/Strip/Viewport/Content/Card2").find("cannot click"), std::string::npos);
    // This scrolls 0.02 x 1848 = 36.96 units. Card1 reaches from 8 to 60 with its centre at 34, so
    // its right part still shows while the centre, where the click goes, is about 3 units outside.
    lists.strip->SetHorizontalNormalizedPosition(0.02f);
    RebuildLayouts();
    const std::string half = TestDriver::Click("Canvas/Strip/Viewport/Content/Card1");
    EXPECT_NE(half.find("cannot click"), std::string::npos) << "its centre is scrolled out: " << half;
}

TEST(Slider, PressDragAndControllerSetTheValueAndTheHandleFollows)
{
    struct Case {
        const char* name;
        Slider::Direction direction;
        bool wholeNumbers;
        // The two points are the left and right ends of the track on screen, whatever the
        // direction of the slider. That is why a press at a quarter gives 7.5 on the reversed one.
        std::function<void(Slider&, EventSystem&, Vector2 start, Vector2 end)> act;
        float value;
    };
    const auto press = [](float at) {
        // The fraction is captured by value, since the returned function runs after this call has
        // ended.
        return [at](Slider&, EventSystem& e, Vector2 start, Vector2 end) {
            e.PointerPress(0, start + (end - start) * at);
            e.PointerRelease(0, start + (end - start) * at);
        };
    };
    const Case cases[] = {
        {"a press at a quarter of the track", Slider::Direction::LeftToRight, false, press(0.25f), 2.5f},
        {"a press past the end of the track", Slider::Direction::LeftToRight, false, press(1.05f), 10.0f},
        {"a press on a reversed slider", Slider::Direction::RightToLeft, false, press(0.25f), 7.5f},
        {"whole numbers round", Slider::Direction::LeftToRight, true, press(0.33f), 3.0f},
        {"a drag from the start to the middle", Slider::Direction::LeftToRight, false,
         [](Slider&, EventSystem& e, Vector2 start, Vector2 end) {
             e.PointerPress(0, start);
             e.PointerMove(0, start + (end - start) * 0.3f);
             // The value follows where the pointer is, not the sum of its moves: the last
             // position, 0.5 of a range of 10, gives 5.
             e.PointerMove(0, start + (end - start) * 0.5f);
             e.PointerRelease(0, start + (end - start) * 0.5f);
         },
         5.0f},
        {"controller right: a tenth of the range", Slider::Direction::LeftToRight, false,
         [](Slider& s, EventSystem& e, Vector2, Vector2) {
             // Set silently, so the counter below only sees changes made by the controller.
             s.SetValueWithoutNotify(4.0f);
             e.SetSelectedGameObject(&s.gameObject());
             e.Navigate(MoveDirection::Right);
         },
         5.0f},
        {"controller left with whole numbers: one", Slider::Direction::LeftToRight, true,
         [](Slider& s, EventSystem& e, Vector2, Vector2) {
             s.SetValueWithoutNotify(4.0f);
             e.SetSelectedGameObject(&s.gameObject());
             e.Navigate(MoveDirection::Left);
         },
         3.0f},
        {"controller up navigates on instead", Slider::Direction::LeftToRight, false,
         [](Slider& s, EventSystem& e, Vector2, Vector2) {
             s.SetValueWithoutNotify(4.0f);
             e.SetSelectedGameObject(&s.gameObject());
             // Up lies across the axis of a horizontal slider, so it moves the selection and
             // leaves the value at 4.
             e.Navigate(MoveDirection::Up);
         },
         4.0f},
    };
    for (const Case& c : cases) {
        engine::TestWorld world;
        GameObject& canvas = Build::CanvasRoot("Canvas");
        auto& events = canvas.AddComponent<EventSystem>();
        // Gives the upward navigation something to go to.
        Build::AddButton(canvas, "Above", "Above", {0, 200}, {200, 50});
        Slider& slider = Build::AddSlider(canvas, "Volume", {0, 0}, {400, 40}, 0.0f, 10.0f, c.wholeNumbers);
        slider.direction = c.direction;
        int changes = 0;
        slider.onValueChanged.Add([&](float) { ++changes; });
        // The track needs its rectangle before the press points can be taken from it.
        RebuildLayouts();
        // The ends of the handle's track.
        const RectTransform& track = *slider.handleRect->ParentRect();
        const engine::Rect t = track.ScreenRect();
        c.act(slider, events, {t.xMin(), t.center().y}, {t.xMax(), t.center().y});
        EXPECT_NEAR(slider.value(), c.value, 1e-4f) << c.name;
        // Places the handle for the current value; the layout pass after it turns that into a
        // screen rectangle.
        slider.UpdateVisuals();
        RebuildLayouts();
        // The handle's share of the track counted from the left. A reversed slider at 7.5 is at
        // 0.75 of its range, so its handle stands at 0.25, where it was pressed.
        const float n = c.direction == Slider::Direction::RightToLeft ? 1.0f - slider.normalizedValue() : slider.normalizedValue();
        EXPECT_NEAR(slider.handleRect->ScreenRect().center().x, t.xMin() + t.width * n, 0.01f) << c.name;
        // Every case must notify except the one that navigates on. That case is recognised by its
        // name, so the text here and in the table must stay the same.
        EXPECT_EQ(changes > 0, c.value != 0.0f && std::string(c.name) != "controller up navigates on instead") << c.name;
    }
}
