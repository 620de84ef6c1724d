/*
 * Moves the shell between screens with ShowUI and simulated clicks, then reads back the bottom
 * bar's text line and the top bar's icons and buttons. Each test begins on the home screen, which
 * has already used up the first home tip, so expected positions count from there. Effects that
 * depend on time are reached by running the test world forward. Connectivity and analytics are
 * replaced through the application's neighbour callbacks.
 */
#include "ShellFixture.h"

#include "platform/ui/TestDriver.h"
#include "shell/CF2KVDManager.h"
#include "shell/Localisation.h"

#include <sstream>

using Screen = UIManager::UIScreen;

namespace {

// Splits one translated text into its tips at each bar character: "a|b" gives "a" and "b". An
// empty text gives no tips, and a bar at the very end adds no empty tip.
std::vector<std::string> Tips(std::string_view key)
{
    std::vector<std::string> tips;
    std::istringstream text(LocalisationManager::Translate(key));
    for (std::string tip; std::getline(text, tip, '|');) tips.push_back(tip);
    return tips;
}

} // namespace

class MenuBars : public ShellTest {
protected:
    std::string Tip() const { return UIManager::Instance()->BottomBarUIInstance->InfoText->text; }
};

TEST_F(MenuBars, EachVisitShowsTheNextTipOfTheScreensOwnSetInTurn)
{
    const std::vector<std::string> home = Tips("HomeInfoTipsKey");
    const std::vector<std::string> garage = Tips("GarageInfoTipsKey");
    // The sizes are asserted, not just expected, because the sequence below indexes home[2] and
    // garage[1] directly.
    ASSERT_EQ(home.size(), 3u);
    ASSERT_EQ(garage.size(), 2u);
    // The boot's home screen showed the first; the sets keep their own places.
    std::vector<std::string> seen{Tip()};
    // Three round trips pass the end of both sets. Home goes 0, 1, 2 and back to 0, while garage
    // goes 0, 1 and back to 0, which shows that each set wraps by its own length.
    for (int visit = 0; visit < 3; ++visit) {
        screens().ShowUI(Screen::GarageScreen);
        seen.push_back(Tip());
        screens().ShowUI(Screen::HomeScreen);
        seen.push_back(Tip());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{home[0], garage[0], home[1], garage[1], home[2], garage[0], home[0]}));
    // A screen without a set leaves the last tip.
    screens().ShowUI(Screen::LinkError);
    EXPECT_EQ(Tip(), home[0]);
}

TEST_F(MenuBars, ATemporaryMessageStaysFourSecondsAfterTheLastOneAndTheHighlightRunsOnce)
{
    BottomBarUI& bar = *screens().BottomBarUIInstance;
    // Taken before the first message, since this is the text that must come back once the last
    // message expires, not the rank message in between.
    const std::string tip = Tip();
    const std::string rank = LocalisationManager::Translate("MultiplayerLobbyInfoTipRankKey");
    bar.ShowMinPlayerCountForRankedRacesTip();
    EXPECT_EQ(Tip(), rank);
    EXPECT_TRUE(bar.IsHighlightAnimating());
    EXPECT_FLOAT_EQ(bar.FillMaskImage->transform().localScale().x, 1.2f);
    world.RunFor(0.5f);
    EXPECT_GT(bar.FillMaskImage->fillAmount, 0.5f);
    EXPECT_LT(bar.FillMaskImage->fillAmount, 0.8f);

    // A second message within the 4 s replaces the first and moves the restore; the running
    // highlight is not started again and ends about 1.5 s after the first.
    world.RunFor(0.5f);
    // The series comes from the career's own names.
    bar.ShowCustomSkinUnlockRequirement(GameConstants::CarTypes::BMod, GameConstants::CareerDifficultyLevel::Hard);
    EXPECT_EQ(Tip(), "Win the B-Mod Gold Cup to unlock this skin");
    // Now 1.6 s after the first message, just past the highlight's end. Had the second message
    // restarted it at 1.0 s, it would still be running here.
    world.RunFor(0.6f);
    EXPECT_FALSE(bar.IsHighlightAnimating());
    EXPECT_FLOAT_EQ(bar.FillMaskImage->transform().localScale().x, 1.0f);
    // This makes 3.9 s since the second message and 4.9 s since the first. A restore still timed
    // from the first message would have come at 4.0 s, so the skin text must still be here, and
    // 0.2 s later it must be gone.
    world.RunFor(3.3f);
    EXPECT_EQ(Tip(), "Win the B-Mod Gold Cup to unlock this skin");
    world.RunFor(0.2f);
    EXPECT_EQ(Tip(), tip);
}

TEST_F(MenuBars, TheHomeTipsBecomeTheBackendsNewsUnlessItHoldsATilde)
{
    BottomBarUI& bar = *screens().BottomBarUIInstance;
    bar.UpdateHomeTips("Tonight: double points~ignored");
    screens().ShowUI(Screen::GarageScreen);
    screens().ShowUI(Screen::HomeScreen);
    // News with a tilde is refused whole, not cut at the tilde. The built-in set is still in use
    // and moves on from the boot's tip 0 to tip 1.
    EXPECT_EQ(Tip(), Tips("HomeInfoTipsKey")[1]);
    bar.UpdateHomeTips("New tracks this weekend");
    screens().ShowUI(Screen::GarageScreen);
    screens().ShowUI(Screen::HomeScreen);
    EXPECT_EQ(Tip(), "New tracks this weekend");
}

TEST_F(MenuBars, TheTopBarSignalsOfflineAndAControllerAndBlocksTheOnlineScreensWithoutInternet)
{
    const std::string bar = "UIManager/BarsCanvas/TopBarUI/Bar/";
    bool internet = true;
    // The callback captures the flag by reference, so changing the flag later changes the answer
    // without installing a new callback.
    app().neighbours.hasInternet = [&] { return internet; };
    screens().ShowUI(Screen::MultiPlayerMenu);
    world.RunFrame();
    EXPECT_FALSE(ui::TestDriver::IsShown(bar + "WifiIcon"));
    EXPECT_FALSE(screens().NoInternetConnectionBlocker->activeSelf());
    // Click returns an empty string when the click went through and otherwise the reason it did
    // not, such as "covered" or "disabled".
    EXPECT_EQ(ui::TestDriver::Click("UIManager/ScreensCanvas/MultiplayerMenuUI/Background/JoinGameButton"), "");

    internet = false;
    screens().ShowUI(Screen::MultiPlayerMenu);
    world.RunFrame();
    EXPECT_TRUE(ui::TestDriver::IsShown(bar + "WifiIcon"));
    EXPECT_TRUE(screens().NoInternetConnectionBlocker->activeSelf());
    EXPECT_NE(ui::TestDriver::Click("UIManager/ScreensCanvas/MultiplayerMenuUI/Background/CreateNewGameButton").find("covered"),
              std::string::npos);
    // The bars stay in reach.
    EXPECT_EQ(ui::TestDriver::Click(bar + "BackButton"), "");
    world.RunFrame();
    EXPECT_FALSE(screens().NoInternetConnectionBlocker->activeSelf());
    // The offline marker pulses between 0.5 and 0.9.
    float low = 1.0f, high = 0.0f;
    // The limits start reversed, so the first sample sets both. Alpha is sampled once a frame and
    // can miss the exact turning points, hence the tolerance of 0.06.
    for (int i = 0; i < 30; ++i) {
        world.RunFrame();
        const float alpha = screens().TopBarUIInstance->WifiIcon->color.a;
        low = std::min(low, alpha);
        high = std::max(high, alpha);
    }
    EXPECT_NEAR(low, 0.5f, 0.06f);
    EXPECT_NEAR(high, 0.9f, 0.06f);

    EXPECT_FALSE(ui::TestDriver::IsShown(bar + "GameControllerIcon"));
    CF2KVDManager::Instance()->ConnectedControllerType = GameConstants::ExternalControllerType::Xbox;
    world.RunFrame();
    EXPECT_TRUE(ui::TestDriver::IsShown(bar + "GameControllerIcon"));
    // Keyboard is a value of the same controller type, yet it must not light the icon.
    CF2KVDManager::Instance()->ConnectedControllerType = GameConstants::ExternalControllerType::Keyboard;
    world.RunFrame();
    EXPECT_FALSE(ui::TestDriver::IsShown(bar + "GameControllerIcon"));
}

TEST_F(MenuBars, TheAvatarOpensTheStatisticsAndIsNeverInteractableThere)
{
    const std::string avatar = "UIManager/BarsCanvas/TopBarUI/Bar/PlayerAvatarButton";
    std::vector<std::string> events;
    app().neighbours.sendCustomEvent = [&](const std::string& name) { events.push_back(name); };
    ASSERT_EQ(ui::TestDriver::Click(avatar), "");
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::StatisticsScreen);
    EXPECT_EQ(events, std::vector<std::string>{"AccessStatistics"});
    // The result is optional, so comparing it with a present false also fails when there is no
    // answer at all.
    EXPECT_EQ(ui::TestDriver::IsInteractable(avatar), std::optional<bool>(false));
    EXPECT_FLOAT_EQ(screens().TopBarUIInstance->PlayerAvatarCanvasGroup->alpha, 0.5f);
    // Warnings switch the navigation and the avatar off.
    screens().ShowUI(Screen::GenericWarning);
    EXPECT_EQ(ui::TestDriver::IsInteractable("UIManager/BarsCanvas/TopBarUI/Bar/HomeButton"), std::optional<bool>(false));
    EXPECT_FALSE(screens().TopBarUIInstance->CanGoBack());
}
