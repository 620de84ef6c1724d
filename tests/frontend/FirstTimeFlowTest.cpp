// The first-time flow as a new player meets it: from the home screen of an empty data folder
// against the game's own embedded backend, through the name, age, gender, steering and social
// steps to the first race and its result; and the flow's steps one at a time.
#include "app/OnlineSetup.h"
#include "app/SceneList.h"
#include "tests/app/ScriptText.h"
#include "tests/frontend/FrontEndFixture.h"

#include "foundation/PlayerPreferencesManager.h"
#include "racescene/RaceHelpers.h"
#include "frontend/FTUEUI.h"
#include "platform/input/InputSystem.h"
#include "race/TavroCarCamera.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroStatistics.h"
#include "racescene/PlayerAPI.h"
#include "shell/ApplicationManager.h"
#include "shell/UIManager.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>

namespace {

const std::string Flow = "UIManager/FTUEUI(Clone)/";
const std::string NameField = Flow + "EnterNameArea/Content/PlayerNameInputArea/PlayerNameInputField";

// The result page's text for a finishing position, as the English terms word it.
std::string ResultText(int position)
{
    const std::string placement = RaceHelpers::FormatPlayerPlacement(position - 1);
    if (position <= 2) return fmt::format("Great drive! You finished {0}.", placement);
    if (position <= 4) return fmt::format("Good race! You finished {0}.", placement);
    return fmt::format("You finished {0}. Keep practising!", placement);
}

// The game itself on a data folder, headless and offline, running a script.
int RunGame(const std::filesystem::path& data, const std::string& script, std::string& out)
{
    const std::filesystem::path file = data / "next.script";
    std::ofstream(file) << script;
    const std::string command = "ZORVEX_DATA_DIR='" + data.string() + "' " + ZORVEX_BINARY + " --headless --offline --script '" +
                                file.string() + "' 2>/dev/null";
    int code = -1;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 256> buffer{};
        while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) out.append(buffer.data(), n);
        const int status = ::pclose(pipe);
        code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return code;
}

TEST(FirstTimeFlow, ANewPlayerIsNamedAgedAndSteeredRacesTheFirstRaceAndTheNextStartGoesHome)
{
    engine::TestWorld world;
    // What the game's window layer gives the race: any key ends the fly-by over the track.
    TavroCarCamera::SetAnyKeySource([] { return input::InputSystem::Current().keyboard.AnyKey(); });
    struct Reset {
        ~Reset() { TavroCarCamera::SetAnyKeySource({}); }
    } reset;
    app::OnlineSetup online(app::Options{}, false);
    app::RegisterScenes(&online.services());
    engine::SceneManager::LoadScene(app::FirstScene);
    std::string out;
    const std::string steps =
        "wait-screen HomeScreen 20\n"
        // The home screen lies under the flow; the name comes from the backend's login.
        "expect-hidden UIManager/PopupsCanvas/NewsParentPanel\n"
        "wait-login 20\nwait 1\n"
        "expect-shown " + NameField + "\n"
        "clear " + NameField + "\ntype " + NameField + " Ann Racer\nsubmit\nwait 1\n"
        "expect-text " + NameField + " Ann Racer\n"
        // Age 25 and the shown gender at the start; 36 and Female after a press of each.
        "expect-text " + Flow + "EnterNameArea/Content/PlayerAgeButton1/Text 2\n"
        "expect-text " + Flow + "EnterNameArea/Content/PlayerAgeButton2/Text 5\n"
        "expect-text " + Flow + "EnterNameArea/Content/GenderButton/Text Male\n"
        "click " + Flow + "EnterNameArea/Content/PlayerAgeButton1\n"
        "click " + Flow + "EnterNameArea/Content/PlayerAgeButton2\n"
        "click " + Flow + "EnterNameArea/Content/GenderButton\n"
        "expect-text " + Flow + "EnterNameArea/Content/GenderButton/Text Female\n"
        "click " + Flow + "SkipButton\nwait 1\n"
        "expect-text " + Flow + "ControlsArea/Content/ControlsTitleText Ann Racer, how do you want to steer?\n"
        "click " + Flow + "ControlsArea/Content/ControlsUI/TiltToggle\n"
        "click " + Flow + "SkipButton\nwait 1\n"
        // The social link is skipped.
        "expect-shown " + Flow + "FacebookArea/Content/LoginWithFacebookButton\n"
        "click " + Flow + "SkipButton\nwait 1\n"
        "computer-drives\n"
        "click " + Flow + "BeforeRaceArea/Content/StartRaceButton\n"
        "wait-scene RichmondRaceway 15\nwait-screen InGame 5\n"
        // A key ends the view flying over the track, as a player's does.
        "key Space\n"
        "expect-hidden UIManager/FTUEUI(Clone)/Backdrop\n"
        "wait-screen EndOfRace 300\n";
    ASSERT_EQ(apptest::RunScriptText(world, "flow", steps, out), 0) << out;

    const PlayerPreferencesManager& prefs = *PlayerPreferencesManager::Instance();
    EXPECT_EQ(prefs.Prefs.Settings.PlayerName, "Ann Racer");
    EXPECT_EQ(prefs.Prefs.Settings.PlayerAge, 36);
    EXPECT_EQ(prefs.Prefs.Settings.PlayerGender, GameConstants::Gender::Female);
    EXPECT_EQ(prefs.Prefs.Settings.PreferedControlMode, GameConstants::ControlMode::TiltSteering);
    // The first race: Easy, sunset, RichmondRaceway, SuperLateModel, a normal single race of 3
    // laps against 5 computer drivers, the player on the fourth slot.
    const ApplicationManager& app = *ApplicationManager::Instance();
    EXPECT_EQ(app.CurrentRaceMode, GameConstants::RaceType::SinglePlayer);
    EXPECT_EQ(app.CurrentAIDifficulty, GameConstants::AIDifficulty::Easy);
    EXPECT_EQ(app.CurrentTimeOfDay, GameConstants::DayNight::SunSet);
    EXPECT_EQ(app.CurrentSelectedTrack(), GameConstants::Tracks::RichmondRaceway);
    EXPECT_EQ(app.CurrentSelectedCar(), GameConstants::CarTypes::SuperLateModel);
    EXPECT_EQ(prefs.Prefs.Settings.LastSingleRaceMode, GameConstants::SingleRaceMode::Normal);
    EXPECT_EQ(app.CurrentLapCount(), 3);
    ASSERT_NE(TavroStatistics::instance(), nullptr);
    EXPECT_EQ(TavroStatistics::instance()->OpponentsVar.size(), 6u);
    const PlayerAPI* player = PlayerAPI::Instance();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->CarControllerAiInstance->myGridPosition, GameConstants::FTUE_RACE_STARTING_POSITION);
    const int position = player->CarControllerAiInstance->racePosition;
    ASSERT_GE(position, 1) << out;
    ASSERT_LE(position, 6);

    // Back home the flow shows the result by position; its Play ends it. The review prompt may
    // come over it first, which the player taps away.
    ASSERT_EQ(apptest::RunScriptText(world, "home", "exit-race\nwait-screen HomeScreen 10\nwait 1\n", out), 0) << out;
    std::string result;
    if (const GenericWarningUI* prompt = UIManager::Instance()->GenericWarningUIInstance.get(); prompt && prompt->IsShowing()) {
        result = "click UIManager/PopupsCanvas/GenericWarningUI/Background\nexpect-hidden UIManager/PopupsCanvas/GenericWarningUI/Background\n";
    }
    result += "expect-text " + Flow + "EndOfRaceArea/Content/EndOfRaceResultText " + ResultText(position) + "\n"
              "click " + Flow + "EndOfRaceArea/Content/EndOfRacePlayButton\nwait 1\n"
              "click UIManager/ScreensCanvas/HomeScreenUI/Background/ControlsButton\nexpect-screen ControlsScreen\n";
    ASSERT_EQ(apptest::RunScriptText(world, "result", result, out), 0) << out;
    EXPECT_FALSE(UIManager::Instance()->IsInFTUE());
    EXPECT_EQ(engine::GameObject::Find("UIManager/FTUEUI(Clone)"), nullptr);

    // The next start goes straight to the home screen (with its one-off news panel).
    const std::filesystem::path again = world.dataFolder().parent_path() / ("next-" + std::to_string(::getpid()));
    std::filesystem::create_directories(again);
    std::filesystem::copy_file(prefs.FilePath(), again / "PlayerPrefs.json");
    std::string next;
    const int code = RunGame(again,
                             "wait-screen HomeScreen 20\nwait 1.5\nclick UIManager/PopupsCanvas/NewsParentPanel/NewsBox/CloseButton\n"
                             "click UIManager/ScreensCanvas/HomeScreenUI/Background/HotLapButton\nexpect-screen RaceSetup\n",
                             next);
    std::filesystem::remove_all(again);
    EXPECT_EQ(code, 0) << next;
    EXPECT_NE(next.find("all 5 actions held"), std::string::npos) << next;
}

// ---- The steps one at a time, on the boot scene with the menus ----

class FirstTimeFlowSteps : public FrontEndTest {
protected:
    FirstTimeFlowSteps() : FrontEndTest(true) {}
    FTUEUI& flow() { return dynamic_cast<FTUEUI&>(*screens().FtueUiInstance()); }
};

TEST_F(FirstTimeFlowSteps, TheAgePickerOffersTwelveToSeventyAndGenderStartsOnTheShownChoice)
{
    ASSERT_TRUE(screens().IsInFTUE());
    EXPECT_EQ(flow().Age(), 25);
    std::vector<int> ages;
    for (int press = 0; press < 6; ++press) {
        flow().OnPlayerAgeButton1Clicked();
        ages.push_back(flow().Age());
    }
    EXPECT_EQ(ages, (std::vector<int>{35, 45, 55, 65, 70, 12}));
    // Units at tens 10 wrap from 9 to 2; at tens 70 they stay 0.
    for (int press = 0; press < 8; ++press) flow().OnPlayerAgeButton2Clicked();
    EXPECT_EQ(flow().Age(), 12);
    for (int press = 0; press < 6; ++press) flow().OnPlayerAgeButton1Clicked();
    EXPECT_EQ(flow().Age(), 70);
    flow().OnPlayerAgeButton2Clicked();
    EXPECT_EQ(flow().Age(), 70);

    // What the label shows is what a skip stores: Male, then Female, Other, Male.
    EXPECT_EQ(flow().GenderButtonText->text, "Male");
    EXPECT_EQ(flow().ChosenGender(), GameConstants::Gender::Male);
    std::vector<std::string> shown;
    for (int press = 0; press < 3; ++press) {
        flow().OnGenderButtonClicked();
        shown.push_back(flow().GenderButtonText->text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Female", "Other", "Male"}));
    flow().OnSkipButtonClicked();
    EXPECT_EQ(prefs().Prefs.Settings.PlayerAge, 70);
    EXPECT_EQ(prefs().Prefs.Settings.PlayerGender, GameConstants::Gender::Male);
    EXPECT_EQ(flow().CurrentState(), FTUEState::Controls);
}

TEST_F(FirstTimeFlowSteps, WithInternetButNoNameFromTheBackendTheWheelGivesWayToTheGeneratedName)
{
    // A start with internet: the name is awaited from the backend's login, which never ends.
    engine::Destroy(flow().gameObject());
    world.RunFrame();
    app().neighbours.hasInternet = [] { return true; };
    screens().ShowFTUE();
    world.RunFrames(3);
    EXPECT_TRUE(flow().LoadingWheelGo->activeSelf());
    EXPECT_FALSE(flow().PlayerNameInputAreaGo->activeSelf());
    EXPECT_FALSE(flow().SkipButton->gameObject().activeSelf());
    world.RunFor(FTUEUI::NAME_WAIT_TIMEOUT + 1.0f);
    EXPECT_FALSE(flow().LoadingWheelGo->activeSelf());
    EXPECT_TRUE(flow().PlayerNameInputAreaGo->activeSelf());
    EXPECT_TRUE(flow().PlayerNameInputField->interactable);
    EXPECT_EQ(flow().PlayerNameInputField->text(), prefs().Prefs.Settings.PlayerName);
    EXPECT_FALSE(prefs().Prefs.Settings.PlayerName.empty());
    EXPECT_TRUE(flow().SkipButton->gameObject().activeSelf());
}

TEST_F(FirstTimeFlowSteps, TheResultPageWordsThePositionAndAQuitIsTheSixthPlace)
{
    for (int position = 1; position <= 6; ++position) {
        flow().UpdateRaceResult(position);
        EXPECT_EQ(flow().EndOfRaceResultText->text, ResultText(position)) << position;
    }
    EXPECT_EQ(ResultText(3), "Good race! You finished 3rd.");
    // The pause menu's quit reports the sixth place.
    screens().PauseMenuUIInstance->neighbours.updateFTUERaceResult(6);
    EXPECT_EQ(flow().EndOfRaceResultText->text, "You finished 6th. Keep practising!");
}

TEST_F(FirstTimeFlowSteps, TheSteeringStepChoosesTheArrowsHalfASecondInWhateverWasStored)
{
    prefs().SetPreferredInputMode(GameConstants::ControlMode::VirtualWheel);
    flow().OnSkipButtonClicked();
    ASSERT_EQ(flow().CurrentState(), FTUEState::Controls);
    world.RunFor(0.6f);
    EXPECT_EQ(prefs().Prefs.Settings.PreferedControlMode, GameConstants::ControlMode::DirectionalArrows);
    EXPECT_TRUE(flow().SkipButton->gameObject().activeSelf());
    EXPECT_EQ(flow().DirectionalArrowIcon->color, flow().SelectedControlIconColor);
    EXPECT_EQ(flow().TiltControlsIcon->color, flow().UnselectedControlIconColor);
    // The highlight border lies over the chosen toggle.
    const engine::Rect border = flow().HighlightedControlBorder->ScreenRect();
    const engine::Rect arrows = flow().DirectionalArrowsToggle->GetComponent<ui::RectTransform>()->ScreenRect();
    EXPECT_NEAR(border.center().x, arrows.center().x, 1.0f);
    EXPECT_GE(border.width, arrows.width);
}

} // namespace
