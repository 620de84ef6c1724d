#include "ShellFixture.h"

#include "platform/ui/UiBuilder.h"

// The boot scene with a splat template and two pictures given to the screen manager before its
// first frame, as the race scene's screens do.
class ScreenDirt : public ShellTest {
protected:
    void SetUp() override
    {
        engine::Templates::Register("Test/Splat", [](engine::GameObject& root) {
            ui::Build::Rect(root).sizeDelta = {80, 80};
            ui::Build::AddImage(root, engine::Color::white);
        });
        loaded_ = engine::SceneManager::sceneLoaded().Add([](engine::Scene&, engine::LoadSceneMode) {
            if (UIManager* screens = UIManager::Instance(); screens && screens->DirtTemplate.empty()) {
                screens->DirtTemplate = "Test/Splat";
                screens->ScreenDirtSprites = {"UI/ScreenDirt/0", "UI/ScreenDirt/1"};
            }
        });
        ShellTest::SetUp();
    }
    void TearDown() override
    {
        engine::SceneManager::sceneLoaded().Remove(loaded_);
        ShellTest::TearDown();
    }

    // The name of the splat shown at that x.
    std::string SplatAt(float x)
    {
        for (const engine::Transform* child : screens().DirtOnScreenCanvas->transform().children()) {
            const auto* rect = child->gameObject().GetComponent<ui::RectTransform>();
            if (child->gameObject().activeSelf() && rect && rect->anchorMin.x == x) return child->gameObject().name;
        }
        return {};
    }
    void Add(float x, float y = 0.5f) { screens().AddScreenDirt({x, y, 0.0f}); }

private:
    engine::Event<engine::Scene&, engine::LoadSceneMode>::ListenerId loaded_ = 0;
};

TEST_F(ScreenDirt, TheHundredSplatsComeOneEveryTenthOfASecondAndAHitBeyondThemLeavesNoMark)
{
    EXPECT_EQ(screens().ScreenDirtIdle(), 1u);
    world.RunFor(0.5f);
    EXPECT_EQ(screens().ScreenDirtIdle(), 6u);
    // Mud in the first seconds uses only the splats made so far.
    for (int i = 0; i < 8; ++i) Add(0.1f * i);
    EXPECT_EQ(screens().ScreenDirtShown(), 6u);
    world.RunFor(10.0f);
    EXPECT_EQ(screens().ScreenDirtShown() + screens().ScreenDirtIdle(), 100u);
    for (int i = 0; i < 101; ++i) Add(0.5f);
    EXPECT_EQ(screens().ScreenDirtShown(), 100u);
    EXPECT_EQ(screens().ScreenDirtIdle(), 0u);
    // Placed by its anchors at the point, on the canvas drawn behind the screens.
    const auto* splat = screens().DirtOnScreenCanvas->transform().GetChild(0).gameObject().GetComponent<ui::RectTransform>();
    EXPECT_EQ(splat->anchorMin, splat->anchorMax);
    EXPECT_EQ(splat->anchoredPosition, engine::Vector2::zero);
    EXPECT_EQ(screens().DirtOnScreenCanvas->sortingOrder, -101);
}

TEST_F(ScreenDirt, TheWipeClearsFromTheRightEdgeToTheLeftInTwentyFramesAndThePoolIsFirstInFirstOut)
{
    world.RunFor(10.0f);
    ASSERT_EQ(screens().ScreenDirtIdle(), 100u);
    Add(1.0f);
    Add(0.9f);
    Add(0.52f);
    Add(0.0f);
    const std::string right = SplatAt(0.9f), middle = SplatAt(0.52f), left = SplatAt(0.0f), edge = SplatAt(1.0f);
    // The first step comes at once: 0.95 takes the splat at the right edge.
    screens().CleanScreenDirt();
    EXPECT_EQ(screens().ScreenDirtShown(), 3u);
    world.RunFrame(); // 0.90
    EXPECT_EQ(screens().ScreenDirtShown(), 2u);
    // A splat put where the wipe has passed goes at the next step; a second wipe is ignored.
    Add(0.95f);
    const std::string late = SplatAt(0.95f);
    screens().CleanScreenDirt();
    world.RunFrame(); // 0.85
    EXPECT_EQ(screens().ScreenDirtShown(), 2u);
    world.RunFrames(7); // 0.50
    EXPECT_EQ(screens().ScreenDirtShown(), 1u);
    world.RunFrames(9); // 0.05
    EXPECT_EQ(screens().ScreenDirtShown(), 1u) << "the left edge goes only at the last step";
    world.RunFrame(); // 0
    EXPECT_EQ(screens().ScreenDirtShown(), 0u);

    // The pool hands the splats out in the order they came back, after the 95 never used.
    for (int i = 0; i < 95; ++i) Add(0.3f);
    std::vector<std::string> reused;
    for (float x : {0.61f, 0.62f, 0.63f, 0.64f, 0.65f}) {
        Add(x);
        reused.push_back(SplatAt(x));
    }
    EXPECT_EQ(reused, (std::vector<std::string>{edge, right, late, middle, left}));

    // After the wipe has ended a new one starts.
    world.RunFrame();
    screens().CleanScreenDirt();
    world.RunFrames(20);
    EXPECT_EQ(screens().ScreenDirtShown(), 0u);
}
