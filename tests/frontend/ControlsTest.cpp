// The controls screen: where its panel sits by aspect and host, what a fresh player sees, each
// slider stored (dead zones / 100) and shown again, the choices stored at once, the controller's
// panel, and the help buttons.
#include "tests/app/ScriptText.h"
#include "tests/frontend/FrontEndFixture.h"

#include "foundation/TuningTables.h"
#include "frontend/ControlsUI.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "racescene/PlayerAPI.h"
#include "platform/ui/TestDriver.h"
#include "shell/CF2KVDManager.h"
#include "shell/Localisation.h"
#include "shell/screens/HelpPopup.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace {

using GameConstants::ControlMode;
using GameConstants::SteeringAssistState;
using Screen = UIManager::UIScreen;

// The path ends in a slash, so a child's path is appended directly. The same prefix serves both
// hosts: the pause menu script further down clicks the same toggles under it as the controls
// screen tests do.
const std::string Content = "UIManager/ScreensCanvas/ControlsUI/Background/ControlsBlocker/Content/";

// Fixture for the tests that start from the home screen. They open a screen with ShowFromHome, act
// on the widgets' fields or click by path, then compare up to three places that must agree: the
// widget, the preferences in memory, and the file as StoredSettings reads it.
class Controls : public FrontEndTest {
protected:
    // Puts back what the tests change outside the screen itself: the screen size and the connected
    // controller. Both are reset before the base class's TearDown runs, while its objects can
    // still be reached.
    void TearDown() override
    {
        ui::SetScreenSize(ui::ReferenceResolution);
        // The input manager is looked up again and checked for null, so the reset also works when
        // no instance exists.
        if (CF2KVDManager* input = CF2KVDManager::Instance()) input->ConnectedControllerType = GameConstants::ExternalControllerType::None;
        FrontEndTest::TearDown();
    }

    // Casting to a reference makes a wrong screen type throw std::bad_cast here, where a pointer
    // cast would hand a null to the test.
    ControlsUI& controls() { return dynamic_cast<ControlsUI&>(*screens().ControlsUIInstance); }
    // Reads the file anew on each call, so it shows what has reached the disk and not what is held
    // in memory. With exceptions turned off, a file that is absent or malformed parses to a
    // discarded value, which is not an object; that and a missing "Settings" both give an empty
    // object.
    nlohmann::json StoredSettings()
    {
        std::ifstream in(prefs().FilePath());
        const nlohmann::json stored = nlohmann::json::parse(in, nullptr, false);
        return stored.is_object() ? stored.value("Settings", nlohmann::json::object()) : nlohmann::json::object();
    }
    // Goes by way of the home screen, so the controls screen is left and shown again. The tests
    // use it to see that the widgets are filled from the stored settings.
    void Reopen()
    {
        screens().ShowUI(Screen::HomeScreen);
        ShowFromHome(Screen::ControlsScreen);
    }
};

TEST_F(Controls, ThePanelSitsByAspectAndHostAndThePauseMenuHidesTheHelp)
{
    struct Case {
        engine::Vector2 screen;
        Screen host;
        engine::Vector2 minAnchor, position, size;
    };
    // Each host is tried on both sides of the switch: 1450/1000 = 1.45 still gets the boxed
    // numbers, 1440/960 = 1.5 already the wide ones. Under the pause menu the switch comes at the
    // same aspect with other offsets, and the minimum anchor of 0.35 starts the panel 35% across
    // its parent, clear of the menu on the left.
    const Case cases[] = {
        {{1024, 768}, Screen::ControlsScreen, {0, 0}, {0, -15}, {0, -180}},      // 1.33: boxed
        {{1450, 1000}, Screen::ControlsScreen, {0, 0}, {0, -15}, {0, -180}},     // 1.45 rounds to 1: boxed
        {{1440, 960}, Screen::ControlsScreen, {0, 0}, {0, -7.5f}, {0, -85}},     // 1.5 rounds (to even) to 2: wide
        {{1920, 1080}, Screen::ControlsScreen, {0, 0}, {0, -7.5f}, {0, -85}},    // 1.78: wide
        {{1024, 768}, Screen::PauseMenu, {0.35f, 0}, {0, -37.5f}, {0, -305}},
        {{1450, 1000}, Screen::PauseMenu, {0.35f, 0}, {0, -37.5f}, {0, -305}},
        {{1440, 960}, Screen::PauseMenu, {0.35f, 0}, {0, -5}, {0, -110}},
        {{1920, 1080}, Screen::PauseMenu, {0.35f, 0}, {0, -5}, {0, -110}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << (c.host == Screen::PauseMenu ? " paused" : " menus"));
        // The size is set before the screen is shown, so the panel is placed for this aspect as it
        // opens.
        ui::SetScreenSize(c.screen);
        ShowFromHome(c.host);
        // The controls panel must be showing for both hosts, the pause menu included; the checks
        // after this read its widgets.
        ASSERT_TRUE(controls().IsShowing());
        const ui::RectTransform& blocker = *controls().BlockerRectTransform;
        EXPECT_EQ(blocker.anchorMin, c.minAnchor);
        EXPECT_EQ(blocker.anchoredPosition, c.position);
        EXPECT_EQ(blocker.sizeDelta, c.size);
        const bool menus = c.host == Screen::ControlsScreen;
        for (const auto& help : {controls().TiltHelpButton, controls().VirtualSteeringHelpButton, controls().SteeringAssistHelpButton,
                                 controls().DirectionalArrowsHelpButton, controls().ExternalControllerHelpButton}) {
            EXPECT_EQ(help->gameObject().activeSelf(), menus) << help->gameObject().name;
        }
        // Left of the first assist level: the pause menu's first button, or the controller's dead zone.
        const ui::Selectable* left = controls().FullAssistToggle->navigation.selectOnLeft.get();
        // The cast gives both branches of the conditional one pointer type. The comparison is by
        // identity: it must be that very widget.
        EXPECT_EQ(left, menus ? static_cast<ui::Selectable*>(controls().ControllerDeadZoneSlider.get())
                              : screens().PauseMenuUIInstance->ResumeButton.get());
    }
}

TEST_F(Controls, AFreshPlayerSeesTheDefaultsAndShowingTheScreenWritesNothing)
{
    // The file is removed first, so if it exists after the screen is shown, showing the screen
    // must have written it.
    std::filesystem::remove(prefs().FilePath());
    ShowFromHome(Screen::ControlsScreen);
    EXPECT_FALSE(std::filesystem::exists(prefs().FilePath()));
    EXPECT_TRUE(controls().NormalAssistToggle->isOn());
    // The four assist toggles act as one choice, so the other three are checked to be off as well.
    for (const auto& other : {controls().FullAssistToggle, controls().LimitedAssistToggle, controls().NoAssistToggle}) {
        EXPECT_FALSE(other->isOn());
    }
    EXPECT_TRUE(controls().DirectionalArrowsToggle->isOn());
    EXPECT_EQ(controls().VirtualSteeringSensitivityValueText->text, "1.0");
    EXPECT_EQ(controls().TiltSensitivitySliderValueText->text, "1.0");
    EXPECT_EQ(controls().DirectionalArrowsSensitivityValueText->text, "1.0");
    // Dead zones are shown in whole degrees but stored as hundredths, so 5 degrees here stands for
    // 0.05 in the settings.
    EXPECT_EQ(controls().TiltDeadZoneSliderValueText->text, "5 degrees");
    EXPECT_EQ(controls().ExternalControllerSensitivityValueText->text, "-0.5");
    EXPECT_EQ(controls().ControllerDeadZoneSliderValueText->text, "0 degrees");
    // The arrows are the chosen input: their settings take input, the others are dimmed.
    EXPECT_FLOAT_EQ(controls().DirectionalArrowCanvasGroup->alpha, 1.0f);
    EXPECT_TRUE(controls().DirectionalArrowCanvasGroup->interactable);
    // Dimming has three parts: half alpha, no interaction, and no blocking of raycasts. Tilt has
    // two groups, sensitivity and dead zone, and both follow the one tilt mode.
    for (const auto& dimmed : {controls().VirtualSteeringCanvasGroup, controls().TiltSensitivityCanvasGroup, controls().TiltDeadZoneCanvasGroup}) {
        EXPECT_FLOAT_EQ(dimmed->alpha, 0.5f);
        EXPECT_FALSE(dimmed->interactable);
        EXPECT_FALSE(dimmed->blocksRaycasts);
    }
    // The handle follows the chosen input too: it is shown on the arrows' slider and hidden on a
    // dimmed one.
    EXPECT_TRUE(controls().DirectionalArrowsSensitivitySlider->handleRect->gameObject().activeSelf());
    EXPECT_FALSE(controls().TiltDeadZoneSlider->handleRect->gameObject().activeSelf());
    EXPECT_EQ(controls().DirectionalArrowIcon->color, controls().SelectedControlIconColor);
    EXPECT_EQ(controls().TiltControlsIcon->color, controls().UnselectedControlIconColor);
    EXPECT_FALSE(controls().ExternalControllerParent->activeSelf());
}

TEST_F(Controls, EachSliderIsStoredAtOnceDeadZonesAsHundredthsAndShownAgainOnReopening)
{
    // The slider and label are pointers to members of ControlsUI, so one loop body serves each row
    // and looks the widget up on the current screen. The mode picks the settings record, and
    // deadZone picks which of its two numbers is checked.
    struct Case {
        const char* name;
        engine::Ref<ui::Slider> ControlsUI::*slider;
        engine::Ref<ui::Text> ControlsUI::*label;
        ControlMode mode;
        bool deadZone;
        float value;
        const char* text;
    };
    // Each value differs from what its slider showed before, so a slider that stored nothing would
    // fail. The two tilt dead zone rows run in turn on one slider, 8 and then 1, and the second
    // also covers the singular label.
    const Case cases[] = {
        {"arrows", &ControlsUI::DirectionalArrowsSensitivitySlider, &ControlsUI::DirectionalArrowsSensitivityValueText,
         ControlMode::DirectionalArrows, false, 1.7f, "1.7"},
        {"wheel", &ControlsUI::VirtualSteeringSensitivitySlider, &ControlsUI::VirtualSteeringSensitivityValueText, ControlMode::VirtualWheel,
         false, 0.4f, "0.4"},
        {"tilt", &ControlsUI::TiltSensitivitySlider, &ControlsUI::TiltSensitivitySliderValueText, ControlMode::TiltSteering, false, 2.6f,
         "2.6"},
        {"tilt dead zone", &ControlsUI::TiltDeadZoneSlider, &ControlsUI::TiltDeadZoneSliderValueText, ControlMode::TiltSteering, true, 8.0f,
         "8 degrees"},
        {"tilt dead zone of one", &ControlsUI::TiltDeadZoneSlider, &ControlsUI::TiltDeadZoneSliderValueText, ControlMode::TiltSteering, true,
         1.0f, "1 degree"},
        {"controller", &ControlsUI::ExternalControllerSensitivitySlider, &ControlsUI::ExternalControllerSensitivityValueText,
         ControlMode::ExternalController, false, 0.3f, "0.3"},
        {"controller dead zone", &ControlsUI::ControllerDeadZoneSlider, &ControlsUI::ControllerDeadZoneSliderValueText,
         ControlMode::ExternalController, true, 12.0f, "12 degrees"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowFromHome(Screen::ControlsScreen);
        // The parentheses are needed: the prefix * binds more tightly than .*, so without them it
        // would apply to controls().
        ui::Slider& slider = *(controls().*c.slider);
        // SetValue notifies listeners as a player's drag would, and that is what stores the value
        // and updates the label.
        slider.SetValue(c.value);
        EXPECT_EQ((controls().*c.label)->text, c.text);
        // The mode's number is the index of its record, in memory and in the file alike: arrows 0,
        // wheel 1, tilt 2, controller 3.
        const auto index = static_cast<std::size_t>(c.mode);
        const float stored = c.deadZone ? prefs().Prefs.Settings.ControlsSensitivity[index].TiltDeadZonePercentage
                                        : prefs().Prefs.Settings.ControlsSensitivity[index].Sensitivity;
        // For the tilt dead zone row, 8 on the slider must be stored as 8 / 100 = 0.08.
        // Sensitivities are stored as they stand.
        EXPECT_FLOAT_EQ(stored, c.deadZone ? c.value / 100.0f : c.value);
        // In the file at once.
        const nlohmann::json record = StoredSettings()["ControlsSensitivity"][index];
        // The fallback of -9 matches no row's stored value, so a missing key fails the check.
        EXPECT_FLOAT_EQ(record.value(c.deadZone ? "TiltDeadZonePercentage" : "Sensitivity", -9.0f), stored);

        // Moves the slider without notifying, so the stored value stays as it was. The value
        // checked after reopening must then come from the settings and not be left over in the
        // widget.
        slider.SetValueWithoutNotify(slider.minValue);
        Reopen();
        EXPECT_FLOAT_EQ((controls().*c.slider)->value(), c.value);
        EXPECT_EQ((controls().*c.label)->text, c.text);
    }
}

TEST_F(Controls, LabelsRoundHalvesAwayFromZeroAndNameOneDegreeInTheSingular)
{
    // 0.25 is exact in binary and so a true half: rounding to even would give 0.2, but the label
    // must say 0.3. The value -0.04 rounds to zero and must lose its minus sign.
    const std::pair<float, const char*> sensitivities[] = {{0.25f, "0.3"}, {-0.25f, "-0.3"}, {-0.04f, "0.0"}, {-0.5f, "-0.5"}, {2.0f, "2.0"}};
    for (const auto& [value, text] : sensitivities) EXPECT_EQ(ControlsUI::SensitivityLabel(value), text) << value;
    // 2.5 is the true half here: away from zero gives 3, where rounding to even would give 2. The
    // singular is for exactly one degree; zero takes the plural.
    const std::pair<float, const char*> deadZones[] = {{0.0f, "0 degrees"}, {1.0f, "1 degree"}, {2.5f, "3 degrees"}, {15.0f, "15 degrees"}};
    for (const auto& [value, text] : deadZones) EXPECT_EQ(ControlsUI::DeadZoneLabel(value), text) << value;
}

TEST_F(Controls, AnAssistLevelAndAnInputAreStoredWhenChosenAndTheBorderFollowsTheInput)
{
    ShowFromHome(Screen::ControlsScreen);
    // Clicks by path through the UI and does not call a handler, so the button's place in the
    // hierarchy and its wiring are tested as well.
    ASSERT_EQ(ui::TestDriver::Click(Content + "AssistToggles/LimitedAssistToggle"), "");
    EXPECT_EQ(prefs().Prefs.Settings.SteerAssist, SteeringAssistState::LimitedAssist);
    // The file holds enum values by name, not by number. A missing key falls back to an empty
    // string, which cannot match the name.
    EXPECT_EQ(StoredSettings().value("SteerAssist", ""), "LimitedAssist");
    EXPECT_FALSE(controls().NormalAssistToggle->isOn());

    ASSERT_EQ(ui::TestDriver::Click(Content + "InputToggles/VirtualSteeringToggle"), "");
    EXPECT_EQ(prefs().Prefs.Settings.PreferedControlMode, ControlMode::VirtualWheel);
    EXPECT_EQ(StoredSettings().value("PreferedControlMode", ""), "VirtualWheel");
    EXPECT_EQ(controls().VirtualSteeringIcon->color, controls().SelectedControlIconColor);
    EXPECT_EQ(controls().DirectionalArrowIcon->color, controls().UnselectedControlIconColor);
    EXPECT_TRUE(controls().VirtualSteeringCanvasGroup->interactable);
    EXPECT_FALSE(controls().DirectionalArrowCanvasGroup->interactable);
    // The border lies round the chosen card, a little larger, under the panel.
    const ui::RectTransform& border = *controls().HighlightedControlBorder;
    const ui::RectTransform& card = *controls().VirtualSteeringToggle->GetComponent<ui::RectTransform>();
    // The border is a child of the panel and not of the card, so its position has to be worked out
    // to match. That is why the next checks compare screen rectangles and not local offsets.
    EXPECT_EQ(border.ParentRect(), controls().BlockerRectTransform.get());
    EXPECT_TRUE(border.gameObject().activeSelf());
    const engine::Rect around = border.ScreenRect();
    const engine::Rect inside = card.ScreenRect();
    EXPECT_NEAR(around.center().x, inside.center().x, 0.5f);
    EXPECT_NEAR(around.center().y, inside.center().y, 0.5f);
    EXPECT_GT(around.width, inside.width);
    // The border may be wider than the card by more than 0 and less than 3 in screen units, which
    // rules out both an exact fit and a border still sized for something else.
    EXPECT_LT(around.width, inside.width + 3.0f);

    // Back again the screen shows what was chosen.
    Reopen();
    EXPECT_TRUE(controls().LimitedAssistToggle->isOn());
    EXPECT_TRUE(controls().VirtualSteeringToggle->isOn());
    EXPECT_FALSE(controls().DirectionalArrowsToggle->isOn());
}

TEST_F(Controls, AGameControllerShowsItsPanelAndThePCKeyboardOpensTheMappingWindow)
{
    std::vector<bool> mapper;
    // Stands in for the hook that opens or closes the mapping window, and records each request in
    // order.
    controls().neighbours.showControlsMapper = [&mapper](bool open) { mapper.push_back(open); };
    CF2KVDManager& input = *CF2KVDManager::Instance();
    struct Case {
        GameConstants::ExternalControllerType type;
        bool touchInputs, controllerPanel, border, mapperOpen;
    };
    // A gamepad swaps the touch inputs and the border for its own panel. The keyboard hides both
    // sets and asks for the mapping window. None comes last, so it also shows that the touch
    // inputs return after being hidden.
    const Case cases[] = {
        {GameConstants::ExternalControllerType::Xbox, false, true, false, false},
        {GameConstants::ExternalControllerType::Keyboard, false, false, false, true},
        {GameConstants::ExternalControllerType::None, true, false, true, false},
    };
    ShowFromHome(Screen::ControlsScreen);
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        input.ConnectedControllerType = c.type;
        // Cleared for each row, so the last entry read below was asked for by this redraw.
        mapper.clear();
        // What the input manager asks of the screen when a controller comes or goes.
        if (input.neighbours.redrawControlsScreen) input.neighbours.redrawControlsScreen();
        // Calling back() on an empty vector is undefined, so the test stops here if the redraw
        // sent no request, which is also the result if the hook above is not set.
        ASSERT_FALSE(mapper.empty());
        // Only the last request counts, as it decides whether the window ends up open; a redraw
        // may ask more than once.
        EXPECT_EQ(mapper.back(), c.mapperOpen);
        EXPECT_EQ(controls().TiltToggle->gameObject().activeSelf(), c.touchInputs);
        EXPECT_EQ(controls().TiltDeadZoneCanvasGroup->gameObject().activeSelf(), c.touchInputs);
        EXPECT_EQ(controls().ExternalControllerParent->activeSelf(), c.controllerPanel);
        EXPECT_EQ(controls().HighlightedControlBorder->gameObject().activeSelf(), c.border);
    }
}

TEST_F(Controls, EachHelpButtonOpensItsHelp)
{
    struct Case {
        const char* button;
        const char* textKey;
    };
    const Case cases[] = {
        {"SteeringAssistHelpButton", "SteerAssistHelpTextKey"},
        {"InputToggles/VirtualSteeringToggle/VirtualSteeringHelpButton", "ControlsVirtualSteeringHelpTextKey"},
        {"InputToggles/TiltToggle/TiltHelpButton", "ControlsTiltHelpTextKey"},
        {"InputToggles/DirectionalArrowsToggle/DirectionalArrowsHelpButton", "ControlsDirectionalArrowsHelpTextKey"},
        {"ExternalController/ExternalControllerHelpButton", "ControlsExternalHelpTextKey"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The controller's help sits on its panel, shown with a controller connected.
        CF2KVDManager::Instance()->ConnectedControllerType = std::string(c.button).starts_with("External")
                                                                 ? GameConstants::ExternalControllerType::Xbox
                                                                 : GameConstants::ExternalControllerType::None;
        // The screen is shown after the controller type is set, so it opens with the panel that
        // holds the button to be clicked.
        ShowFromHome(Screen::ControlsScreen);
        ASSERT_EQ(ui::TestDriver::Click(Content + c.button), "");
        HelpPopup& help = *screens().HelpPopupInstance;
        ASSERT_TRUE(help.IsHelpShown());
        // Compared with the translation of the key and not with fixed wording, so a change to the
        // text does not break the test.
        EXPECT_EQ(help.HelpMainText->text, LocalisationManager::Translate(c.textKey));
        // Closed before the next row, so that the IsHelpShown check there can only be met by that
        // row's own click.
        help.Hide();
    }
}

// A hand-written file with two steering records: each slider still reads and stores its own
// mode's record, and the file gets one per mode in mode order with the next change.
class ControlsWithAShortList : public Controls {
protected:
    // Set in the constructor, which gtest runs before SetUp and the test body. The controller's
    // record is second in this list but fourth in mode order, so reading by position would give
    // its 0.25 to the wheel.
    ControlsWithAShortList()
    {
        prefsFile = R"({"Settings":{"ControlsSensitivity":[{"ControlMode":"DirectionalArrows","Sensitivity":1.5},)"
                    R"({"ControlMode":"ExternalController","Sensitivity":0.25}]}})";
    }
};

TEST_F(ControlsWithAShortList, EachSliderKeepsToItsOwnModesRecord)
{
    ShowFromHome(Screen::ControlsScreen);
    EXPECT_FLOAT_EQ(controls().DirectionalArrowsSensitivitySlider->value(), 1.5f);
    EXPECT_FLOAT_EQ(controls().ExternalControllerSensitivitySlider->value(), 0.25f);
    // The list has no wheel or tilt record, so these two sliders must show the defaults, 1.0 and 5
    // degrees.
    EXPECT_FLOAT_EQ(controls().VirtualSteeringSensitivitySlider->value(), 1.0f);
    EXPECT_FLOAT_EQ(controls().TiltDeadZoneSlider->value(), 5.0f);
    // One change to the tilt dead zone is enough to write the whole list in full, with the two
    // missing modes added.
    controls().TiltDeadZoneSlider->SetValue(3.0f);
    const nlohmann::json list = StoredSettings()["ControlsSensitivity"];
    // Asserted before the loop, which indexes four entries.
    ASSERT_EQ(list.size(), 4u);
    const char* modes[] = {"DirectionalArrows", "VirtualWheel", "TiltSteering", "ExternalController"};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(list[i].value("ControlMode", ""), modes[i]) << i;
    EXPECT_FLOAT_EQ(list[2].value("TiltDeadZonePercentage", -1.0f), 0.03f);
    // The controller's record has moved from index 1 to index 3 and kept its 0.25.
    EXPECT_FLOAT_EQ(list[3].value("Sensitivity", -1.0f), 0.25f);
}

// A new player on an empty data folder: the first-time flow's first race paused, its controls
// panel changed, the race resumed with them; then the menus' controls screen shows them again and
// takes more changes, and the preferences file holds them all.
TEST(ControlsFromHome, ANewPlayerChangesTheControlsInTheFirstRacesPauseMenuAndThenOnTheControlsScreen)
{
    // The world comes first, then the scenes are registered, and only then is the first scene
    // loaded from them.
    engine::TestWorld world;
    app::RegisterScenes();
    engine::SceneManager::LoadScene(app::FirstScene);
    const std::string flow = "UIManager/FTUEUI(Clone)/";
    const std::string pause = "UIManager/ScreensCanvas/PauseMenuUI/Background/Panel/";
    std::string out;
    // The three skips pass the name, steering and social steps, with a wait after each for the
    // next page. In the race, Escape opens the pause menu, where three settings are changed before
    // resuming: tilt input, a dead zone of 8 and full assist.
    const std::string race = "wait-screen HomeScreen 20\nwait 1\n"
                             "click " + flow + "SkipButton\nwait 1\nclick " + flow + "SkipButton\nwait 1\nclick " + flow + "SkipButton\nwait 1\n"
                             "click " + flow + "BeforeRaceArea/Content/StartRaceButton\n"
                             "wait-scene RichmondRaceway 15\nwait-screen InGame 5\n"
                             "key Escape\nexpect-screen PauseMenu\n"
                             // The pause menu's panel has no help buttons.
                             "expect-hidden " + Content + "SteeringAssistHelpButton\n"
                             "click " + Content + "InputToggles/TiltToggle\n"
                             "slider " + Content + "TiltDeadZone/TiltDeadZoneSlider 8\n"
                             "click " + Content + "AssistToggles/FullAssistToggle\n"
                             "click " + pause + "ResumeButton\nexpect-screen InGame\n";
    // A script result other than 0 ends the test here, with the script's output in the message,
    // since the checks below need the race to be running.
    ASSERT_EQ(apptest::RunScriptText(world, "pause", race, out), 0) << out;
    // The race took them: the car's assist at once, the tilt and its dead zone on resuming.
    const PlayerAPI* player = PlayerAPI::Instance();
    ASSERT_NE(player, nullptr);
    const vehiclephysics::VehicleController& car = *player->VechicleControllerInstance;
    // The expected ratio comes from the same table function for the chosen level, so retuning the
    // table does not break the test.
    EXPECT_FLOAT_EQ(car.tractionControl, GameConstants::TractionControlRatio(SteeringAssistState::FullAssist));
    EXPECT_FLOAT_EQ(car.aeroDrag, GameConstants::AeroDrag(SteeringAssistState::FullAssist));
    const CF2KVDManager& input = *CF2KVDManager::Instance();
    EXPECT_EQ(input.CurrentControlMode(), ControlMode::TiltSteering);
    // The 8 set on the pause menu's slider arrives at the input manager as 0.08.
    EXPECT_FLOAT_EQ(input.TiltDeadZone(), 0.08f);

    // Quitting the race leads home to the flow's result page, whose Play button must be clicked
    // before the home screen's own button. The controls screen must then show the 8 stored during
    // the race, and two more settings are changed before going back.
    const std::string menus = "key Escape\nexpect-screen PauseMenu\nclick " + pause + "QuitButton\nwait-screen HomeScreen 10\nwait 1\n"
                              "click " + flow + "EndOfRaceArea/Content/EndOfRacePlayButton\nwait 1\n"
                              "click UIManager/ScreensCanvas/HomeScreenUI/Background/ControlsButton\nexpect-screen ControlsScreen\n"
                              "expect-shown " + Content + "SteeringAssistHelpButton\n"
                              "expect-value " + Content + "TiltDeadZone/TiltDeadZoneSlider 8\n"
                              "expect-text " + Content + "TiltDeadZone/ValueText 8 degrees\n"
                              "slider " + Content + "TiltSensitivity/TiltSensitivitySlider 2.5\n"
                              "click " + Content + "AssistToggles/NoAssistToggle\n"
                              "back\nexpect-screen HomeScreen\n";
    ASSERT_EQ(apptest::RunScriptText(world, "menus", menus, out), 0) << out;
    std::ifstream in(PlayerPreferencesManager::Instance()->FilePath());
    const nlohmann::json settings = nlohmann::json::parse(in, nullptr, false).value("Settings", nlohmann::json::object());
    EXPECT_EQ(settings.value("SteerAssist", ""), "NoAssist");
    // The input was chosen in the pause menu and not touched since, so it must have outlasted the
    // later changes; only the assist went from full to none.
    EXPECT_EQ(settings.value("PreferedControlMode", ""), "TiltSteering");
    // Index 2 is the tilt record. It must hold changes from both visits: the sensitivity of 2.5
    // from the menus and the dead zone of 0.08 from the race.
    const nlohmann::json tilt = settings["ControlsSensitivity"][2];
    EXPECT_NEAR(tilt.value("Sensitivity", 0.0f), 2.5f, 1e-5f);
    EXPECT_FLOAT_EQ(tilt.value("TiltDeadZonePercentage", 0.0f), 0.08f);
}

} // namespace
