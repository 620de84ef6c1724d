// From the home screen of a first start (an empty data folder) through the race set-up and the
// pickers to the race, as a player does it; then the game started again shows the same choices.
#include "app/SceneList.h"
#include "tests/app/ScriptText.h"

#include "foundation/PlayerPreferencesManager.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroStatistics.h"
#include "shell/ApplicationManager.h"
#include "shell/UIManager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>

namespace {

// Reads the file byte for byte, white space included. A file that can't be opened gives an empty
// string, which the JSON parser below would reject with an exception.
std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The exit code stays -1 when the game could not be started or did not end by itself, so it can't
// be mistaken for a success.
struct GameRun {
    int exitCode = -1;
    std::string out;
};

// The game itself on a data folder, headless, running a script.
GameRun RunGame(const std::filesystem::path& data, const std::filesystem::path& script)
{
    // The data folder is set for this one process only, and the quotes keep paths with spaces
    // whole. The error stream is dropped, so out holds just the standard output that the test
    // searches.
    const std::string command = "ZORVEX_DATA_DIR='" + data.string() + "' " + ZORVEX_BINARY +
                                " --headless --offline --script '" + script.string() + "' 2>/dev/null";
    GameRun run;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        std::array<char, 256> buffer{};
        while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.out.append(buffer.data(), n);
        // pclose waits for the game to end and returns a wait status, not the exit code. The code
        // may be taken from it only after a normal exit; a game ended by a signal gives -1.
        const int status = ::pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return run;
}

// Plays one script inside this process and checks the race and the saved file, then starts the
// real game on a copy of that file and lets a second script check what it shows.
TEST(RoadToARace, ASingleRaceChosenOnTheSetUpIsRacedAndItsChoicesStayForTheNextStart)
{
    engine::TestWorld world;
    // A fatal failure inside the helper would only leave the helper; this wrapper ends the test as
    // well.
    ASSERT_NO_FATAL_FAILURE(apptest::BootPastFirstTimeFlow(world));
    std::string out;

    const std::filesystem::path data(ZORVEX_TEST_DATA_DIR);
    std::ostringstream printed;
    ASSERT_EQ(app::RunScript((data / "SingleRaceFromTheSetUp.script").string(), printed), 0) << out << printed.str();
    // The count is tied to the script: adding or removing an action there means changing the 43
    // here, and likewise the 12 for the second script.
    EXPECT_NE(printed.str().find("all 43 actions held"), std::string::npos) << printed.str();

    // Six B-Mods at Brownstown at night: the player and five opponents.
    const TavroStatistics* standings = TavroStatistics::instance();
    ASSERT_NE(standings, nullptr);
    ASSERT_EQ(standings->OpponentsVar.size(), 6u);
    for (const engine::Ref<TavroCarControllerAI>& car : standings->OpponentsVar) {
        EXPECT_EQ(car->GetComponent<vehiclephysics::VehicleController>()->tuning.name, "BMod") << car->driverName;
    }
    EXPECT_EQ(ApplicationManager::Instance()->CurrentTimeOfDay, GameConstants::DayNight::Night);
    EXPECT_EQ(ApplicationManager::Instance()->CurrentLapCount(), 10);
    EXPECT_EQ(ApplicationManager::Instance()->CurrentAIDifficulty, GameConstants::AIDifficulty::Hard);

    // The preferences file holds every choice.
    const std::filesystem::path prefsFile = PlayerPreferencesManager::Instance()->FilePath();
    // The first game has not been shut down yet, so the choices must have been written by the time
    // the race runs. Enum choices are stored by name, numbers as numbers.
    const nlohmann::json stored = nlohmann::json::parse(ReadFile(prefsFile));
    EXPECT_EQ(stored["Settings"]["LastSingleRaceMode"], "Normal");
    EXPECT_EQ(stored["Settings"]["SinglePlayerLapCount"], 10);
    EXPECT_EQ(stored["Cars"]["SinglePlayerCarType"], "BMod");
    EXPECT_EQ(stored["Tracks"]["SinglePlayerTrack"], "Brownstown");
    EXPECT_EQ(stored["Tracks"]["SinglePlayerTimeOfDay"], "Night");
    EXPECT_EQ(stored["Tracks"]["AIQuantity"], 5);
    EXPECT_EQ(stored["Tracks"]["AIDifficultyLevel"], "Hard");

    // The game started again on that file.
    const std::filesystem::path again = world.dataFolder().parent_path() / ("again-" + std::to_string(::getpid()));
    std::filesystem::create_directories(again);
    // Only the preferences are copied into the new folder, so the choices the second start shows
    // can have come from nowhere else.
    std::filesystem::copy_file(prefsFile, again / "PlayerPrefs.json");
    const GameRun second = RunGame(again, data / "SecondStartShowsTheChoices.script");
    // The output is already held in second, so the folder can go before the checks.
    std::filesystem::remove_all(again);
    EXPECT_EQ(second.exitCode, 0) << second.out;
    EXPECT_NE(second.out.find("all 12 actions held"), std::string::npos) << second.out;
}

// Both cases must load a scene whose standings hold one car, the player's own; the race weekend
// differs by its phase.
TEST(RoadToARace, HotLapsRunAloneAndARaceWeekendStartsWithItsTimeTrial)
{
    struct Case {
        const char* name;
        std::string steps;   // from the home screen to the set-up's Start
        std::string track;   // the scene that loads
        std::size_t cars;    // in its standings
        GameConstants::RaceWeekendPhase phase;
    };
    const std::string setup = "UIManager/ScreensCanvas/RaceSetupUI/Background/";
    const std::string home = "UIManager/ScreensCanvas/HomeScreenUI/Background/";
    // Each step ends with a line break because the steps are joined into a longer script. The
    // stored single race is a normal one, so one click on Next gives the race weekend, and the
    // expect-text line confirms it before Start.
    const Case cases[] = {
        {"hot laps", "click " + home + "HotLapButton\n", "CushinPushin", 1, GameConstants::RaceWeekendPhase::None},
        {"race weekend",
         "click " + home + "SingleRaceButton\nclick " + setup + "SingleRaceModePicker/NextOptionButton\n" +
             "expect-text " + setup + "SingleRaceModePicker/OptionSlider/OptionValueText Race Weekend\n",
         "CushinPushin", 1, GameConstants::RaceWeekendPhase::TimeTrial},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case, so neither preferences nor standings carry over from the one
        // before.
        engine::TestWorld world;
        // A returning player, whose single race is a normal one.
        std::ofstream(world.dataFolder() / "PlayerPrefs.json") << ReadFile(std::filesystem::path(ZORVEX_SOURCE_DIR) / "tests/shell/data/PlayerPrefs.json");
        app::RegisterScenes();
        engine::SceneManager::LoadScene(app::FirstScene);
        std::string out;
        // The news box is closed before the case's steps, which begin on the home screen's
        // buttons. The script then waits for the track's scene and the in-game screen, so the
        // standings exist when they are read below.
        const std::string script = "wait-screen HomeScreen 20\nwait 2\nclick UIManager/PopupsCanvas/NewsParentPanel/NewsBox/CloseButton\n" +
                                   c.steps + "click " + setup + "StartRaceButton\nexpect-screen LoadingScreen\nwait-scene " + c.track +
                                   " 15\nwait-screen InGame 5\n";
        ASSERT_EQ(apptest::RunScriptText(world, "start", script, out), 0) << out;
        ASSERT_NE(TavroStatistics::instance(), nullptr);
        EXPECT_EQ(TavroStatistics::instance()->OpponentsVar.size(), c.cars);
        EXPECT_EQ(ApplicationManager::Instance()->CurrentRaceWeekendPhase, c.phase);
    }
}

} // namespace
