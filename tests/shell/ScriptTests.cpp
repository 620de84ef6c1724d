#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ScriptRun {
    int exitCode = -1;
    std::string out;
};

enum class DataFolder { Empty, ReturningPlayer, PastTheFirstStart };

// Runs the game binary on a script with a fresh data folder: empty (a first start), or holding
// the test preferences of a returning player; with further options.
ScriptRun RunScript(const fs::path& script, DataFolder folder = DataFolder::ReturningPlayer, const std::string& options = {})
{
    fs::path data = fs::temp_directory_path() / ("zorvex-script-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    if (folder == DataFolder::ReturningPlayer) {
        fs::copy_file(fs::path(ZORVEX_TEST_DATA_DIR) / "PlayerPrefs.json", data / "PlayerPrefs.json");
    } else if (folder == DataFolder::PastTheFirstStart) {
        // Fresh choices, the first-time flow done and the news seen.
        std::ofstream(data / "PlayerPrefs.json") << R"({"Settings":{"LastSeenNewsId":"7SkinStoreRelease"}})";
    }
    std::string command = "ZORVEX_DATA_DIR='" + data.string() + "' " + ZORVEX_BINARY + " --headless " + options +
                          " --script '" + script.string() + "' 2>/dev/null";
    ScriptRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe) {
        std::array<char, 256> buffer{};
        while (size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.out.append(buffer.data(), n);
        int status = ::pclose(pipe);
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::remove_all(data);
    return run;
}

fs::path WriteScript(const std::string& name, const std::string& text)
{
    fs::path path = fs::temp_directory_path() / (name + std::to_string(::getpid()) + ".script");
    std::ofstream(path) << text;
    return path;
}

} // namespace

TEST(Script, BootsRacesHotLapsAndASingleRaceRestartsOneAndLeavesBothToTheMenus)
{
    ScriptRun run = RunScript(fs::path(ZORVEX_TEST_DATA_DIR) / "ReturningPlayerRaces.script");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("all 50 actions held"), std::string::npos) << run.out;
    // Every screen shown is printed, in order; the restart's loading screen is shown without
    // the screen change, and the in-race screen follows every track start.
    EXPECT_EQ(run.out.find("screen: HomeScreen\nscreen: RaceSetup\nscreen: LoadingScreen\nscreen: InGame\n"
                           "screen: PauseMenu\nscreen: InGame\nscreen: RaceSetup\n"
                           "screen: HomeScreen\nscreen: RaceSetup\nscreen: LoadingScreen\nscreen: InGame\n"
                           "screen: RaceSetup\nscreen: HomeScreen\n"),
              0u)
        << run.out;
}

TEST(Script, AFirstStartRacesTheFirstTimeFlowsRaceRestartsItAndThenHotLapsAndASingleRace)
{
    ScriptRun run = RunScript(fs::path(ZORVEX_TEST_DATA_DIR) / "HotLapsAndSingleRace.script", DataFolder::Empty);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("all 63 actions held"), std::string::npos) << run.out;
    // Every screen shown is printed, in order; the restart's loading screen is shown without
    // the screen change, the in-race screen follows every track start, the first-time flow's
    // race is left for the home screen and the races after it for the race set-up.
    EXPECT_EQ(run.out.find("screen: HomeScreen\nscreen: LoadingScreen\nscreen: InGame\n"
                           "screen: PauseMenu\nscreen: InGame\nscreen: HomeScreen\n"
                           "screen: RaceSetup\nscreen: LoadingScreen\nscreen: InGame\nscreen: RaceSetup\n"
                           "screen: HomeScreen\nscreen: RaceSetup\nscreen: LoadingScreen\nscreen: InGame\nscreen: RaceSetup\n"),
              0u)
        << run.out;
}

TEST(Script, AFailedExpectationAndAnUnknownActionNameTheirLine)
{
    fs::path failing = WriteScript("failing", "wait-screen HomeScreen 20\n\n# a comment\nexpect-screen Store\n");
    ScriptRun failed = RunScript(failing);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.out.find("line 4: expected the screen Store, the screen is HomeScreen"), std::string::npos) << failed.out;

    fs::path unknown = WriteScript("unknown", "wait 1\njump UIManager\n");
    ScriptRun refused = RunScript(unknown);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.out.find("line 2: unknown action 'jump'"), std::string::npos) << refused.out;
    // Nothing ran: no screen was shown.
    EXPECT_EQ(refused.out.find("screen:"), std::string::npos) << refused.out;

    fs::path covered = WriteScript("covered", "wait-screen HomeScreen 20\nclick UIManager/ScreensCanvas/HomeScreenUI/Background/HotLapButton\n");
    ScriptRun blocked = RunScript(covered);
    EXPECT_EQ(blocked.exitCode, 1);
    EXPECT_NE(blocked.out.find("covered by 'UIManager/PopupsCanvas/NewsParentPanel"), std::string::npos) << blocked.out;
    fs::remove(failing);
    fs::remove(unknown);
    fs::remove(covered);
}

TEST(Script, FromTheHomeScreenOfAReturningPlayerTheKeysMovePressAndGoBack)
{
    const std::string home = "UIManager/ScreensCanvas/HomeScreenUI/Background/";
    // (A first start shows the first-time flow over the home screen.)
    fs::path script = WriteScript("keys", "wait-screen HomeScreen 20\nwait 1.5\n"
                                          "click UIManager/PopupsCanvas/NewsParentPanel/NewsBox/CloseButton\n"
                                          // The first direction starts at the screen's first button.
                                          "navigate down\nexpect-selected " + home + "HotLapButton\n"
                                          "navigate down\nexpect-selected " + home + "CareerButton\n"
                                          "navigate right 2\nexpect-selected " + home + "ControlsButton\n"
                                          "navigate down\nexpect-selected " + home + "SettingsButton\n"
                                          // Up to the bar's driver button: never onto the backdrop or the
                                          // bar's Back, disabled on the home screen.
                                          "navigate up 4\nexpect-selected UIManager/BarsCanvas/TopBarUI/Bar/PlayerAvatarButton\n"
                                          "expect-disabled UIManager/BarsCanvas/TopBarUI/Bar/BackButton\n"
                                          "select " + home + "GarageButton\nsubmit\nexpect-screen CarSelection\n"
                                          "expect-interactable UIManager/BarsCanvas/TopBarUI/Bar/BackButton\n"
                                          "back\nexpect-screen HomeScreen\n"
                                          // Back on the home screen stays there.
                                          "back\nexpect-screen HomeScreen\n"
                                          "click " + home + "SettingsButton\nexpect-selected " + home + "SettingsButton\n"
                                          "expect-screen AppSettingsScreen\nback\nexpect-screen HomeScreen\n");
    ScriptRun run = RunScript(script);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("all 27 actions held"), std::string::npos) << run.out;
    fs::remove(script);
}

TEST(Script, FromTheHomeScreenPastTheFirstStartAPadDrivesTheMenusAPickerHeldRepeatsAndEscapeAndStartPause)
{
    const std::string home = "UIManager/ScreensCanvas/HomeScreenUI/Background/";
    const std::string laps = "UIManager/ScreensCanvas/RaceSetupUI/Background/LapsPicker/";
    const std::string menu = "UIManager/ScreensCanvas/PauseMenuUI/Background/Panel/";
    // Both bars on the menu screens, neither in the race nor over its pause menu.
    const auto bars = [](const char* expect) {
        return std::string(expect) + " UIManager/BarsCanvas/TopBarUI/Bar\n" + expect + " UIManager/BarsCanvas/BottomBarUI/Bar\n";
    };
    fs::path script = WriteScript("pad", "wait-screen HomeScreen 20\n" + bars("expect-shown") +
                                         // A pad plugged in takes the focus to the screen's first button.
                                         "pad-connect\nexpect-selected " + home + "HotLapButton\n"
                                         "pad dpdown\nexpect-selected " + home + "CareerButton\npad dpup\npad a\n"
                                         "expect-screen RaceSetup\n" + bars("expect-shown") +
                                         // Held for 1.2 s: a step at once, then four more ever faster.
                                         "expect-text " + laps + "OptionSlider/OptionValueText 5\n"
                                         "hold " + laps + "NextOptionButton 1.2\n"
                                         "expect-text " + laps + "OptionSlider/OptionValueText 10\n"
                                         "pad b\nexpect-screen HomeScreen\npad-disconnect\n"
                                         // A failed login's warning: a tap on it goes home.
                                         "show-screen GenericWarning\nexpect-shown UIManager/PopupsCanvas/GenericWarningUI/Background\n"
                                         "click UIManager/PopupsCanvas/GenericWarningUI/Background\nexpect-screen HomeScreen\n"
                                         // A race: Escape pauses it, with Restart; a pad plugged in
                                         // pauses it, its Start resumes and pauses.
                                         "click " + home + "HotLapButton\n"
                                         "click UIManager/ScreensCanvas/RaceSetupUI/Background/StartRaceButton\n"
                                         "wait-screen InGame 20
" + bars("expect-hidden") + "key Escape
expect-screen PauseMenu
" +
                                         bars("expect-hidden") + "expect-shown " + menu + "RestartRaceButton
"
                                         "click " + menu + "ResumeButton
expect-screen InGame
"
                                         "pad-connect
expect-screen PauseMenu
pad start
expect-screen InGame
"
                                         "pad start
expect-screen PauseMenu
"
                                         "click " + menu + "QuitButton
wait-screen RaceSetup 10
" + bars("expect-shown") +
                                         // A button of no pad is refused.
                                         "pad-disconnect\npad start\n");
    ScriptRun run = RunScript(script, DataFolder::PastTheFirstStart);
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find("line 46: no controller is plugged in (pad-connect first)"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("screen: InGame\nscreen: PauseMenu\nscreen: InGame\nscreen: PauseMenu\nscreen: InGame\n"
                           "screen: PauseMenu\nscreen: RaceSetup\n"),
              std::string::npos)
        << run.out;
    fs::remove(script);
}

TEST(Script, AReturningPlayersKeysOpenAndCloseTheHelpAndPauseARaceThatRestartsFromTheMenu)
{
    const std::string help = "UIManager/PopupsCanvas/HelpPopup/Background";
    const std::string menu = "UIManager/ScreensCanvas/PauseMenuUI/Background/Panel/";
    fs::path script = WriteScript("helpkeys", "wait-screen HomeScreen 20\nwait 1.5\n"
                                          "click UIManager/PopupsCanvas/NewsParentPanel/NewsBox/CloseButton\n"
                                          "click UIManager/ScreensCanvas/HomeScreenUI/Background/ControlsButton\n"
                                          "key H\nwait-shown " + help + " 1\n"
                                          "expect-text " + help + "/Panel/TitleText Steering Assist\n"
                                          "key Escape\nwait-hidden " + help + " 1\nexpect-screen ControlsScreen\nback\n"
                                          "click UIManager/ScreensCanvas/HomeScreenUI/Background/SingleRaceButton\n"
                                          "click UIManager/ScreensCanvas/RaceSetupUI/Background/StartRaceButton\n"
                                          "wait-screen InGame 30\nkey P\nexpect-screen PauseMenu\n"
                                          "click " + menu + "RestartRaceButton\nwait-screen InGame 30\n"
                                          "key Escape\nexpect-screen PauseMenu\npad-connect\npad start\nexpect-screen InGame\n"
                                          "exit-race\n");
    ScriptRun run = RunScript(script);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_NE(run.out.find("all 24 actions held"), std::string::npos) << run.out;
    fs::remove(script);
}

TEST(Script, TypesDragsMovesSlidersAndUsesTheOnScreenKeyboardInTheGallery)
{
    fs::path script = WriteScript("gallery", "wait 0.2\n"
                                             "type Gallery/NameField Zoë\nexpect-text Gallery/NameField Zoë\n"
                                             "slider Gallery/Volume 30\nexpect-value Gallery/Volume 30\n"
                                             "drag Gallery/Sensitivity -1000 0\nexpect-value Gallery/Sensitivity 0.1\n"
                                             "expect-disabled Gallery/DeadZone\n"
                                             "click Gallery/KeyboardButton\nexpect-keyboard\n"
                                             "keyboard-type Ávila\nkeyboard-done\nexpect-no-keyboard\n"
                                             "expect-text Gallery/NameField ZoëÁvila\n"
                                             // A refused action names why.
                                             "slider Gallery/DeadZone 3\n");
    ScriptRun run = RunScript(script, DataFolder::Empty, "--gallery");
    EXPECT_EQ(run.exitCode, 1) << run.out;
    EXPECT_NE(run.out.find("line 15: cannot move 'Gallery/DeadZone': it is disabled"), std::string::npos) << run.out;
    fs::remove(script);
}

TEST(Script, WaitsAreFiniteAndBoundedAndAFolderIsNoScript)
{
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"wait inf\n", "line 1: wait needs a number of seconds from 0 to 3600, not 'inf'"},
        {"wait nan\n", "line 1: wait needs a number of seconds from 0 to 3600, not 'nan'"},
        {"wait 1\nwait 7200\n", "line 2: wait needs a number of seconds from 0 to 3600, not '7200'"},
        {"wait-screen HomeScreen inf\n", "line 1: wait-screen waits at most a number of seconds from 0 to 3600, not 'inf'"},
        {"navigate sideways\n", "line 1: navigate goes up, down, left or right, not 'sideways'"},
        {"key Hyperspace\n", "line 1: key needs a key's name (F12, Escape, A, ...), not 'Hyperspace'"},
        {"pad jump\n", "line 1: pad needs a button (a, b, x, y, back, start, dpup, ...), not 'jump'"},
        {"pad-axis leftx 3\n", "line 1: pad-axis needs an axis (leftx, lefty, rightx, righty, lefttrigger, righttrigger) and a value from -1 to 1"},
        {"wait-shown\n", "line 1: wait-shown needs a name"},
    };
    for (const Case& c : cases) {
        fs::path script = WriteScript("bounded", c.text);
        ScriptRun run = RunScript(script);
        EXPECT_EQ(run.exitCode, 2) << c.text;
        EXPECT_NE(run.out.find(c.message), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("screen:"), std::string::npos) << "nothing ran: " << run.out;
        fs::remove(script);
    }
    const fs::path folder = fs::temp_directory_path() / ("zorvex-script-folder-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    ScriptRun run = RunScript(folder);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.out.find("is a folder, not a file of actions"), std::string::npos) << run.out;
    fs::remove_all(folder);
}
