// Whole game processes, as a player starts them: with the embedded backend, and two of them
// against one zorvex-backend.

#include "tests/online/OnlineGameSupport.h"

#include <sys/wait.h>

#include <cstdlib>
#include <regex>
#include <sstream>

namespace {

using testing_support::BackendProcess;

// What is left of a game once its process has ended. Both streams are held as text, so a result
// stays usable after a later run has overwritten the files it came from.
struct GameRun {
    // Stays -1 for a process that did not exit normally, for example one ended by a signal, so it
    // cannot be mistaken for success.
    int exitCode = -1;
    std::string out; // the script's report
    std::string log; // standard error: every log line
};

// Gives each test a temporary folder with the players' data, the scripts and the captured output.
// A test usually creates a player, writes a script, runs the game to its end and then searches the
// result; reusing a player's folder stands for the same player coming back.
class GameProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the six X characters, so it needs a writable string,
        // and folder_ can be set only after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "zorvex-game-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // A data folder of its own for one player; prefs, when given, is its PlayerPrefs.json.
    std::filesystem::path Player(const std::string& name, const std::string& prefs = "")
    {
        // Existing folders are left as they are, so a name used twice leads to the same data. Only
        // preferences given again would replace the file.
        const std::filesystem::path data = folder_ / name;
        std::filesystem::create_directories(data);
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before a game is started on it.
        if (!prefs.empty()) std::ofstream(data / "PlayerPrefs.json") << prefs;
        return data;
    }

    // Returns the path for the --script argument. A second script of the same name in a test
    // replaces the first.
    std::filesystem::path Script(const std::string& name, const std::string& text)
    {
        const std::filesystem::path file = folder_ / name;
        std::ofstream(file) << text;
        return file;
    }

    // Blocks until the game has ended, so two calls never overlap and the second sees all that the
    // first one stored. The shell gets the arguments as they are; callers add quotes where a path
    // needs them.
    GameRun Run(const std::filesystem::path& data, const std::string& arguments)
    {
        // Each run overwrites the same two files, which is why their content is read into the
        // result straight away.
        const std::filesystem::path out = folder_ / "out.txt";
        const std::filesystem::path err = folder_ / "err.txt";
        // The data folder is set as an environment variable for this one command, so the test
        // process keeps its own environment.
        const std::string command = "ZORVEX_DATA_DIR='" + data.string() + "' " + ZORVEX_BINARY + " --headless " + arguments + " >'" +
                                    out.string() + "' 2>'" + err.string() + "'";
        // system returns a wait status and not the exit code. On Linux a game that exits with 1
        // gives 256, from which WEXITSTATUS takes the 1.
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, storagetest::ReadAll(out), storagetest::ReadAll(err)};
    }

    std::filesystem::path folder_;
};

// Gives the new-account flag and the id as one text, such as "True " followed by 16 hexadecimal
// digits, so one comparison covers both. Only the first login in the log counts; without any the
// result is empty.
std::string AccountOf(const std::string& log)
{
    std::smatch match;
    static const std::regex login(R"(Success logging in\. New account: (True|False) ([0-9A-F]{16})\.)");
    return std::regex_search(log, match, login) ? match[1].str() + " " + match[2].str() : std::string();
}

// Three runs on one data folder: the first creates the account, the second has to find it again,
// and the third must not log in at all.
TEST_F(GameProcessTest, AFirstStartLogsInToTheEmbeddedBackendAndTheNextReusesTheAccount)
{
    const std::filesystem::path data = Player("player");
    GameRun first = Run(data, "--frames 2000");
    ASSERT_EQ(first.exitCode, 0) << first.log;
    const std::string account = AccountOf(first.log);
    // Also stops the test when no login was found, since an empty text does not begin with "True
    // ".
    ASSERT_EQ(account.rfind("True ", 0), 0u) << first.log;
    // Each search starts where the last match began, so the lines must appear in this order and
    // not merely somewhere in the log.
    std::size_t at = 0;
    for (const char* line : {"(embedded)", "Logging in with None.", "Sending the device-id login.", "This is a new account!",
                             "Application version is up-to-date", "Player has no name. Setting name to", "Received the multiplayer token.",
                             "Download AI complete. Parsed AI elements: 260."}) {
        at = first.log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << first.log;
    }
    // The embedded backend keeps its data in the player's folder, which lets the second run find
    // the account.
    EXPECT_TRUE(std::filesystem::exists(data / "Backend.sqlite"));

    GameRun second = Run(data, "--frames 2000");
    ASSERT_EQ(second.exitCode, 0);
    // "True " has five characters, so substr(5) leaves the id alone. The second run must report
    // that id with False, meaning the account is not new.
    EXPECT_EQ(AccountOf(second.log), "False " + account.substr(5));
    // The first run logged in with None; the changed method shows that the choice was remembered
    // in the data folder.
    EXPECT_NE(second.log.find("Logging in with Guest."), std::string::npos);

    // Offline, the same data folder plays without any login.
    GameRun offline = Run(data, "--offline --frames 600");
    ASSERT_EQ(offline.exitCode, 0);
    EXPECT_EQ(offline.log.find("Logging in with"), std::string::npos);
}

// The board is expected with 0 rows, which tells a successful read of an empty board from a failed
// one.
TEST_F(GameProcessTest, ABoardReadAfterTheLoginFromTheHomeScreenOfAnEmptyDataFolder)
{
    const std::filesystem::path script = Script("home.script", "wait-screen HomeScreen 20\n"
                                                               "wait-login 20\n"
                                                               "expect-board AMod ZVM 0\n");
    GameRun run = Run(Player("empty"), "--script '" + script.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.log;
    // One action for each of the script's three lines. The count shows that the script ran to its
    // end, which the exit code alone does not say.
    EXPECT_NE(run.out.find("all 3 actions held"), std::string::npos) << run.out;
}

// The script goes from the home screen to the cup menu, on to the cup's map and into the race.
// Texts are checked at every stop, so a failure points to the screen where the data went wrong.
TEST_F(GameProcessTest, TheCareerFromTheHomeScreenOfANewCareerShowsTheCupsAndAMapWhoseStartRacesTheWeekend)
{
    // Ends with a slash so that the names of child objects can be appended. The click on the
    // button itself cuts that slash off again.
    const std::string menu = "UIManager/ScreensCanvas/CareerUI/Background/CareerMenuBg/AModCupButton/";
    const std::string map = "UIManager/ScreensCanvas/CareerUI/Background/CareerMapBg/";
    const std::filesystem::path script =
        Script("career.script", "wait-screen HomeScreen 20\n"
                                "wait-login 20\n"
                                "click UIManager/ScreensCanvas/HomeScreenUI/Background/CareerButton\n"
                                "expect-screen CareerScreen\n"
                                "wait 1\n"
                                "expect-text " + menu + "CupNameText A-Mod Bronze Cup\n"
                                "expect-text " + menu + "PlacementText Season Start\n"
                                "expect-text " + menu + "RacesRemainingText 26 races remaining\n"
                                "click " + menu.substr(0, menu.size() - 1) + "\n"
                                "wait 1\n"
                                "expect-hidden " + map + "LoadingCareerMapDataBg\n"
                                "expect-text " + map + "CareerSeriesProgressInfoBg/CareerSeriesText A-Mod Bronze Cup\n"
                                "expect-text " + map + "NextTrackSectionGo/NextTrackText Cushin' Pushin'\n"
                                "expect-text " + map + "NextTrackSectionGo/TimeTrialLapsText Time Trial: 3 <smallcaps>Laps</smallcaps>\n"
                                "expect-hidden " + map + "RetireButton\n"
                                "click " + map + "StartRaceButton\n"
                                "expect-screen LoadingScreen\n"
                                "wait-scene CushinPushin 15\n"
                                "wait-screen InGame 5\n");
    // A player past the first-time flow (which covers the home screen of a first start) who has
    // seen the news: the career untouched.
    GameRun run = Run(Player("career", R"({"Settings":{"LastSeenNewsId":"7SkinStoreRelease"}})"), "--script '" + script.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.log;
    // The number has to match the lines of the script, so adding or removing a step means changing
    // it here too.
    EXPECT_NE(run.out.find("all 19 actions held"), std::string::npos) << run.out;
    // The weekend's time trial of the cup.
    EXPECT_NE(run.log.find("Loading next career race. Career Track: CushinPushin - Car: AMod - AI Level: Easy - Laps: 3."),
              std::string::npos)
        << run.log;
}

// Plays a full weekend of three races: time trial, second race and main race. After each one the
// script steps through the result pages with the same button. The computer is put at the wheel
// once, before the first start, and the script relies on that for all three. The points won in the
// main race are then followed from its results to the cup's ranking and on to the map.
TEST_F(GameProcessTest, ACareerWeekendFromTheMapScoresTheCupAndReturnsToTheMapWithTheNewStandings)
{
    const std::string map = "UIManager/ScreensCanvas/CareerUI/Background/CareerMapBg/";
    const std::string results = "UIManager/ScreensCanvas/EndOfRaceUI/Background/";
    // Carries its own line break, so it can be placed between the script's literals as a complete
    // line.
    const std::string next = "click " + results + "NextRaceButton\n";
    const std::string rows = results + "ResultsScrollView/Viewport/Content/EndOfRaceResultElement";
    // Builds the path of one cell: row(0, "PointsWonText") ends in
    // "EndOfRaceResultElement0/PointsWonText". Rows count from 0, so the twenty drivers take 0 to
    // 19, and the script expects a row 20 to be hidden.
    const auto row = [&](int k, const std::string& column) { return rows + std::to_string(k) + "/" + column; };
    // The street stock cup has the career's shortest weekend: 3, 7 and 10 laps. Every driver
    // starts the cup on 0, so after its first weekend the points are the race's own.
    const std::filesystem::path script = Script(
        "weekend.script",
        "wait-screen HomeScreen 20\n"
        "wait-login 20\n"
        "click UIManager/ScreensCanvas/HomeScreenUI/Background/CareerButton\n"
        "wait 1\n"
        "click UIManager/ScreensCanvas/CareerUI/Background/CareerMenuBg/StreetStockCupButton\n"
        "wait 1\n"
        "computer-drives\n"
        "click " + map + "StartRaceButton\n"
        "wait-scene CushinPushin 15\n"
        "wait-screen EndOfRace 300\n"
        "wait 4\n"
        "expect-shown " + results + "TimeTrialResultsContentHeader\n"
        "expect-hidden " + results + "RetireButton\n" +
        next + "wait 4\n"
        "expect-text " + results + "Title Final Standings\n" +
        next + "expect-screen LoadingScreen\n"
        "wait-scene CushinPushin 15\n"
        "wait-screen EndOfRace 900\n"
        "wait 4\n" +
        next + "wait 4\n"
        "expect-shown " + results + "MainRaceResultsContentHeader\n" +
        next + "expect-screen LoadingScreen\n"
        "wait-scene CushinPushin 15\n"
        "wait-screen EndOfRace 1800\n"
        "wait 4\n"
        // The main race's order with the cup points held after it and the points it won.
        "expect-shown " + results + "CareerRaceResultsContentHeader\n"
        "expect-text " + row(0, "PointsInPossessionText") + " 20\n"
        "expect-text " + row(0, "PointsWonText") + " +20\n"
        "expect-text " + row(1, "PointsInPossessionText") + " 18\n"
        "expect-text " + row(1, "PointsWonText") + " +18\n"
        "expect-text " + row(19, "PointsWonText") + " +0\n"
        "expect-text " + results + "NextRaceButton/Text Next\n"
        "expect-hidden " + results + "RestartRaceButton\n" +
        // The cup's ranking.
        next + "wait 4\n"
        "expect-shown " + results + "CareerFinalResultsContentHeader\n"
        "expect-text " + row(0, "FinalTotalPointsText") + " 20\n"
        "expect-text " + row(1, "FinalTotalPointsText") + " 18\n"
        "expect-text " + row(19, "FinalTotalPointsText") + " 0\n"
        "expect-hidden " + rows + "20\n"
        "expect-text " + results + "NextRaceButton/Text End Race\n" +
        // Back to the map, one weekend on.
        next + "wait-scene Empty 5\n"
        "expect-screen CareerScreen\n"
        "wait 1\n"
        "expect-text " + map + "CareerRankingsScroll/Viewport/Content/Ranking0/PointsText 20\n"
        "expect-text " + map + "CareerRankingsScroll/Viewport/Content/Ranking1/PointsText 18\n"
        "expect-text " + map + "CareerSeriesProgressInfoBg/RacesRemainingText 25 races remaining\n"
        "expect-shown " + map + "RetireButton\n");
    // The news is marked as seen, so no news box lies over the career button that the script
    // clicks first.
    GameRun run = Run(Player("career", R"({"Settings":{"LastSeenNewsId":"7SkinStoreRelease"}})"), "--script '" + script.string() + "'");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.log;
    // Ten laps belong to the main race. The line proves that the weekend got as far as its third
    // race, with the track and class of the chosen cup.
    EXPECT_NE(run.log.find("Loading next career race. Career Track: CushinPushin - Car: StreetStock - AI Level: Easy - Laps: 10."),
              std::string::npos)
        << run.log;
}

// The games run one after the other, so the number of rows at each finish is known: 1 after the
// first player, 2 after the second. The first player then returns without racing, to read the same
// board again.
TEST_F(GameProcessTest, TwoGamesOnOneBackendEachPushALapAndBothReadTheBoardInOrder)
{
    // Belongs to the test's body, so it is destroyed before TearDown removes the folder with its
    // content.
    BackendProcess server(onlinetest::ContentArguments(folder_ / "content"));
    // From the home screen: hot laps, the computer at the wheel, the board at the finish.
    auto race = [&](int rows) {
        // The parameter is the number of rows the board must have once this player's lap is in.
        // These players have not seen the news, so the script closes its box before it clicks the
        // race button.
        return "wait-screen HomeScreen 20\n"
               "wait-login 20\n"
               "wait 1.5\n"
               "click UIManager/PopupsCanvas/NewsParentPanel/NewsBox/CloseButton\n"
               "click UIManager/ScreensCanvas/HomeScreenUI/Background/HotLapButton\n"
               "computer-drives\n"
               "launch\n"
               "wait-scene CushinPushin 10\n"
               "wait-screen EndOfRace 200\n"
               "wait 2\n"
               "expect-board SuperLateModel CushinPushin " +
               std::to_string(rows) + "\n";
    };
    // The shortest races the race set-up offers: five laps for the first player, six for the second.
    const std::filesystem::path first = Player("first", R"({"Settings":{"HotLapsLapCount":5}})");
    // A folder of its own makes this a second account; in the first player's folder the lap would
    // count for the same player.
    const std::filesystem::path second = Player("second", R"({"Settings":{"HotLapsLapCount":6}})");
    // Ends in a space, ready for the script's path. Both players get the same address, which is
    // what makes them share a board.
    const std::string backend = "--backend " + server.url() + " --script ";

    GameRun one = Run(first, backend + Script("one.script", race(1)).string());
    ASSERT_EQ(one.exitCode, 0) << one.out;
    GameRun two = Run(second, backend + Script("two.script", race(2)).string());
    ASSERT_EQ(two.exitCode, 0) << two.out;
    // Uses the first player's folder again, and so the same account, with a script that only waits
    // for the login and reads.
    GameRun again = Run(first, backend + Script("again.script", "wait-screen HomeScreen 20\nwait-login 20\n"
                                                                "expect-board SuperLateModel CushinPushin 2\n")
                                             .string());
    ASSERT_EQ(again.exitCode, 0) << again.out;

    // Picks the board's lines from the script's report in their printed order, so two reports can
    // be compared row by row.
    auto boardRows = [](const std::string& out) {
        std::vector<std::string> rows;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("board: ", 0) == 0) rows.push_back(line);
        }
        return rows;
    };
    const std::vector<std::string> seenBySecond = boardRows(two.out);
    // Has to hold before the rows are indexed below.
    ASSERT_EQ(seenBySecond.size(), 2u);
    // Whole lines are compared, so both players must see the same order, names and times.
    EXPECT_EQ(boardRows(again.out), seenBySecond);
    EXPECT_NE(seenBySecond[0].find("Position : 0"), std::string::npos);
    EXPECT_NE(seenBySecond[1].find("Position : 1"), std::string::npos);
    // The faster lap heads the board (from a rolling start both players' best laps can be equal).
    const auto lapOf = [](const std::string& row) { return std::stof(row.substr(row.rfind(": ") + 2)); };
    EXPECT_LE(lapOf(seenBySecond[0]), lapOf(seenBySecond[1]));
    // The first player's own report is from before the second one raced, so it still shows a
    // single row.
    EXPECT_EQ(boardRows(one.out).size(), 1u);
}

// Follows the advertising from the backend's choice of network through to a running race. The
// evidence is the order of the log lines.
TEST_F(GameProcessTest, WithTheFirstAdvertisingServiceChosenARaceFromTheMenusStartsItsPeriod)
{
    BackendProcess server(onlinetest::ContentArguments(folder_ / "content"));
    // Set before the game starts, so that its login already receives this choice.
    ASSERT_EQ(server.Admin({"set-title", "AdvertsNetwork_Android", "Bidstack"}), 0);
    // Past the first-time flow (which covers the home screen of a first start), the news seen.
    const std::filesystem::path data = Player("player", R"({"Settings":{"LastSeenNewsId":"7SkinStoreRelease"}})");
    // The key comes from a file in the data folder, separate from the preferences next to it.
    std::ofstream(data / "Services.json") << R"({"BidstackKey":"0f8c2a1e-5b7d-4c3a-9e21-7d6b5a4c3b2a"})";
    // No step closes the news box, because this player's preferences mark the news as seen. The
    // script ends once the race is on screen, which is all the period's start needs.
    const std::filesystem::path script = Script("race.script", "wait-screen HomeScreen 20\n"
                                                               "wait-login 20\n"
                                                               "wait 1.5\n"
                                                               "click UIManager/ScreensCanvas/HomeScreenUI/Background/HotLapButton\n"
                                                               "launch\n"
                                                               "wait-screen InGame 10\n");
    GameRun run = Run(data, "--backend " + server.url() + " --script '" + script.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.out << run.log;
    // The fetch brought material, so the track says it has some, puts the first service's
    // boards up and opens the race's period, which the service then starts.
    std::size_t at = 0;
    // Every search continues from the previous match, so a period opened before the creatives were
    // fetched would fail. The last text stops before the number of creatives placed, leaving that
    // open.
    for (const char* line : {"Bidstack: fetched 1 creatives.", "Setting Ads to: Bidstack. BS has Ads: True",
                             "Bidstack: starting the race's advertising session.", "Bidstack: session started with"}) {
        at = run.log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << run.log;
    }
}

// Two players with different rights: a developer calls the prompt up from the overlay, while a
// returning player gets it by finishing a race and coming home.
TEST_F(GameProcessTest, FromTheHomeScreenTheOverlayTheReviewPromptAndTheComebackNotificationsReachThePlayer)
{
    // Paths shared by both scripts, so the two runs look at the same overlay and the same popup.
    const std::string overlay = "UIManager/DebugCanvas/DebugUI_Blocker";
    const std::string popup = "UIManager/PopupsCanvas/GenericWarningUI/Background";
    const std::string key = "0f8c2a1e-5b7d-4c3a-9e21-7d6b5a4c3b2a";
    // A first start for developers: the overlay's store-rating action shows the prompt as the
    // game's popup, and the game sent to the background schedules the five comebacks.
    const std::filesystem::path empty = Player("developer");
    std::ofstream(empty / "Services.json") << R"({"BidstackKey":")" << key << R"("})";
    // The key is pressed twice, first to open the overlay and then to close it, with a check after
    // each press. Sending the game to the background comes last, so the comebacks it schedules are
    // not cancelled by a return.
    const std::filesystem::path first = Script("developer.script", "wait-screen HomeScreen 20\n"
                                                                   "wait-login 20\n"
                                                                   "key F12\n"
                                                                   "expect-shown " + overlay + "\n"
                                                                   "expect-text " + overlay + "/Panel/Title Developer\n"
                                                                   "click " + overlay + "/Panel/StoreRatingButton\n"
                                                                   "key F12\n"
                                                                   "expect-hidden " + overlay + "\n"
                                                                   "expect-text " + popup + "/Panel/TitleText Enjoying the game?\n"
                                                                   "click " + popup + "\n"
                                                                   "wait 1\n"
                                                                   "background\n");
    GameRun developer = Run(empty, "--developer --script '" + first.string() + "'");
    ASSERT_EQ(developer.exitCode, 0) << developer.out << developer.log;
    // Read after the process has ended, so it shows what really reached the disk.
    const std::string notifications = storagetest::ReadAll(empty / "Notifications.json");
    EXPECT_EQ(nlohmann::json::parse(notifications).at("Scheduled").size(), 5u) << notifications;
    EXPECT_NE(developer.log.find("Bidstack: fetched 1 creatives."), std::string::npos);
    // Even with the developer option on, the advertising key stays out of the log.
    EXPECT_EQ(developer.log.find(key), std::string::npos);

    // A returning player: the overlay opens without its actions; the prompt that a hot-laps
    // race (no wins) makes due waits for the home screen.
    const std::filesystem::path returning = Player("returning", R"({"Settings":{"HotLapsLapCount":5}})");
    // Both waits of 6 s are longer than the 5 s between two checks of the prompt. The first
    // therefore proves that it stays hidden on the results screen, and the second gives it time to
    // appear on the home screen.
    const std::filesystem::path second =
        Script("player.script", "wait-screen HomeScreen 20\n"
                                "wait 2\n"
                                "click UIManager/PopupsCanvas/NewsParentPanel/NewsBox/CloseButton\n"
                                "key F12\n"
                                "expect-shown " + overlay + "\n"
                                "expect-hidden " + overlay + "/Panel/DeletePlayerDataButton\n"
                                "key F12\n"
                                "click UIManager/ScreensCanvas/HomeScreenUI/Background/HotLapButton\n"
                                "computer-drives\n"
                                "launch\n"
                                "wait-screen EndOfRace 200\n"
                                "wait 6\n"
                                "expect-hidden " + popup + "\n"
                                "exit-race\n"
                                "wait-screen RaceSetup 5\n"
                                "back\n"
                                "wait-screen HomeScreen 5\n"
                                "wait 6\n"
                                "expect-text " + popup + "/Panel/TitleText Enjoying the game?\n");
    GameRun player = Run(returning, "--script '" + second.string() + "'");
    ASSERT_EQ(player.exitCode, 0) << player.out << player.log;
    // Hot laps add no win, so the number is still 0, which counts as a multiple of 15 and makes
    // the prompt due.
    EXPECT_NE(player.log.find("Showing review on Android. Wins: 0"), std::string::npos);
}

} // namespace
