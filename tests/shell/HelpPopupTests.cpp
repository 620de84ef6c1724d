/*
 * Drives the help popup through the real screens and compares its title, its visibility and the
 * analytics events it sends. The popup picks its content from the current screen, a control scheme
 * or a text key, and the event goes out on closing, not on opening. The fixture catches events in
 * a list by replacing the app's sendCustomEvent callback. Requests with no matching help leave the
 * popup closed and log a warning.
 */
#include "ShellFixture.h"

#include "platform/ui/EventSystem.h"
#include "platform/ui/TestDriver.h"
#include "shell/Localisation.h"

#include <functional>

using Screen = UIManager::UIScreen;
using GameConstants::ControlMode;

class Help : public ShellTest {
protected:
    // The base set-up must come first, since app() is used right after it to install the callback.
    void SetUp() override
    {
        ShellTest::SetUp();
        app().neighbours.sendCustomEvent = [this](const std::string& name) { events.push_back(name); };
    }
    HelpPopup& help() { return *screens().HelpPopupInstance; }
    std::vector<std::string> events;
};

TEST_F(Help, EachScreenSchemeOrKeyOpensItsHelpAndClosingItCountsWhatWasRead)
{
    struct Case {
        const char* what;
        Screen on;
        std::function<void(HelpPopup&)> open;
        const char* title; // none: nothing opens
        std::vector<std::string> events;
    };
    const auto screenHelp = [](HelpPopup& h) { h.Show(); };
    // Returns a callback holding its own copy of the mode, because the cases run after this call
    // has returned.
    const auto scheme = [](ControlMode mode) { return [mode](HelpPopup& h) { h.Show(mode); }; };
    // The order matters: the assist case follows the controller case, whose scheme sends no event,
    // and so expects none itself.
    const std::vector<Case> cases = {
        {"career", Screen::CareerScreen, screenHelp, "CareerHelpTitleTextKey", {"HasViewedCareerHelpPopup"}},
        {"lobby", Screen::MultiPlayerLobby, screenHelp, "MultiplayerHelpTitleTextKey", {"HasViewedMultiplayerHelpPopup"}},
        {"garage has none", Screen::GarageScreen, screenHelp, nullptr, {}},
        {"arrows", Screen::ControlsScreen, scheme(ControlMode::DirectionalArrows), "ControlsHelpTitleTextKey", {"HasViewedDirectionalArrowsHelpPopup"}},
        {"wheel", Screen::ControlsScreen, scheme(ControlMode::VirtualWheel), "ControlsHelpTitleTextKey", {"HasViewedVirtualWheelHelpPopup"}},
        {"tilt", Screen::ControlsScreen, scheme(ControlMode::TiltSteering), "ControlsHelpTitleTextKey", {"HasViewedTiltSteeringHelpPopup"}},
        {"controller", Screen::ControlsScreen, scheme(ControlMode::ExternalController), "ControlsHelpTitleTextKey", {}},
        // The steering assist's help counts as the last scheme's.
        {"assist", Screen::ControlsScreen, [](HelpPopup& h) { h.Show(std::string_view("SteerAssistHelpTitleKey")); },
         "SteerAssistHelpTitleKey", {}},
        {"unknown key", Screen::ControlsScreen, [](HelpPopup& h) { h.Show(std::string_view("NoSuchHelpKey")); }, nullptr, {}},
    };
    for (const Case& c : cases) {
        // Every case starts from an empty history and the home screen, so the screen left by the
        // previous case has no influence.
        screens().ClearNavigationHistory();
        screens().ShowUI(Screen::HomeScreen);
        screens().ShowUI(c.on);
        // Cleared after the navigation, so only events caused by the popup are compared.
        events.clear();
        c.open(help());
        EXPECT_EQ(help().IsHelpShown(), c.title != nullptr) << c.what;
        if (!c.title) continue;
        EXPECT_EQ(help().TitleText->text, LocalisationManager::Translate(c.title)) << c.what;
        // A tap anywhere closes it.
        ASSERT_EQ(ui::TestDriver::Click("UIManager/PopupsCanvas/HelpPopup/Background"), "") << c.what;
        EXPECT_FALSE(help().IsHelpShown()) << c.what;
        EXPECT_EQ(events, c.events) << c.what;
    }
    EXPECT_TRUE(Logged(engine::LogType::Warning, "No help popup to show for screen: GarageScreen"));
    EXPECT_TRUE(Logged(engine::LogType::Warning, "No help popup to show key: NoSuchHelpKey"));
}

// Tilt steering help does send an event when closed on the controls screen, so the empty list here
// comes from the pause menu.
TEST_F(Help, ClosedInsideThePauseMenuItCountsNothingAndSaysSo)
{
    screens().ShowUI(Screen::PauseMenu);
    help().Show(ControlMode::TiltSteering);
    help().Hide();
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(Logged(engine::LogType::Warning, "No analytics to send for popup in screen: PauseMenu"));
}

TEST_F(Help, ItIsModalAndGivesTheFocusBack)
{
    screens().ShowUI(Screen::ControlsScreen);
    ui::Button& back = *screens().TopBarUIInstance->BackButton;
    // The driver returns an empty string on success and a reason otherwise. Selecting the back
    // button gives it the focus that must return at the end.
    ASSERT_EQ(ui::TestDriver::Select("UIManager/BarsCanvas/TopBarUI/Bar/BackButton"), "");
    help().Show(ControlMode::VirtualWheel);
    // Return does not reach what the popup covers.
    ui::TestDriver::Submit();
    // Had Return reached the selected back button, the screen would have changed.
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::ControlsScreen);
    EXPECT_NE(ui::TestDriver::Click("UIManager/BarsCanvas/TopBarUI/Bar/BackButton").find("covered"), std::string::npos);
    ui::TestDriver::Cancel(); // Escape closes it, as the controller's back does
    EXPECT_FALSE(help().IsHelpShown());
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::ControlsScreen);
    EXPECT_EQ(ui::EventSystem::current()->firstSelectedGameObject.get(), &back.gameObject());
}
