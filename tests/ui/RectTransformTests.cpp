/*
 * Checks the geometry beneath the widgets: canvas scaling, reparenting, hits on turned and scaled
 * rectangles, and the two caches for placements and for group states and clips. Expected values
 * are worked out from the screen centre, the anchors and the scale, read before a move, or, for
 * the caches, taken from the uncached call on the same object. Positions and sizes are compared
 * within 0.01, while cached results must equal the uncached ones exactly.
 */
#include "platform/engine/TestWorld.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiBuilder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using namespace ui;
using engine::GameObject;
using engine::Vector2;

namespace {

void ExpectNear(Vector2 actual, Vector2 expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
}

} // namespace

TEST(CanvasScaler, LaysTheReferenceLayoutOutAtTheWindowsScaleAndStretchesToItsAspect)
{
    struct Case {
        Vector2 screen;
        float scale;
        Vector2 canvas;
    };
    // The scale is the square root of the width ratio times the height ratio against 1280 by 720.
    // For 1920 by 1200 that is sqrt(1.5 * 1.667) = 1.581, which leaves a canvas of about 1214 by
    // 759 units. Where both ratios are equal the canvas stays 1280 by 720.
    const Case cases[] = {
        {{1280, 720}, 1.0f, {1280, 720}},
        {{1920, 1080}, 1.5f, {1280, 720}},
        {{2560, 1440}, 2.0f, {1280, 720}},
        // Other aspects: the blend of both ratios, so a wider screen gets a wider canvas.
        {{1920, 1200}, std::sqrt(1.5f * 1200.0f / 720.0f), {1920.0f / std::sqrt(2.5f), 1200.0f / std::sqrt(2.5f)}},
        {{2400, 1080}, std::sqrt(2400.0f / 1280.0f * 1.5f), {2400.0f / std::sqrt(2.8125f), 1080.0f / std::sqrt(2.8125f)}},
    };
    for (const Case& c : cases) {
        engine::TestWorld world;
        SetScreenSize(c.screen);
        GameObject& canvas = Build::CanvasRoot("Canvas");
        Button& button = Build::AddButton(canvas, "Play", "Play", {-285, 90}, {260, 70});
        const std::string what = std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y);
        EXPECT_NEAR(canvas.GetComponent<Canvas>()->scaleFactor(), c.scale, 1e-4f) << what;
        ExpectNear(canvas.GetComponent<Canvas>()->canvasSize(), c.canvas, what);
        // The button keeps its place from the centre and its size in canvas units.
        const engine::Rect r = button.GetComponent<RectTransform>()->ScreenRect();
        // At 1920 by 1080 the scale is 1.5, so the centre is expected at (960 - 427.5, 540 + 135)
        // = (532.5, 675) and the size at 390 by 105.
        ExpectNear(r.center(), c.screen / 2.0f + Vector2{-285, 90} * c.scale, what);
        ExpectNear(r.size(), Vector2{260, 70} * c.scale, what);
        // A bar anchored along the top edge spans the whole window.
        GameObject& bar = Build::Element(canvas, "Bar");
        RectTransform& rect = Build::Rect(bar);
        // With the x anchors at both ends, sizeDelta.x adds to the canvas width, so 0 spans it
        // fully; the y anchors are equal, so sizeDelta.y is the plain height. Canvas width times
        // scale gives back the screen width.
        rect.anchorMin = {0, 1};
        rect.anchorMax = {1, 1};
        rect.pivot = {0.5f, 1};
        rect.sizeDelta = {0, 70};
        ExpectNear(rect.ScreenRect().size(), {c.screen.x, 70 * c.scale}, what + " bar");
    }
}

TEST(RectTransform, ReparentingKeepsTheWorldPlaceOrTheLocalLayout)
{
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot;
        float turn;
        Vector2 scale;
        bool keepWorld;
    };
    // Each scale is the same in x and y. The frame is turned by 10 degrees, and an unevenly scaled
    // parent would skew it, which a position, turn and scale of its own cannot undo, so the
    // corners could not be kept.
    const Case cases[] = {
        {"centred parent, keep world", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, 0.0f, {1, 1}, true},
        {"stretched parent with a corner pivot, keep world", {0, 0}, {1, 1}, {0, 1}, 0.0f, {1, 1}, true},
        {"turned and scaled parent, keep world", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, 30.0f, {2, 2}, true},
        {"centred parent, local layout", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, 0.0f, {1, 1}, false},
        {"turned parent, local layout", {0.2f, 0.1f}, {0.8f, 0.9f}, {0, 0}, 45.0f, {1.5f, 1.5f}, false},
    };
    for (const Case& c : cases) {
        engine::TestWorld world;
        GameObject& canvas = Build::CanvasRoot("Canvas");
        GameObject& from = Build::Element(canvas, "From");
        Build::Place(from, {-300, 100}, {400, 200});
        GameObject& to = Build::Element(canvas, "To");
        RectTransform& target = Build::Place(to, {250, -120}, {300, 260});
        target.anchorMin = c.anchorMin;
        target.anchorMax = c.anchorMax;
        target.pivot = c.pivot;
        target.SetLocalRotation(c.turn);
        target.SetLocalScale(c.scale);
        GameObject& frame = Build::Element(from, "Frame");
        RectTransform& rect = Build::Place(frame, {40, -30}, {120, 50});
        rect.SetLocalRotation(10.0f);
        // Taken before the move, since the old place cannot be read afterwards. The four corners
        // show position, size and turn together.
        const auto corners = rect.ScreenCorners();
        const Vector2 position = rect.anchoredPosition, size = rect.sizeDelta;

        rect.SetParent(&target, c.keepWorld);
        EXPECT_EQ(rect.ParentRect(), &target) << c.name;
        if (c.keepWorld) {
            const auto after = rect.ScreenCorners();
            for (int i = 0; i < 4; ++i) ExpectNear(after[i], corners[i], std::string(c.name) + " corner " + std::to_string(i));
        } else {
            ExpectNear(rect.anchoredPosition, position, c.name);
            ExpectNear(rect.sizeDelta, size, c.name);
        }
        // Back where it came from, keeping its place again.
        const auto placed = rect.ScreenCorners();
        rect.SetParent(&Build::Rect(from), true);
        const auto back = rect.ScreenCorners();
        for (int i = 0; i < 4; ++i) ExpectNear(back[i], placed[i], std::string(c.name) + " back, corner " + std::to_string(i));
    }
}

TEST(RectTransform, MovingAFrameOntoAWidgetPutsItAtZeroInTheWidgetsLayout)
{
    engine::TestWorld world;
    GameObject& canvas = Build::CanvasRoot("Canvas");
    Button& tab = Build::AddButton(canvas, "Tab", "Tab", {200, 50}, {150, 40});
    GameObject& frame = Build::Element(canvas, "Highlight");
    RectTransform& rect = Build::Rect(frame);
    rect.Stretch(-4, -4, -4, -4);
    // An offset that the move has to drop: if it stayed, the centres compared below would differ.
    rect.anchoredPosition = {300, 300};
    rect.MoveToZeroUnder(*tab.GetComponent<RectTransform>());
    const engine::Rect r = rect.ScreenRect();
    const engine::Rect t = tab.GetComponent<RectTransform>()->ScreenRect();
    ExpectNear(r.center(), t.center(), "centre");
    // Insets of -4 reach 4 beyond each edge, so around the 150 by 40 tab the frame becomes 158 by
    // 48 at scale 1.
    ExpectNear(r.size(), t.size() + Vector2{8, 8}, "size");
}

TEST(RectTransform, TurnedAndScaledRectanglesAreHitWhereTheyAreDrawn)
{
    engine::TestWorld world;
    GameObject& canvas = Build::CanvasRoot("Canvas");
    Button& button = Build::AddButton(canvas, "Turned", "Turned", {0, 0}, {200, 40});
    RectTransform& rect = *button.GetComponent<RectTransform>();
    rect.SetLocalRotation(90.0f);
    // The scale acts along the rectangle's own x axis, which after the turn runs up the screen:
    // 200 * 1.5 = 300. Points are inside up to 150 above or below the centre and 20 to either
    // side.
    rect.SetLocalScale({1.5f, 1.0f});
    const Vector2 centre = ScreenSize() / 2.0f;
    struct Case {
        Vector2 offset; // from the centre of the screen
        bool hit;
    };
    // Turned upright it is 40 wide and 300 tall.
    const Case cases[] = {{{0, 0}, true}, {{0, 140}, true}, {{0, -140}, true}, {{15, 0}, true},
                          {{30, 0}, false}, {{100, 0}, false}, {{0, 160}, false}};
    // The misses at 30 and 100 to the side lie inside the unturned rectangle, so a hit test that
    // ignored the turn would fail on them.
    for (const Case& c : cases) {
        Graphic* hit = RaycastTopmost(centre + c.offset);
        EXPECT_EQ(hit == button.GetComponent<Graphic>(), c.hit) << c.offset.x << "," << c.offset.y;
    }
    // The toolkit's conversion of a screen point into the rectangle's own space.
    Vector2 local;
    // 75 up the screen is 75 / 1.5 = 50 along the rectangle's x axis.
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(rect, centre + Vector2{0, 75}, local));
    ExpectNear(local, {50, 0}, "a quarter up the turned rectangle");
    // A quarter turn points the local y axis to the left of the screen, so 10 to the left reads as
    // y = 10.
    ASSERT_TRUE(ScreenPointToLocalPointInRectangle(rect, centre + Vector2{-10, 0}, local));
    ExpectNear(local, {0, 10}, "left of the centre");
}

TEST(PlacementMemo, GivesEachRectangleTheSameNumbersAsWorkingItOutAlone)
{
    engine::TestWorld world;
    SetScreenSize({1600, 900});
    GameObject& canvas = Build::CanvasRoot("Canvas");
    GameObject& panel = Build::Element(canvas, "Panel");
    RectTransform& panelRect = Build::Rect(panel);
    // Stretched anchors, turns and an uneven scale are stacked through the levels so that a
    // skipped parent or a wrong order of steps would change the numbers.
    panelRect.Stretch(40, 30, 200, 60);
    panelRect.SetLocalRotation(30.0f);
    panelRect.SetLocalScale({1.25f, 0.8f});
    GameObject& row = Build::Element(panel, "Row");
    RectTransform& rowRect = Build::Rect(row);
    rowRect.anchorMin = {0, 1};
    rowRect.anchorMax = {1, 1};
    rowRect.pivot = {0, 1};
    rowRect.sizeDelta = {-20, 48};
    rowRect.anchoredPosition = {10, -12};
    GameObject& left = Build::Element(row, "Left");
    RectTransform& leftRect = Build::Rect(left);
    leftRect.anchorMin = {0, 0};
    leftRect.anchorMax = {0.5f, 1};
    leftRect.sizeDelta = {-4, -6};
    GameObject& right = Build::Element(row, "Right");
    RectTransform& rightRect = Build::Rect(right);
    rightRect.anchorMin = {0.5f, 0};
    rightRect.anchorMax = {1, 1};
    rightRect.anchoredPosition = {3, 1};
    rightRect.SetLocalRotation(-12.0f);
    // Outside any canvas: placed on the default scaler's canvas.
    RectTransform& loose = Build::Rect(GameObject::Create("Loose"));
    loose.anchorMin = {0.25f, 0.25f};
    loose.anchorMax = {0.75f, 0.5f};

    // Children first, so that the parents are filled in by their children's walks; then the
    // parents, then the children again from what is kept.
    RectTransform* const order[] = {&leftRect, &rightRect, &loose, &rowRect, &panelRect, canvas.GetComponent<RectTransform>(),
                                    &leftRect, &rightRect};
    PlacementMemo memo;
    for (const RectTransform* rect : order) {
        const std::string what = rect->gameObject().name;
        EXPECT_EQ(memo.RectOf(*rect), rect->rect()) << what;
        const Affine2 kept = memo.LocalToScreen(*rect), alone = rect->LocalToScreen();
        // Compared without tolerance, so the memo has to arrive at the very same floats as the
        // plain walk; even a regrouped product could fail here.
        EXPECT_EQ((std::array{kept.a, kept.b, kept.c, kept.d, kept.tx, kept.ty}),
                  (std::array{alone.a, alone.b, alone.c, alone.d, alone.tx, alone.ty}))
            << what;
    }
}

TEST(WidgetLookups, GiveTheSameGroupStatesAndClipsAsLookingEachUp)
{
    engine::TestWorld world;
    GameObject& canvas = Build::CanvasRoot("Canvas");
    GameObject& faded = Build::Element(canvas, "Faded");
    Build::Rect(faded).Stretch(100, 50, 100, 50);
    faded.AddComponent<CanvasGroup>().alpha = 0.5f;
    GameObject& viewport = Build::Element(faded, "Viewport");
    RectTransform& viewportRect = Build::Rect(viewport);
    viewportRect.sizeDelta = {300, 120};
    viewportRect.SetLocalRotation(10.0f);
    viewport.AddComponent<RectMask2D>();
    GameObject& own = Build::Element(viewport, "OwnGroup");
    Build::Rect(own).anchoredPosition = {40, 0};
    CanvasGroup& ownGroup = own.AddComponent<CanvasGroup>();
    ownGroup.alpha = 0.8f;
    ownGroup.interactable = false;
    GameObject& inner = Build::Element(own, "Inner");
    RectTransform& innerRect = Build::Rect(inner);
    innerRect.sizeDelta = {80, 60};
    inner.AddComponent<RectMask2D>();
    GameObject& leaf = Build::Element(inner, "Leaf");
    Build::Rect(leaf);
    GameObject& alone = Build::Element(own, "Alone");
    CanvasGroup& aloneGroup = alone.AddComponent<CanvasGroup>();
    aloneGroup.alpha = 0.25f;
    // Cuts this group off from the ones above: its alpha stays 0.25 instead of becoming 0.25 * 0.8
    // * 0.5 = 0.1.
    aloneGroup.ignoreParentGroups = true;

    // Asked twice over: the second round answers from what the first found.
    WidgetLookups lookups;
    for (int round = 0; round < 2; ++round) {
        // Deepest first, so that ancestors can already be known from Leaf when their own turn
        // comes. Alone shares parents with Leaf, yet must not take over their group states.
        for (GameObject* object : {&leaf, &alone, &inner, &own, &viewport, &faded, &canvas}) {
            const std::string what = object->name + " round " + std::to_string(round);
            const GroupState kept = GroupStateAt(*object, &lookups), looked = GroupStateAt(*object);
            EXPECT_EQ(kept.alpha, looked.alpha) << what;
            EXPECT_EQ(kept.interactable, looked.interactable) << what;
            EXPECT_EQ(kept.blocksRaycasts, looked.blocksRaycasts) << what;
            EXPECT_EQ(ClipRectOf(*object, &lookups), ClipRectOf(*object)) << what;
        }
    }
    // Fixed answers, because the comparisons above would also pass if both ways were wrong alike.
    // Leaf has no group of its own and gets the product of Faded and OwnGroup, 0.4.
    EXPECT_EQ(GroupStateAt(leaf, &lookups).alpha, 0.5f * 0.8f);
    EXPECT_EQ(GroupStateAt(alone, &lookups).alpha, 0.25f);
    EXPECT_TRUE(ClipRectOf(leaf, &lookups).has_value());
}
