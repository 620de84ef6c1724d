// The analytics events as they reach the analytics file.

#include "online/AnalyticsConstants.h"
#include "tests/online/OnlineGameSupport.h"

namespace {

using namespace onlinetest;

// Checks analytics by sending events through the manager and reading back what was written: race
// events from the file, refusals and successes from the game's log. This helper reads the file
// again on each call and parses its last line, one JSON object per line, so it must be called
// right after the event of interest. An empty or absent file makes the parse throw, which fails
// the test.
nlohmann::json LastEvent(const std::filesystem::path& data)
{
    std::ifstream file(data / "Analytics.jsonl");
    std::string line;
    for (std::string next; std::getline(file, next);) line = next;
    return nlohmann::json::parse(line);
}

TEST(Analytics, RaceEventsCarryTheFieldsOfTheirMode)
{
    OnlineSettings settings;
    settings.offline = true; // the analytics file needs no backend
    OnlineGame game("", settings);
    game.RunFrames(3);
    ApplicationManager& application = game.application();
    application.TavroLoader->trackToRace = "ZVM";
    application.TavroLoader->selectedCar = "BMod";
    application.TavroLoader->laps = 7;
    application.TavroLoader->numberOfAiCars = 19;

    struct Case {
        GameConstants::RaceType mode;
        bool quit, completed;
        const char* event;
        // Keys must be listed alphabetically: nlohmann::json keeps object keys sorted, and the
        // comparison below is exact, so a surplus field fails as well as a missing one.
        std::vector<std::string> keys;
    };
    // The two flags choose the event: neither gives the start, completed gives the finish, quit
    // gives the early exit. The mode chooses the fields, so HotLaps has no AI fields where Career
    // does.
    const std::vector<Case> cases = {
        {GameConstants::RaceType::HotLaps, false, false, "OnRaceStarting",
         {"PreferredSkin", "RaceMode", "SelectedCarType", "SelectedLaps", "SelectedTime", "SelectedTrack"}},
        {GameConstants::RaceType::Career, false, false, "OnRaceStarting",
         {"PreferredSkin", "RaceMode", "RaceWeekendPhase", "SelectedAICount", "SelectedAIDifficulty", "SelectedCarType", "SelectedLaps",
          "SelectedTime", "SelectedTrack"}},
        {GameConstants::RaceType::SinglePlayer, false, true, "OnRaceComplete",
         {"RaceWeekendPhase", "SelectedAICount", "SelectedAIDifficulty", "SelectedCameraView", "SelectedCarType", "SelectedControls",
          "SelectedTrack", "SinglePlayerRaceMode"}},
        {GameConstants::RaceType::MultiPlayer, true, false, "OnRaceEarlyQuit",
         {"SelectedCameraView", "SelectedCarType", "SelectedControls", "SelectedTrack"}},
    };
    for (const Case& c : cases) {
        // The mode is set before sending, since the call itself takes only the two flags.
        application.CurrentRaceMode = c.mode;
        AnalyticsManager::Instance()->SendRaceAnalytics(c.quit, c.completed);
        const nlohmann::json event = LastEvent(game.data);
        EXPECT_EQ(event.at("event"), c.event);
        std::vector<std::string> keys;
        for (const auto& [key, value] : event.at("parameters").items()) keys.push_back(key);
        EXPECT_EQ(keys, c.keys) << c.event;
        EXPECT_EQ(event.at("parameters").at("SelectedTrack"), "ZVM");
        EXPECT_EQ(event.at("parameters").at("SelectedCarType"), "BMod");
    }
    // The sent texts differ from the names of their constants. They are pinned letter by letter,
    // so that tidying one up cannot silently rename an event.
    EXPECT_EQ(AnalyticsConstants::LoginSuccess, "LoginSucess");
    EXPECT_EQ(AnalyticsConstants::AccessLeaderboards, "AccessLeaderboard");
    EXPECT_EQ(AnalyticsConstants::MPTimedOutPlayerCount, "MPTimeOutPlayerCount");
}

TEST(Analytics, ARefusedEventIsLoggedAndDropped)
{
    OnlineSettings settings;
    settings.offline = true;
    OnlineGame game("", settings);
    game.RunFrames(3);
    AnalyticsManager::Instance()->SendCustomEvent("");
    EXPECT_TRUE(game.log.Contains("Failed sending event:  - InvalidEvent."));
    // An accepted event after the refused one shows that a refusal does not stop later sending.
    AnalyticsManager::Instance()->SendCustomEvent(AnalyticsConstants::AccessStatistics);
    EXPECT_TRUE(game.log.Contains("Success sending AccessStatistics."));
}

} // namespace
