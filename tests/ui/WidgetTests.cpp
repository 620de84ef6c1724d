/*
 * These tests check the basic behaviour of the widgets and of the tools that drive them: clicking
 * by path, layout, toggle groups, and controller navigation. Each test first creates a TestWorld,
 * then builds a small canvas in it and acts through TestDriver, the event system or the setters.
 * TestDriver::Click returns an empty string when the click went through and otherwise the reason
 * for its refusal, so the tests look for a part of that text.
 */
#include "platform/engine/TestWorld.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/UiBuilder.h"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Holds plain pointers to objects in the test's world, so a Menu must not be used once that world
// is gone.
struct Menu {
    engine::GameObject* canvas;
    Button* play;
    int clicks = 0;
};

// Needs a TestWorld to be in place already. The button sits under HomeUI rather than directly on
// the canvas, so that tests can hide or disable it through its parent.
Menu BuildMenu()
{
    Menu menu;
    menu.canvas = &Build::CanvasRoot("Canvas");
    engine::GameObject& home = Build::Element(*menu.canvas, "HomeUI");
    menu.play = &Build::AddButton(home, "PlayButton", "Play", {0, 0}, {200, 60});
    return menu;
}

} // namespace

TEST(TestDriver, ClicksAVisibleButtonByPathAndReadsItsLabel)
{
    engine::TestWorld world;
    Menu menu = BuildMenu();
    int clicks = 0;
    menu.play->onClick.Add([&] { ++clicks; });
    EXPECT_EQ(TestDriver::Click("Canvas/HomeUI/PlayButton"), "");
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(TestDriver::ReadText("Canvas/HomeUI/PlayButton"), "Play");
}

// Each obstacle is taken away before the next is set up, so a refusal has one cause at a time. Of
// six clicks only the last goes through, and the count of 1 at the end shows that the refused ones
// did not reach the button.
TEST(TestDriver, RefusesMissingHiddenDisabledAndCoveredWidgetsWithTheReason)
{
    engine::TestWorld world;
    Menu menu = BuildMenu();
    int clicks = 0;
    menu.play->onClick.Add([&] { ++clicks; });

    EXPECT_NE(TestDriver::Click("Canvas/HomeUI/Nothing").find("no such widget"), std::string::npos);

    // The parent is switched off, not the button: being hidden by an ancestor counts as hidden.
    menu.play->gameObject().transform().parent()->gameObject().SetActive(false);
    EXPECT_NE(TestDriver::Click("Canvas/HomeUI/PlayButton").find("hidden"), std::string::npos);
    menu.play->gameObject().transform().parent()->gameObject().SetActive(true);

    auto& group = menu.play->gameObject().transform().parent()->gameObject().AddComponent<CanvasGroup>();
    group.interactable = false;
    EXPECT_NE(TestDriver::Click("Canvas/HomeUI/PlayButton").find("disabled"), std::string::npos);
    group.interactable = true;
    // A fully transparent group still has active objects, yet the click is refused as hidden, as
    // if they were switched off.
    group.alpha = 0.0f;
    EXPECT_NE(TestDriver::Click("Canvas/HomeUI/PlayButton").find("hidden"), std::string::npos);
    group.alpha = 1.0f;

    // A popup on a canvas of higher order covers the button.
    engine::GameObject& popup = Build::CanvasRoot("Popup", 10);
    // A new element stretches over its parent, so the blocker covers the whole screen without
    // being placed.
    Build::AddImage(Build::Element(popup, "Blocker"), engine::Color::black);
    std::string refusal = TestDriver::Click("Canvas/HomeUI/PlayButton");
    EXPECT_NE(refusal.find("covered by 'Popup/Blocker'"), std::string::npos) << refusal;
    // Not when the blocker lets the pointer through.
    popup.AddComponent<CanvasGroup>().blocksRaycasts = false;
    EXPECT_EQ(TestDriver::Click("Canvas/HomeUI/PlayButton"), "");
    EXPECT_EQ(clicks, 1);
}

TEST(Layout, AnchorsPivotAndOffsetsGiveTheScreenRectangle)
{
    engine::TestWorld world;
    engine::GameObject& canvas = Build::CanvasRoot("Canvas");
    engine::GameObject& panel = Build::Element(canvas, "Panel");
    RectTransform& rect = Build::Rect(panel);
    // The panel is stretched over the canvas, so this is the distance from the lower left corner.
    // The maximum is counted from the upper right corner, where a negative value moves the edge
    // inwards.
    rect.SetOffsetMin({60, 10});
    rect.SetOffsetMax({-35, 0});
    engine::Rect r = rect.ScreenRect();
    EXPECT_FLOAT_EQ(r.x, 60);
    EXPECT_FLOAT_EQ(r.y, 10);
    EXPECT_FLOAT_EQ(r.xMax(), ScreenSize().x - 35);
    EXPECT_FLOAT_EQ(r.yMax(), ScreenSize().y);

    // A vertical list stacks its children from the top and scrolls inside its viewport.
    engine::GameObject& view = Build::Element(canvas, "View");
    Build::Place(view, {0, 0}, {200, 100});
    engine::GameObject& content = Build::Element(view, "Content");
    // The height can start at 0 because the fitter sets it from the rows: 4 x 40 + 3 x 10 = 190.
    Build::Rect(content).sizeDelta = {200, 0};
    auto& list = content.AddComponent<VerticalLayoutGroup>();
    content.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    list.spacing = 10;
    for (int i = 0; i < 4; ++i) Build::Place(Build::Element(content, "Row" + std::to_string(i)), {0, 0}, {50, 40});
    auto& scroll = view.AddComponent<ScrollRect>();
    // No viewport is set, so the content scrolls within the rectangle of the view itself.
    scroll.content = Build::Rect(content);
    RebuildLayouts();
    EXPECT_FLOAT_EQ(Build::Rect(content).size().y, 4 * 40 + 3 * 10);
    float viewTop = Build::Rect(view).ScreenRect().yMax();
    EXPECT_FLOAT_EQ(Build::Rect(content.transform().GetChild(0).gameObject()).ScreenRect().yMax(), viewTop);
    scroll.SetVerticalNormalizedPosition(0.0f);
    RebuildLayouts();
    // At 0 the bottom edges meet: the content of 190 has moved up by 90 in a view of 100.
    EXPECT_FLOAT_EQ(Build::Rect(content).ScreenRect().yMin(), Build::Rect(view).ScreenRect().yMin());
}

TEST(Toggles, AGroupKeepsOneOnAndSilentChangesCallNoListener)
{
    engine::TestWorld world;
    engine::GameObject& canvas = Build::CanvasRoot("Canvas");
    auto& group = canvas.AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    int changes = 0;
    for (int i = 0; i < 3; ++i) {
        engine::GameObject& t = Build::Element(canvas, "Tab" + std::to_string(i));
        Build::Place(t, {i * 120.0f - 120.0f, 0}, {100, 40});
        // Gives the pointer something to hit; the element has no graphic of its own.
        Build::AddImage(t, engine::Color::white);
        auto& toggle = t.AddComponent<Toggle>();
        toggle.SetGroup(&group);
        toggle.onValueChanged.Add([&](bool) { ++changes; });
        toggles.push_back(&toggle);
    }
    toggles[0]->SetIsOn(true);
    EXPECT_EQ(TestDriver::Click("Canvas/Tab2"), "");
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[2]->isOn());
    // Pressing the one that is on leaves it on.
    EXPECT_EQ(TestDriver::Click("Canvas/Tab2"), "");
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_EQ(group.ActiveToggles().size(), 1u);
    // The earlier switches have already raised the counter, so the silent one is compared with its
    // value just before.
    int before = changes;
    // The silence covers both toggles: Tab1 goes on and Tab2 goes off without a call.
    toggles[1]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(changes, before);
    EXPECT_FALSE(toggles[2]->isOn());
}

TEST(EventSystem, NavigatesToTheNearestSelectableAndSubmitsIt)
{
    engine::TestWorld world;
    engine::GameObject& canvas = Build::CanvasRoot("Canvas");
    auto& events = canvas.AddComponent<EventSystem>();
    Button& left = Build::AddButton(canvas, "Left", "L", {-200, 0}, {100, 50});
    Button& right = Build::AddButton(canvas, "Right", "R", {200, 0}, {100, 50});
    // A second candidate to the right, but further away: from Left it is 600 across and 300 up,
    // while Right is 400 straight across.
    Button& far = Build::AddButton(canvas, "Far", "F", {400, 300}, {100, 50});
    (void)far;
    int pressed = 0;
    right.onClick.Add([&] { ++pressed; });
    events.SetSelectedGameObject(&left.gameObject());
    events.Navigate(MoveDirection::Right);
    EXPECT_EQ(events.currentSelectedGameObject(), &right.gameObject());
    events.Submit();
    EXPECT_EQ(pressed, 1);

    auto& slider = Build::Element(canvas, "Volume").AddComponent<Slider>();
    slider.minValue = 0;
    slider.maxValue = 100;
    slider.wholeNumbers = true;
    // Whole numbers round 42.4 to 42, and a value past the maximum is held at 100.
    slider.SetValue(42.4f);
    EXPECT_FLOAT_EQ(slider.value(), 42.0f);
    slider.SetValue(500);
    EXPECT_FLOAT_EQ(slider.value(), 100.0f);
}
