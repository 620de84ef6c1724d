/*
 * Tests how the input manager turns a frame of button states into calls and screen changes. The
 * Dispatch fixture keeps the booted manager and replaces its outgoing calls with recorders that
 * append to one list, while its questions are answered from plain fields that a test sets. The
 * tests then hand a ControllerFrame straight to Dispatch, or send keys and pad buttons through
 * ScriptedInput and let frames run, and compare the list and the current screen. Since recorders
 * and fields are shared, the list has to be cleared after navigation and the fields reset between
 * table cases.
 */
#include "ShellFixture.h"

#include "platform/input/ScriptedInput.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TestDriver.h"
#include "shell/CF2KVDManager.h"
#include "shell/Localisation.h"

#include <SDL_gamecontroller.h>
#include <SDL_scancode.h>

#include <functional>

using Screen = UIManager::UIScreen;
using Calls = ControllerScreenCalls;

// The input manager of the boot scene with every screen call of the screens above the shell
// writing down its name.
class Dispatch : public ShellTest {
protected:
    // The stored preferences are chosen in the constructor because SetUp boots the shell from it
    // onwards. With firstTimeFlow no name is stored here, which leaves the introduction to run.
    explicit Dispatch(bool firstTimeFlow = false) : ShellTest(firstTimeFlow)
    {
        // A returning player who has read the news.
        if (!firstTimeFlow) prefsFile = R"({"Settings": {"PlayerName": "Tester", "LastSeenNewsId": "7SkinStoreRelease"}})";
    }

    void SetUp() override
    {
        // The boot comes first, as it creates the manager that Instance returns on the next line.
        ShellTest::SetUp();
        CF2KVDManager& input = *CF2KVDManager::Instance();
        app().neighbours.playerCarExists = [this] { return carExists; };
        // Each helper builds a callback that owns a copy of its name, because the parameter is
        // gone by the time the callback runs.
        const auto note = [this](std::string name) { return [this, name] { calls.push_back(name); }; };
        const auto noteValue = [this](std::string name) {
            // to_string writes six decimals and the first four characters are kept, so the sign
            // costs a digit: 0.5 becomes "0.50", -0.5 becomes "-0.5" and 3 becomes "3.00". The
            // expected strings in the table depend on this.
            return [this, name](float value) { calls.push_back(name + " " + std::to_string(value).substr(0, 4)); };
        };
        CF2KVDManager::Neighbours& race = input.neighbours;
        race.pauseRace = note("pause");
        race.nextCamera = note("camera");
        race.scrollResults = noteValue("results");
        // A reference, so that the assignments below reach the live manager and not a copy.
        Calls& c = input.screenCalls;
        // Questions such as this one read the fixture's field when they are asked, so a test can
        // change the answer after SetUp.
        c.ftueNameFieldSelected = [this] { return ftueNameField; };
        c.ftueShowKeyboard = note("ftue keyboard");
        c.ftueKeyboardClosed = note("ftue keyboard closed");
        c.closeFTUEPopup = note("close introduction");
        c.raceSetupCarButtonFocused = [this] { return carButtonFocused; };
        c.raceSetupGarageShortcut = note("garage shortcut");
        c.raceSetupFocusedField = [this] { return raceSetupField; };
        c.raceSetupOpenKeyboard = [this](bool numeric) { calls.push_back(numeric ? "numeric keyboard" : "keyboard"); };
        c.raceSetupLeaveField = note("leave field");
        c.scrollTrackList = noteValue("tracks");
        c.lobbyPasswordPopupOpen = [this] { return passwordPopup; };
        c.lobbyPasswordFocus = [this] { return passwordFocus; };
        c.lobbyOpenPasswordKeyboard = note("password keyboard");
        c.lobbyClosePasswordPopup = note("close password");
        c.lobbyConfirmPassword = note("confirm password");
        c.lobbyFocusPasswordCancel = note("focus cancel");
        c.lobbyJoinRandomRoom = note("random room");
        c.lobbyJoinSelectedRoom = note("selected room");
        c.scrollLobby = noteValue("rooms");
        c.scrollWaitingRoom = noteValue("players");
        c.scrollLeaderboards = noteValue("boards");
        c.scrollCareerRankings = noteValue("rankings");
        c.garageSubMenuOpen = [this] { return garageSubMenu; };
        c.garageSubMenuBack = note("sub-menu back");
        c.garageStepDigit = [this](int step) { calls.push_back("digit " + std::to_string(step)); };
        c.garageToggleSkinType = note("skin type");
        c.turnShowroomCar = noteValue("turn");
        c.storePreviousTab = note("store previous tab");
        c.storeNextTab = note("store next tab");
        c.settingsPreviousTab = note("settings previous tab");
        c.settingsNextTab = note("settings next tab");
        c.settingsCreditsShown = [this] { return creditsShown; };
        c.scrollCredits = noteValue("credits");
        c.statisticsActivateNameField = [this](bool keyboard) { calls.push_back(keyboard ? "name field and keyboard" : "name field"); };
        c.statisticsNameFieldEditing = [this] { return nameFieldEditing; };
        c.statisticsLeaveNameField = note("leave name field");
    }

    // A race under way: the in-race screen with the player's car.
    void StartRace()
    {
        // The loading screen is passed without a car, and the car appears before the in-race
        // screen, as in inRace below. Clearing the list last drops whatever the way there has
        // recorded.
        Visit({Screen::LoadingScreen});
        carExists = true;
        screens().ShowUI(Screen::InGame);
        calls.clear();
    }

    // Shows the screens in order from a fresh history.
    void Visit(std::initializer_list<Screen> path)
    {
        // Clearing the history and starting from home gives Back a known path: after
        // Visit({RaceSetup, CarSelection}) it leads to RaceSetup.
        screens().ClearNavigationHistory();
        screens().ShowUI(Screen::HomeScreen);
        for (Screen s : path) screens().ShowUI(s);
    }

public:
    // These are public because the set-up lambdas reach them through a plain Dispatch&. Code in a
    // test class derived from Dispatch may not use protected members through a reference to the
    // base type.
    std::vector<std::string> calls;
    bool carExists = false;
    bool ftueNameField = false;
    bool carButtonFocused = false;
    Calls::RaceSetupField raceSetupField = Calls::RaceSetupField::None;
    bool passwordPopup = false;
    Calls::LobbyPasswordElement passwordFocus = Calls::LobbyPasswordElement::Other;
    bool garageSubMenu = false;
    bool creditsShown = false;
    bool nameFieldEditing = false;
};

TEST_F(Dispatch, EachScreenTurnsItsButtonsIntoItsCallsTheFirstMatchWinning)
{
    using F = ControllerFrame;
    using Field = Calls::RaceSetupField;
    using Element = Calls::LobbyPasswordElement;
    // One row is a set-up, a single frame, the exact list of calls in order, and the screen
    // expected afterwards. An empty list therefore also states that no recorder was called.
    struct Case {
        const char* what;
        std::function<void(Dispatch&)> setUp;
        ControllerFrame frame;
        std::vector<std::string> calls;
        Screen after;
        // Passed as the second argument of Dispatch. In the row where it is true, confirm on the
        // race name opens no on-screen keyboard, while the same frame from a pad does.
        bool keyboard = false;
    };
    const auto on = [](std::initializer_list<Screen> path, std::function<void(Dispatch&)> more = {}) {
        // The path is copied into a vector because the array behind an initializer_list ends with
        // the call to on, while the returned lambda runs much later, in the loop.
        std::vector<Screen> screensOnTheWay(path);
        return [screensOnTheWay, more](Dispatch& d) {
            UIManager::Instance()->ClearNavigationHistory();
            UIManager::Instance()->ShowUI(Screen::HomeScreen);
            for (Screen s : screensOnTheWay) UIManager::Instance()->ShowUI(s);
            // The extra step comes after the navigation, so that it finds its screen already
            // shown. An empty std::function tests as false and is skipped.
            if (more) more(d);
        };
    };
    const auto inRace = [](Screen s) {
        // The same path as StartRace, but as a value for the table, with one more screen on top if
        // asked. InGame itself is not shown a second time.
        return [s](Dispatch& d) {
            UIManager::Instance()->ClearNavigationHistory();
            UIManager::Instance()->ShowUI(Screen::HomeScreen);
            UIManager::Instance()->ShowUI(Screen::LoadingScreen);
            d.carExists = true;
            UIManager::Instance()->ShowUI(Screen::InGame);
            if (s != Screen::InGame) UIManager::Instance()->ShowUI(s);
        };
    };
    // Some expected values are derived. Tracks scroll against the axis, so a turn of 0.5 gives
    // "tracks -0.5"; the showroom turns at three times the axis, so 1.0 gives "turn 3.00". With
    // both tab buttons released the store acts on the previous one, the first match, and still
    // turns the car by 0. Camera and pause in the same frame come in that order.
    const std::vector<Case> cases = {
        // Back on a screen without its own goes back one screen; on the home screen it stays.
        {"back on the car picker", on({Screen::RaceSetup, Screen::CarSelection}), F{.backPressed = true}, {}, Screen::RaceSetup},
        {"back at home", on({}), F{.backPressed = true}, {}, Screen::HomeScreen},
        {"back closes the introduction popup", on({Screen::RaceSetup}, [](Dispatch&) { UIManager::Instance()->IsFTUEPopupShown = true; }),
         F{.backPressed = true}, {"close introduction"}, Screen::RaceSetup},
        // The avatar, where it is on; the garage shortcut on the race set-up's car button.
        {"profile", on({Screen::RaceSetup}), F{.profilePressed = true}, {}, Screen::StatisticsScreen},
        {"garage shortcut", on({Screen::RaceSetup}, [](Dispatch& d) { d.carButtonFocused = true; }), F{.garagePressed = true},
         {"garage shortcut"}, Screen::RaceSetup},
        {"confirm on the race name", on({Screen::RaceSetup}, [](Dispatch& d) { d.raceSetupField = Field::RaceName; }),
         F{.confirmPressed = true}, {"keyboard"}, Screen::RaceSetup},
        {"confirm on the password", on({Screen::RaceSetup}, [](Dispatch& d) { d.raceSetupField = Field::Password; }),
         F{.confirmPressed = true}, {"numeric keyboard"}, Screen::RaceSetup},
        {"a keyboard types itself", on({Screen::RaceSetup}, [](Dispatch& d) { d.raceSetupField = Field::RaceName; }),
         F{.confirmPressed = true}, {}, Screen::RaceSetup, true},
        {"back off the race name stays", on({Screen::RaceSetup}, [](Dispatch& d) { d.raceSetupField = Field::RaceName; }),
         F{.backPressed = true}, {"leave field"}, Screen::RaceSetup},
        {"tracks scroll", on({Screen::RaceSetup, Screen::TrackSelection}), F{.turnAxis = 0.5f}, {"tracks -0.5"}, Screen::TrackSelection},
        {"password field", on({Screen::MultiPlayerMenu, Screen::MultiPlayerLobby}, [](Dispatch& d) {
             // While the password popup is open, releasing confirm acts on the focused element:
             // the field opens the keyboard, and Cancel in the next row closes the popup. The
             // lobby's own confirm, which joins the selected room, reacts to the press.
             d.passwordPopup = true;
             d.passwordFocus = Element::Field;
         }),
         F{.confirmReleased = true}, {"password keyboard"}, Screen::MultiPlayerLobby},
        {"password cancel", on({Screen::MultiPlayerMenu, Screen::MultiPlayerLobby}, [](Dispatch& d) {
             d.passwordPopup = true;
             d.passwordFocus = Element::Cancel;
         }),
         F{.confirmReleased = true}, {"close password"}, Screen::MultiPlayerLobby},
        {"password back stays", on({Screen::MultiPlayerMenu, Screen::MultiPlayerLobby}, [](Dispatch& d) { d.passwordPopup = true; }),
         F{.backPressed = true}, {"focus cancel"}, Screen::MultiPlayerLobby},
        {"random room", on({Screen::MultiPlayerMenu, Screen::MultiPlayerLobby}), F{.profileReleased = true}, {"random room"},
         Screen::MultiPlayerLobby},
        {"selected room", on({Screen::MultiPlayerMenu, Screen::MultiPlayerLobby}), F{.confirmPressed = true}, {"selected room"},
         Screen::MultiPlayerLobby},
        {"rooms scroll", on({Screen::MultiPlayerMenu, Screen::MultiPlayerLobby}), F{.listScrollValue = 0.25f}, {"rooms 0.25"},
         Screen::MultiPlayerLobby},
        {"players scroll", on({Screen::MultiPlayerMenu, Screen::MultiPlayerWaitingRoom}), F{.listScrollValue = -1.0f},
         {"players -1.0"}, Screen::MultiPlayerWaitingRoom},
        {"boards scroll", on({Screen::LeaderboardsScreen}), F{.listScrollValue = 1.0f}, {"boards 1.00"}, Screen::LeaderboardsScreen},
        {"career map", on({Screen::CareerScreen}, [](Dispatch&) { UIManager::Instance()->CareerUIInstance->ShowCareerMap(GameConstants::CarTypes::AMod); }),
         F{.listScrollValue = 0.5f}, {"rankings 0.50"}, Screen::CareerScreen},
        {"career menu", on({Screen::CareerScreen}), F{.listScrollValue = 0.5f}, {}, Screen::CareerScreen},
        {"garage sub-menu back stays", on({Screen::GarageScreen}, [](Dispatch& d) { d.garageSubMenu = true; }), F{.backPressed = true},
         {"sub-menu back"}, Screen::GarageScreen},
        {"garage digit", on({Screen::GarageScreen}, [](Dispatch& d) { d.garageSubMenu = true; }), F{.nextPressed = true}, {"digit 1"},
         Screen::GarageScreen},
        {"garage skins", on({Screen::GarageScreen}), F{.turnAxis = 1.0f, .nextTabReleased = true}, {"skin type", "turn 3.00"},
         Screen::GarageScreen},
        {"store tab", on({Screen::Store}), F{.previousTabReleased = true, .nextTabReleased = true}, {"store previous tab", "turn 0.00"},
         Screen::Store},
        {"settings tab and credits", on({Screen::AppSettingsScreen}, [](Dispatch& d) { d.creditsShown = true; }),
         F{.nextTabReleased = true, .listScrollValue = 0.5f}, {"settings next tab", "credits 0.50"}, Screen::AppSettingsScreen},
        {"statistics confirm", on({Screen::StatisticsScreen}), F{.confirmPressed = true}, {"name field and keyboard"},
         Screen::StatisticsScreen},
        {"statistics back while editing", on({Screen::RaceSetup, Screen::StatisticsScreen}, [](Dispatch& d) { d.nameFieldEditing = true; }),
         F{.backPressed = true}, {"leave name field"}, Screen::StatisticsScreen},
        {"statistics back", on({Screen::RaceSetup, Screen::StatisticsScreen}), F{.backPressed = true}, {}, Screen::RaceSetup},
        // In a race.
        {"camera and pause", inRace(Screen::InGame), F{.pausePressed = true, .nextTabReleased = true}, {"camera", "pause"}, Screen::InGame},
        {"back in a race", inRace(Screen::InGame), F{.backPressed = true}, {}, Screen::InGame},
        {"results scroll", inRace(Screen::EndOfRace), F{.listScrollValue = 0.5f}, {"results 0.50"}, Screen::EndOfRace},
        {"back resumes", inRace(Screen::PauseMenu), F{.backPressed = true}, {}, Screen::InGame},
    };
    for (const Case& c : cases) {
        // The rows share one booted shell, so everything a set-up may have changed is put back
        // first. A new field that answers a question needs a reset here as well, or it leaks into
        // the following rows.
        carExists = false;
        ftueNameField = carButtonFocused = passwordPopup = garageSubMenu = creditsShown = nameFieldEditing = false;
        raceSetupField = Field::None;
        passwordFocus = Element::Other;
        screens().IsFTUEPopupShown = false;
        // Undoes the career map row; without it the career menu row after it would still scroll
        // the rankings.
        screens().CareerUIInstance->ShowInMode(CareerScreen::CareerUIMode::CareerMenu);
        c.setUp(*this);
        // Cleared after the set-up, so that calls recorded on the way to the screen do not count
        // as results of the frame.
        calls.clear();
        CF2KVDManager::Instance()->Dispatch(c.frame, c.keyboard);
        // EXPECT and not ASSERT, so that one failing row does not hide the others; the streamed
        // text names the row.
        EXPECT_EQ(calls, c.calls) << c.what;
        EXPECT_EQ(screens().CurrentUIScreen(), c.after) << c.what;
    }
}

TEST_F(Dispatch, BackClosesThePopupThatShowsFirstAndTheHelpOfEachScreen)
{
    HelpPopup& help = *screens().HelpPopupInstance;
    const ControllerFrame back{.backPressed = true};
    const ControllerFrame helpButton{.helpPressed = true};
    // The help of the lobby and of the career map, and on the controls screen the controller's
    // help on a slider, the steering assist's elsewhere.
    Visit({Screen::MultiPlayerMenu, Screen::MultiPlayerLobby});
    CF2KVDManager::Instance()->Dispatch(helpButton, false);
    // Comparing with the translated key and not with a literal keeps the test independent of the
    // language in use.
    EXPECT_EQ(help.TitleText->text, LocalisationManager::Translate("MultiplayerHelpTitleTextKey"));
    CF2KVDManager::Instance()->Dispatch(back, false);
    EXPECT_FALSE(help.IsHelpShown());
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::MultiPlayerLobby);
    Visit({Screen::ControlsScreen});
    CF2KVDManager::Instance()->Dispatch(helpButton, false);
    EXPECT_EQ(help.TitleText->text, LocalisationManager::Translate("SteerAssistHelpTitleKey"));
    // Closed directly and not with Back, so that the controls screen stays and the next help
    // starts from a closed popup.
    help.Hide();
    // The slider hangs below the controls screen's own button, so it is part of that screen.
    // Selecting it is what switches the help from the steering assist to the controller.
    engine::GameObject& slider = engine::GameObject::Create("Slider", &screens().ControlsUIInstance->MainBackgroundButton->transform());
    slider.AddComponent<ui::Slider>();
    ui::EventSystem::current()->SetSelectedGameObject(&slider);
    CF2KVDManager::Instance()->Dispatch(helpButton, false);
    EXPECT_EQ(help.HelpMainText->text, LocalisationManager::Translate("ControlsExternalHelpTextKey"));

    // A warning over the help closes first; then the help; then the screen goes back.
    Visit({Screen::AppSettingsScreen});
    help.Show(GameConstants::ControlMode::TiltSteering);
    // Shown after the help, and the first to close. The three identical Back frames that follow
    // each undo one layer, so a frame that closed two at once would fail the check in between.
    screens().GenericWarningUIInstance->ShowResetStatisticsScreen();
    CF2KVDManager::Instance()->Dispatch(back, false);
    EXPECT_FALSE(screens().GenericWarningUIInstance->IsShowing());
    EXPECT_TRUE(help.IsHelpShown());
    CF2KVDManager::Instance()->Dispatch(back, false);
    EXPECT_FALSE(help.IsHelpShown());
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::AppSettingsScreen);
    CF2KVDManager::Instance()->Dispatch(back, false);
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::HomeScreen);
}

class DispatchInTheFirstTimeFlow : public Dispatch {
protected:
    // Passing true skips the stored player name, which is what keeps this shell in the
    // introduction.
    DispatchInTheFirstTimeFlow() : Dispatch(true) {}
};

TEST_F(DispatchInTheFirstTimeFlow, OnlyItsNameFieldAndBackReachTheScreens)
{
    // A guard on the fixture: outside the introduction the frames below would go to the home
    // screen's own handling and prove nothing.
    ASSERT_TRUE(screens().IsInFTUE());
    ftueNameField = true;
    CF2KVDManager::Instance()->Dispatch(ControllerFrame{.confirmPressed = true}, false);
    CF2KVDManager::Instance()->Dispatch(ControllerFrame{.previousPressed = true}, false);
    // The exact list shows that confirm opened the keyboard once, that previous closed it once,
    // and that neither frame made another recorded call.
    EXPECT_EQ(calls, (std::vector<std::string>{"ftue keyboard", "ftue keyboard closed"}));
    // Back is never taken by a popup and always reaches the top bar.
    screens().ShowUI(Screen::RaceSetup);
    screens().HelpPopupInstance->Show(GameConstants::ControlMode::TiltSteering);
    CF2KVDManager::Instance()->Dispatch(ControllerFrame{.backPressed = true}, false);
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::HomeScreen);
    // The help is still open although the screen has changed. Outside the introduction the same
    // frame would close the help and leave the screen alone, as the popup test above checks.
    EXPECT_TRUE(screens().HelpPopupInstance->IsHelpShown());
}

TEST_F(Dispatch, TheKeyboardsKeysDriveItWithoutAControllerExceptWhileTheyType)
{
    // No pad is connected in this test, so the keys reach the manager by its keyboard route.
    input::ScriptedInput keys;
    // H is the help key: the lobby's help opens.
    Visit({Screen::MultiPlayerMenu, Screen::MultiPlayerLobby});
    keys.Tap(SDL_SCANCODE_H);
    world.RunFrames(3);
    EXPECT_TRUE(screens().HelpPopupInstance->IsHelpShown());
    // Escape closes it through the event system's cancel.
    keys.Tap(SDL_SCANCODE_ESCAPE);
    // Several frames are run so that the tap is read and its effect has reached the screens before
    // the checks.
    world.RunFrames(3);
    EXPECT_FALSE(screens().HelpPopupInstance->IsHelpShown());
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::MultiPlayerLobby);

    // U opens the profile, but not while a name is typed into a field.
    Visit({Screen::RaceSetup});
    // The field is made a child of the race set-up screen, then selected and activated, which puts
    // it in the state of a player typing a name.
    engine::GameObject& fieldObject = engine::GameObject::Create("Field", &screens().RaceSetupUIInstance->MainBackgroundButton->transform());
    auto& field = fieldObject.AddComponent<ui::InputField>();
    ui::EventSystem::current()->SetSelectedGameObject(&fieldObject);
    field.ActivateInputField();
    keys.Tap(SDL_SCANCODE_U);
    world.RunFrames(3);
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::RaceSetup);
    // The same key is tapped again after editing ends. That it now opens the profile shows that
    // the first tap was held back by typing and not by a missing key binding.
    field.DeactivateInputField();
    keys.Tap(SDL_SCANCODE_U);
    world.RunFrames(3);
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::StatisticsScreen);

    // P pauses a race, E changes the camera.
    StartRace();
    keys.Tap(SDL_SCANCODE_P);
    keys.Tap(SDL_SCANCODE_E);
    world.RunFrames(3);
    // The calls follow the order of the taps, P before E. When both arrive in a single frame the
    // camera comes first, as the table above has it.
    EXPECT_EQ(calls, (std::vector<std::string>{"pause", "camera"}));
}

TEST_F(Dispatch, ARealPadsButtonsReachTheScreensAndItsStartPausesTheRace)
{
    input::ScriptedInput pad;
    pad.ConnectController({7, "Xbox Controller", "Xbox Controller", "XboxOne"});
    world.RunFrame();
    // ASSERT, because without a recognised pad the taps below would test nothing. The frame before
    // it lets the manager notice the connection.
    ASSERT_EQ(CF2KVDManager::Instance()->ConnectedControllerType, GameConstants::ExternalControllerType::Xbox);
    Visit({Screen::RaceSetup, Screen::CarSelection});
    pad.TapButton(7, SDL_CONTROLLER_BUTTON_B);
    world.RunFrames(3);
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::RaceSetup);
    pad.TapButton(7, SDL_CONTROLLER_BUTTON_Y); // the profile
    world.RunFrames(3);
    // The profile was opened from the race set-up, so one Back from here leads there again; the
    // Escape check relies on that.
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::StatisticsScreen);
    // With a pad connected the keyboard's Escape goes through the pad's dispatch too.
    input::ScriptedInput keys;
    keys.Tap(SDL_SCANCODE_ESCAPE);
    world.RunFrames(3);
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::RaceSetup);

    StartRace();
    pad.TapButton(7, SDL_CONTROLLER_BUTTON_START);
    world.RunFrames(3);
    // One entry exactly: StartRace has emptied the list, and a tap held over several frames must
    // not pause twice.
    EXPECT_EQ(calls, std::vector<std::string>{"pause"});
}
