/*
 * Drives PlayerStatisticsManager through saves, pushes, merges, best times, play time and queries,
 * with its neighbours replaced by lambdas over the fixture's fields. A test sets fields such as
 * mode or loggedIn, calls the manager, and runs world frames where a delayed save must come due.
 * Results are read from the Statistics tree, from the count of completed writes to
 * PlayerStatistics.json, from the maps captured in pushes, and from the log. The lambdas read the
 * fields when called, so a field must be set before the call that depends on it.
 */
#include "foundation/LapTimeEncoding.h"
#include "foundation/PlayerPreferencesManager.h"
#include "foundation/PlayerStatisticsManager.h"
#include "platform/engine/TestWorld.h"
#include "tests/foundation/StoredStateTestSupport.h"

#include <nlohmann/json.hpp>

namespace {

using GameConstants::CarTypes;
using GameConstants::RaceType;
using GameConstants::RaceWeekendPhase;
using GameConstants::Tracks;

// A manager on the virtual clock whose race, login and backend pushes the test sets.
class StatisticsManagerTest : public storedstate::DataFolderFixture {
protected:
    void SetUp() override
    {
        world_.emplace();
        // This points ZORVEX_DATA_DIR at the temporary folder before the components are created,
        // so one that reads the variable while starting gets the test's folder.
        DataFolderFixture::SetUp();
        // The preferences exist before the statistics, as in the boot scene.
        engine::GameObject::Create("Prefs").AddComponent<PlayerPreferencesManager>();
        manager = &engine::GameObject::Create("Stats").AddComponent<PlayerStatisticsManager>();
        // This clock is separate from the world's time: RunFor does not move now, and only a test
        // that changes the field lets play time pass.
        manager->SetClock([this] { return now; });
        manager->SetFileOps(CountingOps());
        PlayerStatisticsManager::Neighbours& links = manager->neighbours;
        links.currentTrack = [this] { return track; };
        links.currentCar = [this] { return car; };
        links.currentRaceMode = [this] { return mode; };
        links.currentRaceWeekendPhase = [this] { return phase; };
        links.isLoggedIn = [this] { return loggedIn; };
        // Success is reported inside the call itself and the failure callback is ignored, so a
        // push that gets this far has succeeded by the time it returns.
        links.updateUserData = [this](const std::map<std::string, std::string>& data, std::function<void()> onSuccess,
                                      std::function<void(const std::string&)>) {
            pushes.push_back(data);
            onSuccess();
        };
        // The first frame runs only after the clock, file operations and neighbours are in place,
        // so work done in it already uses them.
        world_->RunFrame();
    }
    void TearDown() override
    {
        DataFolderFixture::TearDown();
        // Members are destroyed in reverse order, so world_ would outlive the fields declared
        // after it, which the lambdas read. Resetting it here takes the world down while they
        // still exist.
        world_.reset();
    }
    int FileWrites() const { return Writes("PlayerStatistics.json"); }

    std::optional<engine::TestWorld> world_;
    PlayerStatisticsManager* manager = nullptr;
    Tracks track = Tracks::ZVM;
    CarTypes car = CarTypes::BMod;
    RaceType mode = RaceType::SinglePlayer;
    RaceWeekendPhase phase = RaceWeekendPhase::None;
    bool loggedIn = true;
    PlayerStatisticsManager::Clock::time_point now{std::chrono::hours(24 * 365 * 50)};
    std::vector<std::map<std::string, std::string>> pushes;
};

TEST_F(StatisticsManagerTest, FiveRacesFiveSecondsApartWriteFiveTimesAndPushOnlyTheFifth)
{
    // Each 5.2 second run outlasts the five-second save delay, so no two races share a write. The
    // file is written every time, while the push waits for the fifth race.
    for (int race = 1; race <= 5; ++race) {
        manager->AddStatistics(2, 5, false);
        world_->RunFor(5.2f);
        EXPECT_EQ(FileWrites(), race);
        EXPECT_EQ(pushes.size(), race == 5 ? 1u : 0u) << race;
    }
    EXPECT_EQ(manager->BatchingCounter(), PlayerStatisticsManager::DATA_SAVES_TO_WAIT_TILL_PUSH_TO_PLAYFAB);
    // The push is a flat map of strings: the lists travel as JSON text and the numbers as decimal
    // text. The 65 entries are 13 tracks times 5 classes, and the 130 are one per driver.
    const std::map<std::string, std::string>& copy = pushes[0];
    ASSERT_EQ(copy.size(), 4u);
    EXPECT_EQ(copy.at("PlayerStatisticsMinutesPlayed"), "0");
    EXPECT_EQ(nlohmann::json::parse(copy.at("PlayerStatisticsPlayedGames")).size(), 65u);
    EXPECT_EQ(nlohmann::json::parse(copy.at("PlayerStatisticsDriversUsed")).size(), 130u);
}

TEST_F(StatisticsManagerTest, ABurstOfRacesCostsOneWriteFiveSecondsAfterTheLast)
{
    // The calls come at 0, 0.9 and 1.8 seconds. After 4.8 more, 6.6 seconds have passed since the
    // first call but no write has happened, so each call restarts the wait; the next 0.4 seconds
    // carry it past five.
    for (int race = 0; race < 3; ++race) {
        if (race > 0) world_->RunFor(0.9f);
        manager->AddStatistics(1, 3, false);
    }
    world_->RunFor(4.8f);
    EXPECT_EQ(FileWrites(), 0);
    world_->RunFor(0.4f);
    EXPECT_EQ(FileWrites(), 1);
    // Three calls led to one write, yet the counter stands at 2. That agrees with a countdown from
    // 5 per AddStatistics call (5 - 3 = 2), not per write.
    EXPECT_EQ(manager->BatchingCounter(), 2);
    EXPECT_TRUE(pushes.empty());
}

TEST_F(StatisticsManagerTest, AForcedSaveWritesAtOnceAndAPushWithoutLoginTriesAgainLater)
{
    loggedIn = false;
    manager->DeleteBestTimes();
    // No frame has run since the call, so the write happened inside DeleteBestTimes.
    EXPECT_EQ(FileWrites(), 1);
    EXPECT_TRUE(log.Contains("Playfab not logged in"));
    // The refused push leaves the counter at 0 instead of starting a new batch, which is why the
    // single race below is enough to push.
    EXPECT_EQ(manager->BatchingCounter(), 0);
    loggedIn = true;
    manager->AddStatistics(1, 1, false);
    world_->RunFor(5.2f);
    EXPECT_EQ(pushes.size(), 1u);

    // A failed write ends the save all the same, so the next save still runs.
    *failWrites = true;
    manager->SavePlayerStatsChangesForced();
    EXPECT_FALSE(manager->IsSaving());
    *failWrites = false;
    manager->SavePlayerStatsChangesForced();
    // The three are the deletion, the delayed save of the race and this last one. The failed save
    // is not counted, because the count goes up only when a rename succeeds.
    EXPECT_EQ(FileWrites(), 3);
}

TEST_F(StatisticsManagerTest, EachRaceModeCountsItsOwnGamesAndPlacements)
{
    struct Case {
        RaceType mode;
        RaceWeekendPhase phase;
        int position;
        bool didNotFinish;
        int solo, ai, mp, laps, first, other, mpFirst, driverCount;
    };
    // Hot laps count a solo game but no placement, even in position 1. Quitting still counts the
    // game and an "other" placement, but neither laps nor a driver. Of the career phases listed,
    // only the main race counts; position 4 lands in "other".
    const std::vector<Case> cases = {
        {RaceType::HotLaps, RaceWeekendPhase::None, 1, false, 1, 0, 0, 5, 0, 0, 0, 1},
        {RaceType::SinglePlayer, RaceWeekendPhase::None, 1, false, 0, 1, 0, 5, 1, 0, 0, 1},
        {RaceType::SinglePlayer, RaceWeekendPhase::None, 0, true, 0, 1, 0, 0, 0, 1, 0, 0}, // quit from the pause menu
        {RaceType::Career, RaceWeekendPhase::HeatRace, 1, false, 0, 0, 0, 0, 0, 0, 0, 0},
        {RaceType::Career, RaceWeekendPhase::TimeTrial, 1, false, 0, 0, 0, 0, 0, 0, 0, 0},
        {RaceType::Career, RaceWeekendPhase::MainRace, 4, false, 0, 1, 0, 5, 0, 1, 0, 1},
        {RaceType::MultiPlayer, RaceWeekendPhase::None, 1, false, 0, 0, 1, 5, 0, 0, 1, 1},
    };
    for (const Case& c : cases) {
        // Clearing first makes each row's numbers absolute, so the order of the rows does not
        // matter.
        manager->DeleteStatistics();
        mode = c.mode;
        phase = c.phase;
        manager->AddStatistics(c.position, 5, c.didNotFinish);
        const auto& entry = manager->GetDetailsFor(CarTypes::BMod, Tracks::ZVM);
        SCOPED_TRACE(::testing::Message() << zorvex::EnumName(c.mode) << " " << zorvex::EnumName(c.phase) << " " << c.position);
        EXPECT_EQ(entry.SoloGamesPlayed, c.solo);
        EXPECT_EQ(entry.AIGamesPlayed, c.ai);
        EXPECT_EQ(entry.MpGamesPlayed, c.mp);
        EXPECT_EQ(entry.LapsCompleted, c.laps);
        EXPECT_EQ(entry.SinglePlayer.FirstPlacements, c.first);
        EXPECT_EQ(entry.SinglePlayer.OtherPlacements, c.other);
        EXPECT_EQ(entry.MultiPlayer.FirstPlacements, c.mpFirst);
        int driverCount = 0;
        for (const auto& used : manager->Statistics.DriversUsed) driverCount += used.TimesPlayed;
        EXPECT_EQ(driverCount, c.driverCount);
    }
}

TEST_F(StatisticsManagerTest, TheMergeTakesTheLargerCounterByKeyAndKeepsBestTimesAndDriversLocal)
{
    auto& local = manager->Statistics;
    local.PlayedGames[0].AIGamesPlayed = 5;
    local.PlayedGames[0].BestTime = 20.5f;
    local.PlayedGames[1].SoloGamesPlayed = 1;
    local.DriversUsed[3].TimesPlayed = 2;
    local.MinutesPlayed = 40;

    // The server's entries in another order, with one pair missing.
    PlayerStatistics server;
    // After the swap a merge by index would pair the wrong classes. Matching by track and class
    // gives max(5, 3) = 5 AI games for SuperLateModel and max(1, 7) = 7 solo games for AMod.
    std::swap(server.PlayedGames[0], server.PlayedGames[1]);
    server.PlayedGames[1].AIGamesPlayed = 3;  // (CushinPushin, SuperLateModel)
    server.PlayedGames[1].BestTime = 10.0f;
    server.PlayedGames[0].SoloGamesPlayed = 7; // (CushinPushin, AMod)
    server.PlayedGames[0].MultiPlayer.ThirdPlacements = 2;
    // With five classes per track, index 10 is the third track's first class, the ElbowsUp and
    // SuperLateModel pair named in the log line below.
    server.PlayedGames.erase(server.PlayedGames.begin() + 10);
    server.DriversUsed[3].TimesPlayed = 9;
    server.MinutesPlayed = 90;
    server.CurrentPlayerExp = 4;
    const nlohmann::json tree = nlohmann::json::parse(PlayerStatisticsExtension::Serialize(server));
    manager->MergeDataWithJson({{"PlayerStatisticsPlayedGames", tree["PlayedGames"].dump()},
                                {"PlayerStatisticsDriversUsed", tree["DriversUsed"].dump()},
                                {"PlayerStatisticsMinutesPlayed", "90"},
                                {"PlayerStatisticsCurrentXp", "4"}});

    EXPECT_EQ(local.PlayedGames[0].AIGamesPlayed, 5);
    // The local time stays although the server's 10.0 is faster, so best times do not follow the
    // larger-counter rule; nor do the drivers, where 2 stays against 9.
    EXPECT_EQ(local.PlayedGames[0].BestTime, 20.5f);
    EXPECT_EQ(local.PlayedGames[1].SoloGamesPlayed, 7);
    EXPECT_EQ(local.PlayedGames[1].MultiPlayer.ThirdPlacements, 2);
    EXPECT_EQ(local.DriversUsed[3].TimesPlayed, 2);
    EXPECT_EQ(local.MinutesPlayed, 90);
    EXPECT_EQ(local.CurrentPlayerExp, 4);
    EXPECT_TRUE(log.Contains("Server data for ElbowsUp - SuperLateModel was not found."));
    EXPECT_EQ(FileWrites(), 0); // the merged values reach the file with the next save
}

TEST_F(StatisticsManagerTest, BestTimesComeFromTheStoredStatisticsInSinglePrecision)
{
    // The expected number equals 2147483647 - 151230000, the largest 32-bit int less 15.123 times
    // ten million.
    EXPECT_EQ(LapTimeEncoding::ConvertTimeToInt(15.123f), 1996253647);
    EXPECT_EQ(LapTimeEncoding::ConvertTimeToFloat(1996253647), 15.123f);
    manager->UpdateAllLocalBestTimes({{"ZVM_BMod", LapTimeEncoding::ConvertTimeToInt(61.234f)}});
    // Floats near 61 lie about 3.8e-6 apart, so the tolerance allows a rounding of two steps.
    EXPECT_NEAR(manager->GetDetailsFor(CarTypes::BMod, Tracks::ZVM).BestTime, 61.234f, 1e-5f);
    EXPECT_EQ(manager->GetDetailsFor(CarTypes::AMod, Tracks::ZVM).BestTime, 0.0f);
    EXPECT_EQ(FileWrites(), 1);

    // An encoded 0 clears the time to 0.0 and is not decoded as a lap.
    manager->UpdateLocalBestTime(Tracks::ZVM, CarTypes::BMod, 0);
    EXPECT_EQ(manager->GetDetailsFor(CarTypes::BMod, Tracks::ZVM).BestTime, 0.0f);
    for (float lap : {0.0f, -1.0f, 214.7f, 300.0f}) EXPECT_FALSE(LapTimeEncoding::IsStorableLap(lap)) << lap;
    EXPECT_TRUE(LapTimeEncoding::IsStorableLap(214.6f));
}

TEST_F(StatisticsManagerTest, MinutesPlayedRoundHalvesToEvenAndAreSavedAtPause)
{
    struct Case {
        float seconds;
        int minutes;
    };
    // 29.5 and 30.5 minutes both give 30, where rounding halves up would give 31 for the second;
    // 1.5 gives 2.
    for (const Case& c : {Case{29 * 60 + 30, 30}, Case{30 * 60 + 30, 30}, Case{20, 0}, Case{90, 2}}) {
        manager->Statistics.MinutesPlayed = 0;
        // Resuming starts the measured span and pausing ends it, so the order of these two calls
        // around the clock change matters.
        manager->OnApplicationPause(false);
        now += std::chrono::milliseconds(static_cast<int>(c.seconds * 1000));
        manager->OnApplicationPause(true);
        EXPECT_EQ(manager->Statistics.MinutesPlayed, c.minutes) << c.seconds;
    }
    // One write per case, made at the pause without running a frame, even for the 20 seconds that
    // round to 0 minutes.
    EXPECT_EQ(FileWrites(), 4);
}

TEST_F(StatisticsManagerTest, QueriesOnPlacementsAndTheMostPlayed)
{
    EXPECT_EQ(manager->GetMostPlayedTrack(), Tracks::Floodplains);
    EXPECT_EQ(manager->GetMostPlayedCarType(), CarTypes::SuperLateModel);
    auto& chunk = manager->GetDetailsFor(CarTypes::AMod, Tracks::TheClip).SinglePlayer;
    chunk.FirstPlacements = 2;
    chunk.SecondPlacements = 1;
    chunk.OtherPlacements = 1;
    // Of four placements, the two firsts give 0.5 in w and the missing thirds give 0 in y; second
    // and other are 0.25 each.
    const engine::Vector4 share = manager->GetTotalRacePlacements(true, false, true);
    EXPECT_EQ(share.x, 0.25f);
    EXPECT_EQ(share.y, 0.0f);
    EXPECT_EQ(share.z, 0.25f);
    EXPECT_EQ(share.w, 0.5f);
    manager->GetDetailsFor(CarTypes::AMod, Tracks::TheClip).MpGamesPlayed = 4;
    manager->GetDetailsFor(CarTypes::BMod, Tracks::ZVM).AIGamesPlayed = 3;
    // The class query counts multiplayer games (4 against 3), while the track query must leave
    // them out for ZVM's 3 to win.
    EXPECT_EQ(manager->GetMostPlayedCarType(), CarTypes::AMod);
    EXPECT_EQ(manager->GetMostPlayedTrack(), Tracks::ZVM);
    // The false before AMod and the one before ZVM switch those filters off, so the sum is 4 + 3
    // over all pairs.
    EXPECT_EQ(manager->GetRacesComplete(false, true, true, false, CarTypes::AMod, false, Tracks::ZVM), 7);
}

} // namespace
