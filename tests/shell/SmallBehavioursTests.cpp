/*
 * Checks a set of small, unrelated components by giving them the objects they act on, running a
 * known number of frames and comparing the result with values worked out by hand. Where a
 * component may act as soon as it is enabled, the component or its object is switched off while
 * its fields are filled in and switched on afterwards, and that order has to be kept. Key presses
 * come from scripted input, and log lines are caught through the engine's shared log handler.
 */
#include "platform/engine/TestWorld.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UiBuilder.h"
#include "shell/SmallBehaviours.h"

#include <SDL_scancode.h>
#include <gtest/gtest.h>

#include <cmath>

namespace Build = ui::Build;
using engine::Vector2;
using engine::Vector3;

TEST(SmallBehaviours, TheDragThresholdFollowsTheScreensDensityInWholePixels)
{
    struct Case {
        float dpi, threshold;
    };
    // The cases with a known density fit dpi / 35 with the fraction cut off: 320 / 35 = 9.14 gives
    // 9, and 96 / 35 = 2.74 gives 2, not 3. A density of 0 has its own result, 10, since dividing
    // would give a threshold of 0.
    for (const Case& c : {Case{320, 9}, Case{420, 12}, Case{210, 6}, Case{96, 2}, Case{0, 10}}) {
        engine::TestWorld world;
        // Set before the component's first frame, so that the threshold is worked out from this
        // density.
        ui::SetScreenDpi(c.dpi);
        engine::GameObject& object = engine::GameObject::Create("EventSystem");
        auto& events = object.AddComponent<ui::EventSystem>();
        object.AddComponent<Sensitivity>();
        world.RunFrame();
        EXPECT_FLOAT_EQ(events.pixelDragThreshold, c.threshold) << c.dpi << " dpi";
    }
}

TEST(SmallBehaviours, AGlowRunsRoundTheEdgeOfItsImageOneEdgeInThreeEighthsOfASecond)
{
    engine::TestWorld world(40); // 0.375 s is 15 frames
    engine::GameObject& canvas = Build::CanvasRoot("Card");
    engine::GameObject& background = Build::Element(canvas, "Background");
    // The background's size is the track: the glow's anchored position runs between the corners of
    // this 200 by 50 box.
    Build::Place(background, {0, 0}, {200, 50});
    engine::GameObject& glowObject = Build::Element(background, "Glow");
    auto& example = canvas.AddComponent<Example>();
    example.BgImage = &Build::AddImage(background, engine::Color::white);
    example.GlowImage = &Build::AddImage(glowObject, engine::Color::white);
    ui::RectTransform& glow = Build::Rect(glowObject);
    std::vector<Vector2> corners;
    world.RunFrame();
    EXPECT_EQ(glow.anchoredPosition.x, 0.0f) << "it starts by going up from (0, 0)";
    EXPECT_GT(glow.anchoredPosition.y, 0.0f);
    for (int frame = 1; frame < 60; ++frame) {
        world.RunFrame();
        // Frame 0 ran before the loop, so 14, 29, 44 and 59 are the 15th, 30th, 45th and 60th
        // frames, where the four edges end. The edges of 50 and of 200 units both take 15 frames:
        // the time is fixed and the speed varies with the length.
        if (frame % 15 == 14) corners.push_back(glow.anchoredPosition);
    }
    EXPECT_EQ(corners, (std::vector<Vector2>{{0, 50}, {200, 50}, {200, 0}, {0, 0}}));
}

TEST(SmallBehaviours, AShineRidesTheFillEdgeAndASweepCrossesItsBarThenRests)
{
    engine::TestWorld world(30);
    engine::GameObject& canvas = Build::CanvasRoot("Bars");
    ui::Image& fill = Build::AddImage(Build::Element(canvas, "Fill"), engine::Color::white);
    engine::GameObject& shineObject = Build::Element(fill.gameObject(), "Shine");
    auto& shine = canvas.AddComponent<ShineOnFillImage>();
    shine.FillImage = &fill;
    shine.ShineImageRectTransform = &Build::Rect(shineObject);
    // The fill of 0.05 lies under this limit and hides the shine; 0.5 lies over it and brings the
    // shine back.
    shine.HideShineUnderValue = 0.1f;
    shine.OffsetVector = {4, 0};
    fill.fillAmount = 0.05f;
    world.RunFrame();
    EXPECT_FALSE(shineObject.activeSelf());
    fill.fillAmount = 0.5f;
    world.RunFrame();
    EXPECT_TRUE(shineObject.activeSelf());
    // Both x anchors sit at the fill amount, which keeps the shine on the edge whatever the bar's
    // width. The y anchors of 0 and 1 stretch it over the full height, and the offset then shifts
    // it 4 units.
    EXPECT_EQ(shine.ShineImageRectTransform->anchorMin, (Vector2{0.5f, 0.0f}));
    EXPECT_EQ(shine.ShineImageRectTransform->anchorMax, (Vector2{0.5f, 1.0f}));
    EXPECT_EQ(shine.ShineImageRectTransform->anchoredPosition, (Vector2{4, 0}));

    ui::Slider& bar = Build::AddSlider(canvas, "Bar", {0, -100}, {300, 20});
    auto& sweep = canvas.AddComponent<ShineScroll>();
    sweep.ScrollbarInstance = &bar;
    world.RunFor(1.0f);
    // 0.83 after one second fits a steady sweep of 1.2 s, as 1 / 1.2 = 0.833.
    EXPECT_NEAR(bar.value(), 0.83f, 0.03f);
    EXPECT_TRUE(bar.handleRect->gameObject().activeSelf());
    // At 1.5 s the sweep is over and the bar rests full with its handle hidden. By 1.8 s the rest
    // has ended too, and the handle shows again near the start.
    world.RunFor(0.5f);
    EXPECT_FLOAT_EQ(bar.value(), 1.0f);
    EXPECT_FALSE(bar.handleRect->gameObject().activeSelf());
    world.RunFor(0.3f);
    EXPECT_LT(bar.value(), 0.1f) << "the sweep starts again";
    EXPECT_TRUE(bar.handleRect->gameObject().activeSelf());
}

TEST(SmallBehaviours, APropGoesRoundItsPathAtItsSpeedAndComesBackToItsStart)
{
    engine::TestWorld world(30);
    engine::GameObject& prop = engine::GameObject::Create("Balloon");
    prop.transform().SetPosition({5, 2, 5});
    // Inactive while the path is filled in, so the component first becomes active with its points
    // in place.
    prop.SetActive(false);
    auto& path = prop.AddComponent<MoveOnPath>();
    // The points are offsets from where the prop stands, (5, 2, 5): the second means (15, 2, 5)
    // and the third (15, 2, 15).
    path.WaypointList = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
    prop.SetActive(true);
    world.RunFor(50.0f);
    EXPECT_NEAR(prop.transform().position().x, 10.0f, 0.02f) << "half the first leg, at 0.1 units a second";
    world.RunFor(50.0f);
    EXPECT_NEAR(prop.transform().position().x, 15.0f, 0.02f);
    EXPECT_NEAR(prop.transform().position().z, 5.0f, 0.02f);
    // The second leg of 10 units takes 100 s. The closing diagonal is the square root of 200,
    // 14.14 units, or about 141.4 s, so the prop has just got back to its start.
    world.RunFor(100.0f + 141.5f);
    EXPECT_NEAR(Vector3::Distance(prop.transform().position(), {5, 2, 5}), 0.0f, 0.05f);
    // A path of one point stays put.
    engine::GameObject& still = engine::GameObject::Create("Still");
    still.SetActive(false);
    still.AddComponent<MoveOnPath>().WaypointList = {{1, 0, 0}};
    still.SetActive(true);
    world.RunFor(1.0f);
    // The lone point (1, 0, 0) must not be applied as an offset either.
    EXPECT_EQ(still.transform().position(), Vector3::zero);
}

TEST(SmallBehaviours, PulsesTurnsTextsAndLogsAsTheirScenesSetThem)
{
    engine::TestWorld world(30);
    std::vector<std::string> lines;
    // The handler holds lines by reference, so it has to be cleared before lines goes out of scope
    // at the end of the test.
    engine::Log::SetHandler([&](engine::LogType, const std::string& line) { lines.push_back(line); });
    engine::GameObject& canvas = Build::CanvasRoot("Bits");

    ui::Image& image = Build::AddImage(Build::Element(canvas, "Glow"), engine::Color(1, 0, 0, 1));
    canvas.AddComponent<SimpleGlowPingPong>().ImageToModifyAlpha = &image;
    engine::GameObject& spinner = Build::Element(canvas, "Wheel");
    canvas.AddComponent<SimpleSpriteRotate>().TransformToRotate = &spinner.transform();
    float low = 1.0f, high = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        world.RunFrame();
        low = std::min(low, image.color.a);
        high = std::max(high, image.color.a);
    }
    // The image was made red, so a sum of 3 shows that the component sets the whole colour and not
    // the alpha alone.
    EXPECT_EQ(image.color.r + image.color.g + image.color.b, 3.0f) << "white";
    EXPECT_NEAR(low, 0.4f, 0.02f);
    EXPECT_NEAR(high, 0.6f, 0.02f);
    EXPECT_NEAR(spinner.transform().eulerAngles().z, 15.0f, 0.01f) << "half a degree a frame";

    ui::Slider& slider = Build::AddSlider(canvas, "Sensitivity", {0, 0}, {300, 40}, 0.0f, 100.0f, true);
    ui::Text& label = Build::AddLabel(canvas, "Value", "", {0, -50}, {200, 40});
    // Off while the label and template are set, so that switching the slider on finds both.
    slider.gameObject().SetActive(false);
    auto& valueText = slider.gameObject().AddComponent<SliderValueTextChange>();
    valueText.TextAreaToPlace = &label;
    valueText.TextTemplate = "{0} %";
    slider.gameObject().SetActive(true);
    slider.SetValue(30);
    EXPECT_EQ(label.text, "30 %");

    ui::Toggle& toggle = Build::AddToggle(canvas, "Tilt", "Tilt", {0, 100}, {200, 40});
    auto& mode = canvas.AddComponent<InputControlMode>();
    // Disabled until its mode and toggle are set, for the same reason as the slider above.
    mode.SetEnabled(false);
    mode.ControlModeInstance = GameConstants::ControlMode::TiltSteering;
    mode.InputControlModeToggle = &toggle;
    mode.SetEnabled(true);
    toggle.SetIsOn(true);
    toggle.SetIsOn(false);
    // The toggle goes on and then off, yet one line is expected, so switching off must not log the
    // mode again.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Changing control mode to TiltSteering"), 1);
    engine::Log::SetHandler({});
}

TEST(SmallBehaviours, ABodysInertiaIsScaledWhileEnabledAndEscapeQuits)
{
    engine::TestWorld world;
    engine::GameObject& crate = engine::GameObject::Create("Crate");
    crate.AddComponent<engine::BoxCollider>();
    auto& body = crate.AddComponent<engine::Rigidbody>();
    // Taken before the scaling component is added, so it is the unscaled value that both later
    // comparisons need.
    const Vector3 inertia = body.inertiaTensor();
    auto& scaled = crate.AddComponent<ScaleInertia>();
    scaled.SetEnabled(false);
    scaled.scale = {2, 1, 0.5f};
    // Enabling multiplies axis by axis: x by 2 and z by 0.5.
    scaled.SetEnabled(true);
    EXPECT_NEAR(body.inertiaTensor().x, inertia.x * 2.0f, 1e-4f);
    EXPECT_NEAR(body.inertiaTensor().z, inertia.z * 0.5f, 1e-4f);
    scaled.SetEnabled(false);
    // Disabling has to bring back the original value; if the doubled one stayed, enabling again
    // would make it four times as large.
    EXPECT_NEAR(body.inertiaTensor().x, inertia.x, 1e-4f);

    input::ScriptedInput keys;
    engine::GameObject::Create("Back").AddComponent<QuitOnEscapeOrBack>();
    // A frame without a key comes first, so the later request can be put down to Escape.
    world.RunFrame();
    EXPECT_FALSE(engine::Application::quitRequested());
    keys.Press(SDL_SCANCODE_ESCAPE);
    world.RunFrame();
    EXPECT_TRUE(engine::Application::quitRequested());
}
