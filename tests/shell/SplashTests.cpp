#include "ShellFixture.h"

#include "shell/Splash.h"

#include <cmath>

namespace {

// The splash scene from the start of a run, at 60 frames per second.
class Splash : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterShellScenes(ZORVEX_ASSETS_DIR, true);
        // A boot scene that loads fast: the splash alone decides when it activates.
        engine::SceneManager::RegisterScene("Bootstrap", [](engine::Scene&) { engine::GameObject::Create("Boot"); });
        engine::SceneManager::LoadScene("SplashScreen");
    }
    InitLoadingUI& splash() { return *engine::FindObjectOfType<InitLoadingUI>(); }
    WaitThenLoad& loader() { return *engine::FindObjectOfType<WaitThenLoad>(); }
    engine::TestWorld world{60};
};

} // namespace

TEST_F(Splash, TheBootLoadStartsAtThreeSecondsAndIsHeldAtNinetyPercentUntilLogoLoadingAndFadeAreOver)
{
    world.RunFor(2.9f);
    EXPECT_FALSE(loader().LoadBootStrapOperation.has_value());
    world.RunFor(0.2f);
    ASSERT_TRUE(loader().LoadBootStrapOperation.has_value());
    world.RunFor(1.0f);
    EXPECT_FLOAT_EQ(loader().LoadBootStrapOperation->progress(), 0.9f);

    // 5 s of logo, 5 s of loading: the fade starts once, just after 10 s.
    world.RunUntil([&] { return splash().IsActivatingScene(); }, 2000);
    EXPECT_NEAR(engine::Time::time(), 10.0f, 0.1f);
    EXPECT_TRUE(splash().HasFakeLoaded());
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "SplashScreen");

    // The fade steps from 1.5 down by 0.05 and never goes transparent before the switch.
    float lowest = 2.0f;
    auto& group = *splash().InitLoadingCanvasGroup;
    engine::Ref<ui::CanvasGroup> groupRef(group);
    while (engine::SceneManager::activeSceneName() == "SplashScreen" && engine::Time::time() < 20.0f) {
        lowest = std::min(lowest, group.alpha);
        EXPECT_FLOAT_EQ(loader().LoadBootStrapOperation->progress(), 0.9f);
        world.RunFrame();
        if (!groupRef) break;
    }
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Bootstrap");
    EXPECT_NEAR(engine::Time::time(), 11.0f, 0.15f);
    EXPECT_GT(lowest, 0.5f);
    EXPECT_LT(lowest, 0.6f);
}

namespace {

struct FirstStart {
    std::string playerName;
    std::vector<std::string> carNumbers;
    bool operator==(const FirstStart&) const = default;
};

// Boots the game on an empty data folder and reads what the first start drew.
FirstStart BootOnce(bool realClock)
{
    engine::TestWorld world{30};
    if (realClock) engine::Engine::UseRealClock();
    RegisterShellScenes(ZORVEX_ASSETS_DIR, true);
    engine::SceneManager::LoadScene("Bootstrap");
    world.RunFrame();
    FirstStart drawn;
    const PlayerPreferences& prefs = PlayerPreferencesManager::Instance()->Prefs;
    drawn.playerName = prefs.Settings.PlayerName;
    for (const auto& skin : prefs.Cars.CarTypeSkin) drawn.carNumbers.push_back(skin->CarNumberStr);
    return drawn;
}

} // namespace

TEST(Randomness, TwoFirstStartsOnTheRealClockDrawDifferentNamesAndNumbersAndTheVirtualClockRepeats)
{
    const FirstStart first = BootOnce(true);
    const FirstStart second = BootOnce(true);
    EXPECT_TRUE(first.playerName.starts_with("Player ")) << first.playerName;
    EXPECT_NE(first.playerName, second.playerName);
    EXPECT_NE(first.carNumbers, second.carNumbers);
    EXPECT_EQ(BootOnce(false), BootOnce(false));
}
