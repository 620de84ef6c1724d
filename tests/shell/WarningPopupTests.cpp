/*
 * Drives the warning popup by clicks on its buttons and background, and checks whether it closes,
 * what it calls and which screen is left. The fixture replaces the hooks to the career model and
 * backend with lambdas that write to one list, and custom events go to the same list, so a
 * comparison covers both the calls and their order. Two flags decide what the hooks answer. Tests
 * that compare the list clear it after opening the popup, which leaves what the click caused.
 */
#include "ShellFixture.h"

#include "platform/ui/EventSystem.h"
#include "platform/ui/TestDriver.h"
#include "shell/Localisation.h"

#include <functional>

using Screen = UIManager::UIScreen;
using Type = GenericWarningUI::GenericWarningType;

namespace {
// The background is itself what a tap to close presses. Both button paths are built from it.
constexpr const char* kPopup = "UIManager/PopupsCanvas/GenericWarningUI/Background";
const std::string kYes = std::string(kPopup) + "/Panel/YesButton";
const std::string kNo = std::string(kPopup) + "/Panel/NoButton";
} // namespace

// The popup with its career and backend hooks writing down what they were asked.
class WarningPopup : public ShellTest {
protected:
    void SetUp() override
    {
        // Comes first because the lines below reach through screens() and app() of the base
        // fixture.
        ShellTest::SetUp();
        GenericWarningUI::Neighbours& hooks = warning().neighbours;
        // As the career model: nothing without a login.
        hooks.resetCareerModeData = [this] {
            done.push_back("career reset");
            return careerResets && loggedIn;
        };
        // Writes the flag and the reason into one entry: a restart gives "cup from the start
        // FinishedAllCups", retiring gives "cup RetiredFromCup".
        hooks.resetCurrentCareerCupProgressData = [this](bool fromStart, const std::string& reason) {
            done.push_back(std::string("cup ") + (fromStart ? "from the start " : "") + reason);
        };
        hooks.addCurrentCupCompletion = [this] { done.push_back("completion"); };
        hooks.isBackendLoggedIn = [this] { return loggedIn; };
        // Events share the list with the hooks, so a row can demand that "career reset" comes
        // before "HasResetCareerProgress".
        app().neighbours.sendCustomEvent = [this](const std::string& name) { done.push_back(name); };
    }
    GenericWarningUI& warning() { return *screens().GenericWarningUIInstance; }

    std::vector<std::string> done;
    // The lambdas capture the fixture and read both flags when they are called, so a test can
    // change them after SetUp.
    bool loggedIn = true;
    bool careerResets = true;
};

// Each row opens one warning over one screen, presses one control and states the result. Yes acts,
// while No and a tap close the popup without calling a hook. The information warnings take a tap
// and lead home.
TEST_F(WarningPopup, EachButtonOfEachWarningOnEachScreenHidesActsOrGoesHome)
{
    enum class Button { Yes, No, Background };
    // Hidden and Acted are checked the same way, as both stay on the row's screen; the expected
    // list tells them apart. Home changes which controls must be shown and what the history must
    // hold.
    enum class Outcome { Hidden, Acted, Home };
    struct Case {
        const char* what;
        Screen on;
        std::function<void(GenericWarningUI&)> open;
        Button press;
        Outcome outcome;
        std::vector<std::string> done;
    };
    const auto resetCareer = [](GenericWarningUI& w) { w.ShowResetCareerModeScreen(); };
    const auto resetLooks = [](GenericWarningUI& w) { w.ShowResetCarCustomisationsScreen(); };
    const auto resetAll = [](GenericWarningUI& w) { w.ShowResetAllProgressScreen(); };
    const auto retire = [](GenericWarningUI& w) { w.ShowCareerWarningPopup(Type::RetireFromCup); };
    const auto failed = [](GenericWarningUI& w) { w.ShowCareerWarningPopup(Type::FailedCup); };
    const auto restart = [](GenericWarningUI& w) { w.ShowCareerWarningPopup(Type::RestartCup); };
    // Makes an opener that goes through the UI manager instead of a method of the popup, which is
    // why its argument is unused.
    const auto byScreen = [](Screen s) { return [s](GenericWarningUI&) { UIManager::Instance()->ShowUI(s); }; };
    const std::vector<Case> cases = {
        {"career reset, yes", Screen::AppSettingsScreen, resetCareer, Button::Yes, Outcome::Acted, {"career reset", "HasResetCareerProgress"}},
        {"career reset, no", Screen::AppSettingsScreen, resetCareer, Button::No, Outcome::Hidden, {}},
        {"career reset, tap", Screen::AppSettingsScreen, resetCareer, Button::Background, Outcome::Hidden, {}},
        {"customisations, yes", Screen::AppSettingsScreen, resetLooks, Button::Yes, Outcome::Acted, {"HasResetCarCustomisations"}},
        {"customisations, tap", Screen::AppSettingsScreen, resetLooks, Button::Background, Outcome::Hidden, {}},
        {"all progress, yes", Screen::AppSettingsScreen, resetAll, Button::Yes, Outcome::Acted, {"career reset", "HasResetAllProgress"}},
        {"retire, yes", Screen::CareerScreen, retire, Button::Yes, Outcome::Acted, {"cup RetiredFromCup"}},
        {"retire, no", Screen::CareerScreen, retire, Button::No, Outcome::Hidden, {}},
        {"failed cup, yes", Screen::CareerScreen, failed, Button::Yes, Outcome::Acted, {"cup FailedCup"}},
        {"restart cup, yes", Screen::CareerScreen, restart, Button::Yes, Outcome::Acted, {"completion", "cup from the start FinishedAllCups"}},
        {"restart cup, tap", Screen::CareerScreen, restart, Button::Background, Outcome::Hidden, {}},
        {"store, tap", Screen::Store, retire, Button::Background, Outcome::Hidden, {}},
        {"generic warning, tap", Screen::RaceSetup, byScreen(Screen::GenericWarning), Button::Background, Outcome::Home, {}},
        {"idle warning, tap", Screen::RaceSetup, byScreen(Screen::AFKWarningScreen), Button::Background, Outcome::Home, {}},
        {"banned, tap", Screen::RaceSetup, byScreen(Screen::BannedWarningScreen), Button::Background, Outcome::Home, {}},
        {"failed join, tap", Screen::MultiPlayerLobby, byScreen(Screen::FailedJoinRoomWarning), Button::Background, Outcome::Home, {}},
    };
    for (const Case& c : cases) {
        // Rebuilds the history as home and then the row's screen, so that no row depends on where
        // the one before it ended.
        screens().ClearNavigationHistory();
        screens().ShowUI(Screen::HomeScreen);
        screens().ShowUI(c.on);
        c.open(warning());
        // Cleared after opening, so that hooks asked while the popup was being set up do not count
        // as results of the click.
        done.clear();
        ASSERT_TRUE(warning().IsShowing()) << c.what;
        // Information warnings offer no buttons, only the tap.
        const bool information = c.outcome == Outcome::Home;
        EXPECT_EQ(ui::TestDriver::IsShown(kYes), !information) << c.what;
        EXPECT_EQ(ui::TestDriver::IsShown(std::string(kPopup) + "/Panel/TapToCloseText"), information) << c.what;
        const std::string path = c.press == Button::Yes ? kYes : c.press == Button::No ? kNo : std::string(kPopup);
        ASSERT_EQ(ui::TestDriver::Click(path), "") << c.what;
        EXPECT_FALSE(warning().IsShowing()) << c.what;
        EXPECT_EQ(done, c.done) << c.what;
        if (c.outcome == Outcome::Home) {
            // Going home means more than showing the home screen: the row's screen must be gone
            // from the history too.
            EXPECT_EQ(screens().NavigationHistory(), std::vector<Screen>{Screen::HomeScreen}) << c.what;
        } else {
            EXPECT_EQ(screens().CurrentUIScreen(), c.on) << c.what;
        }
    }
}

// The popup can be refused in two ways, and the message must tell them apart: the hook answers
// false without a login, and also when careerResets is off. Both times the list holds "career
// reset" alone, which shows that the hook was asked and no success event followed.
TEST_F(WarningPopup, AResetThatDidNothingSaysWhyAndReportsNoSuccess)
{
    screens().ShowUI(Screen::AppSettingsScreen);
    // Without a login the reset of all progress cannot be confirmed at all.
    loggedIn = false;
    warning().ShowResetAllProgressScreen();
    // Compared with a filled optional, so a button for which the driver has no answer fails the
    // test as well.
    EXPECT_EQ(ui::TestDriver::IsInteractable(kYes), std::optional<bool>(false));
    ASSERT_EQ(ui::TestDriver::Click(kNo), "");

    // The career reset needs a login too: the popup stays, says so, and sends no event.
    warning().ShowResetCareerModeScreen();
    done.clear();
    ASSERT_EQ(ui::TestDriver::Click(kYes), "");
    EXPECT_TRUE(warning().IsShowing());
    EXPECT_EQ(done, std::vector<std::string>{"career reset"});
    EXPECT_EQ(warning().CentreText->text, LocalisationManager::Translate("ResetNeedsLoginMessageKey"));
    // With Yes gone after the refusal, the popup is closed by a tap on its background.
    EXPECT_FALSE(ui::TestDriver::IsShown(kYes));
    EXPECT_TRUE(Logged(engine::LogType::Warning, "Nothing was reset: " + LocalisationManager::Translate("ResetNeedsLoginMessageKey")));
    ASSERT_EQ(ui::TestDriver::Click(kPopup), "");
    EXPECT_FALSE(warning().IsShowing());

    // Logged in, a career model that still refuses: the popup says nothing was reset.
    loggedIn = true;
    careerResets = false;
    warning().ShowResetAllProgressScreen();
    // A reset that went through would add "HasResetAllProgress" to this list, as in the table
    // above.
    done.clear();
    ASSERT_EQ(ui::TestDriver::Click(kYes), "");
    EXPECT_TRUE(warning().IsShowing());
    EXPECT_EQ(done, std::vector<std::string>{"career reset"});
    EXPECT_EQ(warning().CentreText->text, LocalisationManager::Translate("ResetNotDoneMessageKey"));
}

TEST_F(WarningPopup, ItTakesTheFocusAndGivesItBackWhenItCloses)
{
    ui::EventSystem& events = *ui::EventSystem::current();
    screens().ShowUI(Screen::AppSettingsScreen);
    engine::GameObject& before = screens().TopBarUIInstance->BackButton->gameObject();
    events.SetSelectedGameObject(&before);
    warning().ShowResetStatisticsScreen();
    // The remembered focus for the keyboard's first direction is No.
    EXPECT_EQ(events.firstSelectedGameObject.get(), &warning().NoButton->gameObject());
    // A modal popup: the bars behind it cannot be pressed.
    EXPECT_NE(ui::TestDriver::Click("UIManager/BarsCanvas/TopBarUI/Bar/HomeButton").find("covered"), std::string::npos);
    ASSERT_EQ(ui::TestDriver::Click(kNo), "");
    EXPECT_EQ(events.firstSelectedGameObject.get(), &before);
    // Opened again while shown, it keeps the focus it remembered first.
    events.SetSelectedGameObject(&before);
    warning().ShowResetStatisticsScreen();
    // The focus now sits on the popup's own Yes button. If the next opening remembered that,
    // closing would hand the focus to a button of a hidden popup instead of to the control that
    // had it before.
    events.SetSelectedGameObject(&warning().YesButton->gameObject());
    warning().ShowResetCarCustomisationsScreen();
    ASSERT_EQ(ui::TestDriver::Click(kNo), "");
    EXPECT_EQ(events.firstSelectedGameObject.get(), &before);
}
