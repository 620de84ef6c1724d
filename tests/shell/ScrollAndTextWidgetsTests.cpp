/*
 * Drives the scrolling, fading, slanting and typing components through simulated time and reads
 * the widgets they change between steps. A test builds its world first, puts a canvas and a widget
 * in it, adds the component under test, sets its public fields and then runs frames. The worlds
 * run at 30 frames a second, so one step is about 0.033 s, and timing checks leave a margin or a
 * tolerance for that. Vertical scroll positions are normalized with 1 at the top and 0 at the
 * bottom; horizontal ones count up from 0 at the start of the strip.
 */
#include "platform/engine/TestWorld.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/UiBuilder.h"
#include "shell/screens/AutoScroll.h"
#include "shell/screens/TextAndGlow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Build = ui::Build;

namespace {

// A list of rows in a scroll view, and a component to run routines on.
struct List {
    // The world is built in the initializer list because the body already creates objects in it.
    // Thirty stacked rows of 40 need 1200 units of height against a view of 300, which leaves room
    // to scroll.
    explicit List(bool horizontal, int rows) : world(30)
    {
        engine::GameObject& canvas = Build::CanvasRoot("Screen");
        view = &Build::AddScrollView(canvas, "List", {0, 0}, {600, 300}, horizontal);
        for (int i = 0; i < rows; ++i) Build::AddButton(view->content->gameObject(), "Row" + std::to_string(i), "", {}, {100, 40});
        // Rebuilt by hand so the content has its size before a test reads or sets a scroll
        // position, without running a frame.
        ui::RebuildLayouts();
        // The glow component serves here just as a host for StartCoroutine; the list tests do not
        // look at its effect.
        owner = &canvas.AddComponent<AlphaPingPong>();
    }
    // Takes a zero-based child index, while the positions handed to the scrollers count from one;
    // hence Row(c.position - 1) in the vertical test.
    ui::RectTransform& Row(int i) { return Build::Rect(view->content->gameObject().transform().GetChild(i).gameObject()); }
    engine::TestWorld world;
    ui::ScrollRect* view = nullptr;
    engine::MonoBehaviour* owner = nullptr;
};

} // namespace

TEST(AutoScroll, AListWaitsAQuarterSecondEasesToItsElementInAnotherAndCannotBeDraggedMeanwhile)
{
    struct Case {
        int position, count, fitting;
        float target;
    };
    // A position beyond the fitting count scrolls to 1 - position / count: 20 of 30 gives 0.333.
    // One within it stays at the top, as 8 does with 12 fitting, and so does the boundary itself,
    // 5 with 5 fitting.
    for (const Case& c : {Case{20, 30, 12, 1.0f - 20.0f / 30.0f}, Case{8, 30, 12, 1.0f}, Case{5, 10, 5, 1.0f}}) {
        List list(false, c.count);
        auto& scroll = list.view->gameObject().AddComponent<AutoScrollDown>();
        scroll.ScrollRectRef = list.view;
        list.view->SetVerticalNormalizedPosition(1.0f);
        list.owner->StartCoroutine(scroll.AnimateToElementPosition(c.position, c.count, c.fitting, list.Row(c.position - 1)));
        // No frame has run yet, so the routine has to lock dragging before its first wait.
        EXPECT_FALSE(list.view->vertical);
        list.world.RunFor(0.2f);
        EXPECT_FLOAT_EQ(list.view->verticalNormalizedPosition(), 1.0f) << "still waiting";
        list.world.RunFor(0.15f);
        // At 0.35 s the wait of 0.25 s is over but the move is not, so the list must lie strictly
        // between start and target. With a target of 1 there is no movement to see, yet the lock
        // below still has to hold.
        if (c.target < 1.0f) {
            EXPECT_LT(list.view->verticalNormalizedPosition(), 1.0f);
            EXPECT_GT(list.view->verticalNormalizedPosition(), c.target);
        }
        EXPECT_FALSE(list.view->vertical);
        list.world.RunFor(0.2f);
        EXPECT_NEAR(list.view->verticalNormalizedPosition(), c.target, 1e-5f) << c.position << " of " << c.count;
        EXPECT_TRUE(list.view->vertical);
        EXPECT_FLOAT_EQ(list.view->scrollSensitivity, 25.0f);
    }
}

TEST(AutoScroll, AStripMovesToItsCardAndTakesNoTapsMeanwhile)
{
    struct Case {
        int position, count, fitting;
        float target;
    };
    // 30 of 40 gives 30 / 40 = 0.75, without the 1 minus of the vertical list; 11 with 11 fitting
    // stays at 0. The first row is passed in both cases, so the expected target follows from the
    // three numbers.
    for (const Case& c : {Case{30, 40, 11, 0.75f}, Case{11, 40, 11, 0.0f}}) {
        List list(true, c.count);
        auto& strip = list.view->gameObject().AddComponent<AutoScrollHorizontal>();
        strip.ScrollRectRef = list.view;
        strip.ScrollCanvasGroup = &list.view->gameObject().AddComponent<ui::CanvasGroup>();
        EXPECT_FLOAT_EQ(strip.GetScrollRectPosition(c.position, c.count, c.fitting, list.Row(0)), c.target);
        // Starting in the middle makes both cases move, one up to 0.75 and one down to 0, so
        // neither can pass by standing still.
        list.view->SetHorizontalNormalizedPosition(0.5f);
        list.owner->StartCoroutine(strip.AnimateToElementPosition(c.position, c.count, c.fitting, list.Row(0)));
        list.world.RunFor(0.3f);
        EXPECT_FALSE(strip.ScrollCanvasGroup->interactable);
        EXPECT_FALSE(list.view->horizontal);
        list.world.RunFor(0.3f);
        EXPECT_NEAR(list.view->horizontalNormalizedPosition(), c.target, 1e-5f);
        EXPECT_TRUE(strip.ScrollCanvasGroup->interactable);
        EXPECT_TRUE(list.view->horizontal);
    }
}

TEST(AutoScroll, ALongTextScrollsDownAFrameAtATimeStopsAtTheBottomAndWaitsForAFinger)
{
    List list(false, 30);
    input::ScriptedInput fingers;
    auto& scroller = list.view->gameObject().AddComponent<AutoScroller>();
    EXPECT_FLOAT_EQ(list.view->verticalNormalizedPosition(), 1.0f);
    list.world.RunFrames(10);
    EXPECT_NEAR(list.view->verticalNormalizedPosition(), 0.99f, 1e-4f);
    fingers.TouchDown(0, {640, 360});
    list.world.RunFrames(10);
    EXPECT_NEAR(list.view->verticalNormalizedPosition(), 0.99f, 1e-4f) << "held still under a finger";
    fingers.TouchUp(0);
    // A thousandth of the range a frame: the bottom after about 33 s at 30 frames a second.
    list.world.RunFor(32.0f);
    // By now 10 + 960 frames have moved the text, leaving it near 0.03, about 30 frames from the
    // end. The next 1.4 s are 42 frames, and the position must stop at 0 instead of running on to
    // -0.012.
    EXPECT_FALSE(scroller.IsStopped());
    list.world.RunFor(1.4f);
    EXPECT_TRUE(scroller.IsStopped());
    EXPECT_FLOAT_EQ(list.view->verticalNormalizedPosition(), 0.0f);
    // Enabled again, it starts over from the top.
    scroller.SetEnabled(false);
    scroller.SetEnabled(true);
    // Read with no frame in between, so the reset has to happen inside the enabling call.
    EXPECT_FLOAT_EQ(list.view->verticalNormalizedPosition(), 1.0f);
    EXPECT_FALSE(scroller.IsStopped());
}

TEST(Glow, TheAlphaSwingsFromTheMinimumToOneAndTheColourComesBackWhenDisabled)
{
    engine::TestWorld world(30);
    struct Case {
        float minAlpha;
        float low, high;
    };
    // A minimum of 1 leaves no room to swing, so the alpha is expected to stay at 1 although the
    // image starts at 0.8.
    for (const Case& c : {Case{0.4f, 0.4f, 1.0f}, Case{1.0f, 1.0f, 1.0f}}) {
        engine::GameObject& canvas = Build::CanvasRoot("Swatch");
        ui::Image& image = Build::AddImage(Build::Element(canvas, "Colour"), engine::Color(0.2f, 0.6f, 0.9f, 0.8f));
        auto& glow = image.gameObject().AddComponent<AlphaPingPong>();
        glow.MinAlpha = c.minAlpha;
        float low = 1.0f, high = 0.0f;
        for (int frame = 0; frame < 60; ++frame) {
            world.RunFrame();
            low = std::min(low, image.color.a);
            high = std::max(high, image.color.a);
            EXPECT_FLOAT_EQ(image.color.b, 0.9f);
        }
        EXPECT_NEAR(low, c.low, 0.03f) << c.minAlpha;
        EXPECT_NEAR(high, c.high, 0.03f) << c.minAlpha;
        glow.SetEnabled(false);
        EXPECT_FLOAT_EQ(image.color.a, 0.8f);
    }
}

TEST(TextShearing, TextsSlantByAHundredthPerUnitAndAnEmptyTextIsLeftAlone)
{
    engine::TestWorld world(30);
    engine::GameObject& canvas = Build::CanvasRoot("Titles");
    struct Case {
        const char* text;
        float amount, shear;
    };
    // Amount 1 gives 1 * 0.01 = 0.01. The empty text keeps a shear of 0 despite its amount of 5,
    // then slants by 0.05 once it gets characters below, so the component has to go on looking at
    // the text after its first frames.
    for (const Case& c : {Case{"Results", 1.0f, 0.01f}, Case{"Results", 0.0f, 0.0f}, Case{"", 5.0f, 0.0f}}) {
        ui::Text& text = Build::AddLabel(canvas, "Title", c.text, {0, 0}, {400, 60});
        auto& shear = text.gameObject().AddComponent<TextShear>();
        shear.ShearAmount = c.amount;
        world.RunFrames(2);
        EXPECT_FLOAT_EQ(text.shear, c.shear) << c.text << " " << c.amount;
        // A later text keeps the slant.
        text.text = "Final standings";
        world.RunFrames(2);
        EXPECT_FLOAT_EQ(text.shear, c.amount * 0.01f);
    }
}

TEST(Typewriter, TypesTheTextsEndCharacterByCharacterThenPausesAndStartsAgain)
{
    engine::TestWorld world(30);
    auto& typer = engine::GameObject::Create("Typer").AddComponent<AutoTextTyper>();
    engine::GameObject& canvas = Build::CanvasRoot("Ticker");
    ui::Text& text = Build::AddLabel(canvas, "News", "old", {0, 0}, {400, 60});
    typer.SetText(text, "Zoë!", false, 1.0f, 0.1f, 3);
    EXPECT_EQ(text.text, "old") << "without a loop nothing is typed";
    EXPECT_FALSE(typer.IsTyping(text));

    typer.SetText(text, "Zoë!", true, 1.0f, 0.1f, 3);
    // Every text shown, in turn, for two rounds: a character every 0.1 s, at most the last
    // three, then a second's pause.
    std::vector<std::string> seen{text.text};
    float lastChange = 0.0f;
    std::vector<float> gaps;
    for (int frame = 0; frame < 60; ++frame) {
        world.RunFrame();
        if (text.text == seen.back()) continue;
        seen.push_back(text.text);
        gaps.push_back(engine::Time::time() - lastChange);
        lastChange = engine::Time::time();
    }
    // The window slides by characters, not bytes: ë takes two bytes in UTF-8 yet counts as one, so
    // the fourth step drops the Z and shows "oë!". The leading empty string shows that SetText
    // clears the old text at once.
    EXPECT_EQ(seen, (std::vector<std::string>{"", "Z", "Zo", "Zoë", "oë!", "", "Z", "Zo", "Zoë", "oë!"}));
    // Ten texts have nine changes between them. A mismatch ends the test here, because gaps[4]
    // below could otherwise be read past the end.
    ASSERT_EQ(gaps.size(), 9u);
    EXPECT_NEAR(gaps[1], 0.1f, 0.04f);
    EXPECT_NEAR(gaps[4], 1.1f, 0.04f) << "the last text stays its 0.1 s, then the pause";
    // A new text stops the old typing.
    typer.SetText(text, "AB", true, 1.0f, 0.1f, 5);
    world.RunFor(0.1f);
    EXPECT_EQ(text.text, "A");
    typer.ResetText(text);
    // A second is time enough to type the B, so an unchanged "A" shows that ResetText ended the
    // typing and left the shown text alone.
    world.RunFor(1.0f);
    EXPECT_EQ(text.text, "A");
    EXPECT_FALSE(typer.IsTyping(text));
}
