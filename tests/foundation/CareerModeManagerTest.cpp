/*
 * Plays a career of five cups, one per car type, from the login merge through scored weekends to
 * the saves, against a backend held in memory. The fixture connects its own fields to the
 * manager's callbacks, so a test changes the selected cup, the connection or the backend's
 * behaviour by setting a field. Tests usually load fresh cups, set a finishing order, score
 * weekends and run the virtual clock where a save has to wait or retry. They then compare the cup
 * in memory with the text the backend stored, and the list of written keys shows which cups were
 * sent and in what order.
 */
#include "foundation/CareerConstants.h"
#include "foundation/CareerModeManager.h"
#include "foundation/DriverRoster.h"
#include "foundation/PlayerPreferencesManager.h"
#include "platform/engine/TestWorld.h"
#include "tests/foundation/StoredStateTestSupport.h"

#include <nlohmann/json.hpp>

namespace {

using GameConstants::AIDifficulty;
using GameConstants::CareerDifficultyLevel;
using GameConstants::CarTypes;
using GameConstants::DayNight;
using GameConstants::SkinState;
using GameConstants::Tracks;
using Status = CareerModeManager::CareerStatus;

// The career with its preferences on the virtual clock; the test plays the selected cup, the
// connection, the login, the race order, analytics and a backend of per-player data.
class CareerTest : public storedstate::DataFolderFixture {
protected:
    void SetUp() override
    {
        // The world has to exist before the game objects below are created in it; TearDown takes
        // things down in the reverse order.
        world_.emplace();
        DataFolderFixture::SetUp();
        prefs = &engine::GameObject::Create("Prefs").AddComponent<PlayerPreferencesManager>();
        prefs->Prefs.Cars.SetCustomSkinProgressionData();
        career = &engine::GameObject::Create("Career").AddComponent<CareerModeManager>();
        // The callbacks capture the fixture and read its fields when called, not now, so a test
        // may change a field at any later point without connecting anything again.
        CareerModeManager::Neighbours& links = career->neighbours;
        links.selectedCup = [this] { return cup; };
        links.hasInternet = [this] { return online; };
        links.isLoggedIn = [this] { return loggedIn; };
        links.isInFTUE = [this] { return inFtue; };
        // An unknown key comes back unchanged, so a missing term shows up in the compared text.
        // The transparent comparison lets the map be searched with a string_view.
        links.translate = [](std::string_view key) {
            const std::map<std::string, std::string, std::less<>> terms = {
                {"CareerRacesRemainingKey", "{0} {1} remaining"}, {"RaceKey", "race"}, {"RacesKey", "races"},
                {"AModHardCupNameKey", "A-Mod Gold Cup"}, {"AModInsaneCupNameKey", "A-Mod Platinum Cup"}, {"", ""}};
            const auto found = terms.find(key);
            return found == terms.end() ? std::string(key) : found->second;
        };
        // Places arrive counted from 0: 1 becomes "place 2".
        links.formatPlacement = [](int place) { return "place " + std::to_string(place + 1); };
        links.raceStandings = [this] { return finishers; };
        // Name and parameters are joined into one string, such as CompletedACareerRace{"Easy":0},
        // so a single comparison covers both.
        links.sendCustomEvent = [this](const std::string& name, const nlohmann::json& parameters) {
            events.push_back(name + parameters.dump());
        };
        // Answers in one of three ways: an immediate error, a request parked until Answer, or a
        // write with immediate success. The error is checked first, so failWrites wins when both
        // switches are set.
        links.updateUserData = [this](const std::map<std::string, std::string>& data, std::function<void()> onSuccess,
                                      std::function<void(const std::string&)> onError) {
            if (failWrites) return onError("InternalServerError (1000): The backend failed.");
            if (holdWrites) return held.push_back({data, std::move(onSuccess)});
            // Stored before success is reported, so whatever the callback starts already finds the
            // new text in the backend.
            Write(data);
            onSuccess();
        };
    }
    void TearDown() override
    {
        DataFolderFixture::TearDown();
        world_.reset();
    }

    // A first login of a player with nothing stored: five fresh cups.
    CareerCupData& Loaded()
    {
        career->ParseCareerPlayerData({});
        world_->RunFrame();
        // Forgets the writes of the five new cups, so a test sees only those it causes itself.
        written.clear();
        return *career->CurrentCareerCupDataInstance();
    }
    // Reads back through the real deserializer. at() throws if the key was never written, which
    // fails the test.
    CareerCupData Stored(const std::string& key) const { return *CareerCupDataExtension::DeserializeFromJson(backend.at(key)); }
    // The race order with the player at place (1-based) among the AMod cup's drivers.
    void PlayerFinishes(int place)
    {
        // Builds the order afresh from the 19 drivers of the selected cup, so place must lie
        // between 1 and 20. Place 12 inserts the player at index 11, behind eleven drivers.
        finishers.clear();
        for (const std::string& driver : career->GetDriverRefsForCurrentSeries()) finishers.push_back({driver, false});
        finishers.insert(finishers.begin() + (place - 1), {playerName, true});
    }
    // Weekends scored with the player at place.
    void RunWeekends(int count, int place)
    {
        PlayerFinishes(place);
        // The same finishing order is scored each time, so points grow evenly: 26 wins give 26 *
        // 20 = 520.
        for (int weekend = 0; weekend < count; ++weekend) career->UpdateResultsForRace();
        world_->RunFrame();
    }
    void Write(const std::map<std::string, std::string>& data)
    {
        for (const auto& [key, text] : data) {
            backend[key] = text;
            written.push_back(key);
        }
    }
    // The backend takes the held request.
    void Answer(std::size_t index)
    {
        // Stores the text as it was when the request was sent, however much the cup has changed
        // since. The request stays in the list, so the indexes of the others do not shift.
        Write(held.at(index).data);
        held.at(index).onSuccess();
    }
    SkinState Skin(CarTypes car, int position) const { return prefs->GetProgressionDataForCustomSkin(position, car); }

    // Optional, so that the world begins in SetUp and ends in TearDown rather than with the
    // fixture object.
    std::optional<engine::TestWorld> world_;
    PlayerPreferencesManager* prefs = nullptr;
    CareerModeManager* career = nullptr;
    // The cup the manager takes as selected; Loaded returns the data of this one.
    CarTypes cup = CarTypes::AMod;
    bool online = true;
    bool loggedIn = true;
    bool inFtue = false;
    bool failWrites = false;
    bool holdWrites = false; // requests wait in held for Answer
    // Keeps the data of each save as sent, so a test can look at the copy a save carried before
    // letting it through.
    struct Request {
        std::map<std::string, std::string> data;
        std::function<void()> onSuccess;
    };
    std::vector<Request> held;
    std::string playerName = "Racer One";
    std::vector<CareerModeManager::Finisher> finishers;
    std::vector<std::string> events;
    std::map<std::string, std::string> backend;
    // Keys in the order they were stored, repeats included. A held request appears only once it
    // has been answered, and a failed one not at all.
    std::vector<std::string> written;
};

TEST_F(CareerTest, AnEmptyBackendIsWrittenFiveDefaultCupsOneKeyEach)
{
    // Before the first login there are no cups, and racing has to be refused until all of them are
    // there.
    EXPECT_FALSE(career->AllCupsLoaded());
    EXPECT_FALSE(career->CanRaceCareer());
    career->ParseCareerPlayerData({});
    world_->RunFrame();

    EXPECT_EQ(written, (std::vector<std::string>{"StreetStockCupDataKey", "AModCupDataKey", "BModCupDataKey", "CrateLateCupDataKey",
                                                 "SuperLateCupDataKey"}));
    EXPECT_TRUE(career->CanRaceCareer());
    EXPECT_FALSE(career->IsSaving());
    const std::string& text = backend.at("AModCupDataKey");
    // Compares raw text because players' stored data has this shape: the order of the fields and
    // of the drivers is part of it. The player comes first, ahead of the roster.
    EXPECT_TRUE(text.starts_with(R"({"RaceIndex":0,"NumberOfTimesCompleted":0,"ShouldOverwriteFromServer":false,)"
                                 R"x("HasMigratedDataFromServer":false,"CareerCupDriversAndScore":{"(Player)":0,"Zorvex A-Mod":0,)x"))
        << text;
    EXPECT_TRUE(text.ends_with(R"(},"DifficultyLevel":"Easy"})")) << text;
    for (const auto& [key, stored] : backend) {
        const CareerCupData read = Stored(key);
        // Nineteen roster drivers and the player.
        EXPECT_EQ(read.CareerCupDriversAndScore.size(), 20u) << key;
        EXPECT_EQ(read.CareerCupDriversAndScore.begin()->first, "(Player)") << key;
        EXPECT_EQ(read.DifficultyLevel, CareerDifficultyLevel::Easy) << key;
    }
}

TEST_F(CareerTest, ALoginMergeTakesTheStoredCupsMovesARenamedDriverAndGrantsThePassedLevelsSkins)
{
    CareerCupData renamed;
    renamed.InitCup(CarTypes::BMod, CareerDifficultyLevel::Hard);
    renamed.RaceIndex = 7;
    // A cup stored before a driver's name was corrected.
    std::vector<std::pair<std::string, int>> entries(renamed.CareerCupDriversAndScore.begin(), renamed.CareerCupDriversAndScore.end());
    renamed.CareerCupDriversAndScore.clear();
    // Refills the cup under the old name, since a map key cannot be edited in place. Each entry
    // gets 33 points, so points carried over can be told from the 0 of a fresh entry.
    for (auto [name, points] : entries) renamed.CareerCupDriversAndScore[name == "Keith Larkspurr" ? "Keith Larkspur" : name] = 33;
    CareerCupData clean;
    clean.InitCup(CarTypes::AMod, CareerDifficultyLevel::Medium);
    clean.RaceIndex = 4;
    const std::map<std::string, std::string> data = {{"BModCupDataKey", CareerCupDataExtension::SerializeToJson(renamed)},
                                                     {"AModCupDataKey", CareerCupDataExtension::SerializeToJson(clean)}};

    career->ParseCareerPlayerData(data);
    world_->RunFrame();

    const CareerCupData& bmod = *career->CareerData_BMod;
    EXPECT_EQ(bmod.RaceIndex, 7);
    EXPECT_EQ(bmod.DifficultyLevel, CareerDifficultyLevel::Hard);
    EXPECT_EQ(bmod.CareerCupDriversAndScore.count("Keith Larkspur"), 0u);
    // The old entry is removed and the new name added, which puts it last. Its points move along
    // and the cup still has 20 entries.
    EXPECT_EQ(std::prev(bmod.CareerCupDriversAndScore.end())->first, "Keith Larkspurr");
    EXPECT_EQ(bmod.CareerCupDriversAndScore.at("Keith Larkspurr"), 33);
    EXPECT_EQ(bmod.CareerCupDriversAndScore.size(), 20u);
    EXPECT_TRUE(log.Contains("CareerMerge: Found old driver: Keith Larkspur which was replaced with: Keith Larkspurr."));
    // The corrected cup and the three missing ones are written; the clean one is not.
    EXPECT_EQ(written, (std::vector<std::string>{"StreetStockCupDataKey", "BModCupDataKey", "CrateLateCupDataKey",
                                                 "SuperLateCupDataKey"}));
    // The correction has to reach the backend too, or the next login would find the old name
    // again.
    EXPECT_EQ(Stored("BModCupDataKey").CareerCupDriversAndScore.at("Keith Larkspurr"), 33);
    EXPECT_EQ(career->CareerData_AMod->RaceIndex, 4);
    // Hard re-grants Easy and Medium (table positions 8 to 11); Medium re-grants Easy.
    for (int position : {8, 9, 10, 11}) EXPECT_EQ(Skin(CarTypes::BMod, position), SkinState::New) << position;
    // Hard is the level still being played, so its own two skins stay locked.
    for (int position : {12, 13}) EXPECT_EQ(Skin(CarTypes::BMod, position), SkinState::Locked) << position;
    EXPECT_EQ(Skin(CarTypes::AMod, 8), SkinState::New);
    EXPECT_EQ(Skin(CarTypes::AMod, 10), SkinState::Locked);
}

TEST_F(CareerTest, TheMainRaceScoresByPlaceAndThePlayersCarScoresAsThePlayerWhateverItsName)
{
    Loaded();
    PlayerFinishes(1);
    // The player shares a roster driver's name; another car has no roster record at all.
    finishers[0].driverName = "Nathan_Crowbeck";
    // With 19 drivers and the player this makes 21 cars, one more than the places that score.
    finishers.push_back({"Zorvex", false});
    const std::vector<std::string> drivers = career->GetDriverRefsForCurrentSeries();
    ASSERT_EQ(drivers.size(), 19u);
    EXPECT_EQ(drivers.front(), "Zorvex_AMod");

    career->UpdateResultsForRace();
    world_->RunFrame();

    const CareerCupData& scored = *career->CareerData_AMod;
    EXPECT_EQ(scored.CareerCupDriversAndScore.at("(Player)"), 20);
    // Index 0 is the player and index 20 the car without a roster record, so the loop covers 1 to
    // 19. Scores are kept under the real name, hence the lookup from the reference name.
    for (std::size_t k = 1; k < 20; ++k) {
        const std::string name = GameConstants::GetDriverData(std::string_view(finishers[k].driverName))->RealName;
        EXPECT_EQ(scored.CareerCupDriversAndScore.at(name), GameConstants::CAREER_POINTS_FOR_POSITION[k]) << name;
    }
    // The namesake gets the points of his own place, neither replaced by the player's 20 nor added
    // to them.
    EXPECT_EQ(scored.CareerCupDriversAndScore.at("Nathan Crowbeck"), 17);
    // The twenty-first car scores nothing, under its own name.
    EXPECT_EQ(scored.CareerCupDriversAndScore.at("Zorvex"), 0);
    EXPECT_EQ(scored.RaceIndex, 1);
    EXPECT_EQ(career->CurrentCareerStatus, Status::InRaces);
    // The event carries the index of the weekend just raced, 0, although the cup has already moved
    // on to 1.
    EXPECT_EQ(events, (std::vector<std::string>{R"(CompletedACareerRace{"Easy":0})"}));
    EXPECT_EQ(written, (std::vector<std::string>{"AModCupDataKey"}));
    EXPECT_EQ(Stored("AModCupDataKey").CareerCupDriversAndScore.at("(Player)"), 20);
}

TEST_F(CareerTest, TheLastWeekendWinsFailsOrCompletesTheSeries)
{
    struct Case {
        CareerDifficultyLevel level;
        int place;        // the player's place in every weekend
        Status status;
        // A won series starts over at 0 on the next level; a failed series or a finished career
        // stays at 26, past the last weekend.
        int raceIndex;
        CareerDifficultyLevel levelAfter;
        int unlocked;     // the table position of the first skin the series unlocks; -1: none
        std::string event;
    };
    // Place 12 in every weekend leaves the same driver winning each of them, so the player cannot
    // lead at the end.
    const std::vector<Case> cases = {
        {CareerDifficultyLevel::Easy, 1, Status::CompletedSeries, 0, CareerDifficultyLevel::Medium, 8, R"(CompletedCareerSeries{"AModEasy":0})"},
        {CareerDifficultyLevel::Insane, 1, Status::CompletedSeries, 0, CareerDifficultyLevel::Completed, 14,
         R"(CompletedCareerSeries{"AModInsane":0})"},
        {CareerDifficultyLevel::Completed, 1, Status::CompletedFullCareer, 26, CareerDifficultyLevel::Completed, -1,
         "CompletedFullCareerMode{}"},
        {CareerDifficultyLevel::Easy, 12, Status::FailedSeries, 26, CareerDifficultyLevel::Easy, -1, R"(FailedCareerSeries{"AModEasy":26})"},
    };
    for (const Case& c : cases) {
        CareerCupData& amod = Loaded();
        // Puts the cup straight on the level under test; reaching Insane by play would take three
        // more series.
        amod.InitCup(CarTypes::AMod, c.level);
        // Skins unlocked by the case before would otherwise still be New; emptying the list and
        // filling it again locks them.
        prefs->Prefs.Cars.AModCustomSkinsProgression.clear();
        prefs->Prefs.Cars.SetCustomSkinProgressionData();
        events.clear();
        RunWeekends(26, c.place);

        EXPECT_EQ(career->CurrentCareerStatus, c.status) << c.event;
        EXPECT_EQ(amod.RaceIndex, c.raceIndex) << c.event;
        EXPECT_EQ(amod.DifficultyLevel, c.levelAfter) << c.event;
        EXPECT_EQ(events.back(), c.event);
        // Positions 8 to 15 hold two skins per level: Easy unlocks 8 and 9, Insane 14 and 15.
        // Checking the whole range also catches skins unlocked for the wrong level.
        for (int position = 8; position <= 15; ++position) {
            const bool unlocked = c.unlocked >= 0 && (position == c.unlocked || position == c.unlocked + 1);
            EXPECT_EQ(Skin(CarTypes::AMod, position), unlocked ? SkinState::New : SkinState::Locked) << c.event << " " << position;
        }
        EXPECT_EQ(Stored("AModCupDataKey").RaceIndex, c.raceIndex) << c.event;
        // The results screen starts the next series only after a won one.
        const int playerPoints = amod.CareerCupDriversAndScore.at("(Player)");
        career->InitNextCupSeries();
        EXPECT_EQ(amod.CareerCupDriversAndScore.at("(Player)"), c.status == Status::CompletedSeries ? 0 : playerPoints) << c.event;
    }
}

TEST_F(CareerTest, APlayerLevelOnPointsWithADriverRanksFirstAndWinsTheSeries)
{
    CareerCupData& amod = Loaded();
    // Index 25 is the last of the 26 weekends, so the next scored race decides the series.
    amod.RaceIndex = 25;
    amod.CareerCupDriversAndScore["Nathan Crowbeck"] = 300;
    amod.CareerCupDriversAndScore["(Player)"] = 300;
    // Ranks count from 0, so 0 is first place. The tied driver follows directly behind.
    EXPECT_EQ(CareerModeManager::GetMyRankingPosition(amod), 0);
    EXPECT_EQ(amod.SortedStandings()[1].first, "Nathan Crowbeck");

    finishers.clear(); // a weekend that scores nobody
    career->UpdateResultsForRace();
    // Both are still on 300 points, so only the rule for ties can have decided the win.
    EXPECT_EQ(career->CurrentCareerStatus, Status::CompletedSeries);
}

// Despite its name, the method returns true when the cup is out of reach. At index 23 three
// weekends remain, worth 3 * 20 = 60 points: a gap of 61 is too much, while 60 can still be
// levelled, and level points rank the player first.
TEST_F(CareerTest, TheCupCanNoLongerBeWonOnceTheLeadExceedsTwentyPointsAWeekendLeft)
{
    struct Case {
        int raceIndex;
        int leaderPoints;
        int playerPoints;
        bool impossible;
    };
    // At index 25 one weekend is left, so 21 points behind is too many. At index 0 the limit is 26
    // * 20 = 520, just under the 521 tested. In the last case the player leads and nothing is
    // lost.
    const std::vector<Case> cases = {
        {23, 161, 100, true}, {23, 160, 100, false}, {25, 121, 100, true}, {0, 521, 0, true}, {23, 90, 100, false},
    };
    CareerCupData& amod = Loaded();
    for (const Case& c : cases) {
        amod.RaceIndex = c.raceIndex;
        // The other drivers stay on 0, so this one leads in each case where the player does not.
        amod.CareerCupDriversAndScore["Tyler Fennimoor"] = c.leaderPoints;
        amod.CareerCupDriversAndScore["(Player)"] = c.playerPoints;
        EXPECT_EQ(amod.CheckPossiblityToWinCup(), c.impossible) << c.raceIndex << " " << c.leaderPoints;
    }
    EXPECT_TRUE(log.Contains("Ignore player is in the lead by 100 points"));
}

TEST_F(CareerTest, TheSeriesVisitsTheTracksTwiceAndDownUnderSpeedwayIsRacedAtNight)
{
    CareerCupData& amod = Loaded();
    // Thirteen tracks raced twice: index 13 is the first track again, and 25 the last, since 25 -
    // 13 = 12. Index 26, after the final weekend, stays on the last track instead of wrapping
    // round to the first.
    const std::vector<std::pair<int, Tracks>> tracks = {{0, Tracks::CushinPushin}, {12, Tracks::DownUnderSpeedway},
                                                        {13, Tracks::CushinPushin}, {25, Tracks::DownUnderSpeedway},
                                                        {26, Tracks::DownUnderSpeedway}};
    for (const auto& [index, track] : tracks) {
        amod.RaceIndex = index;
        EXPECT_EQ(career->GetCurrentRaceTrack(), track) << index;
    }
    EXPECT_EQ(CareerModeManager::GetCareerStageIndex(Tracks::DownUnderSpeedway), 12);

    // From index 10 the three weekends lead to 11, 12 and 13, so the race at night falls in the
    // middle and the step after it is covered as well.
    amod.RaceIndex = 10;
    career->LastTimeOfDay = DayNight::Day;
    PlayerFinishes(3);
    std::vector<DayNight> times;
    for (int weekend = 0; weekend < 3; ++weekend) {
        career->UpdateResultsForRace();
        // Read after scoring, when the value already belongs to the coming race and not to the one
        // just run.
        times.push_back(career->LastTimeOfDay);
    }
    // After weekend 11 the next is on DownUnderSpeedway: Night, whatever the cycle said; the
    // cycle goes on from there.
    EXPECT_EQ(times, (std::vector<DayNight>{DayNight::SunSet, DayNight::Night, DayNight::Day}));
}

TEST_F(CareerTest, TheCupTexts)
{
    CareerCupData& amod = Loaded();
    // The number is 26 minus the index. Index 24 leaves two and takes the plural word, index 25
    // leaves one and takes the singular.
    const std::vector<std::pair<int, std::string>> remaining = {
        {0, "26 races remaining"}, {24, "2 races remaining"}, {25, "1 race remaining"}, {26, "No races remaining"}};
    for (const auto& [index, text] : remaining) {
        amod.RaceIndex = index;
        EXPECT_EQ(career->GetRacesRemainingLocalisedText(CarTypes::AMod), text);
    }
    amod.RaceIndex = 0;
    // Before the first race everyone is level on 0, so a text stands in place of a rank.
    EXPECT_EQ(career->GetPlayerRankingLocalisedText(CarTypes::AMod), "Season Start");
    amod.RaceIndex = 3;
    amod.CareerCupDriversAndScore["Zorvex A-Mod"] = 5;
    // One driver on 5 points is ahead of the player's 0, which makes rank 1 counted from 0 and is
    // shown as place 2.
    EXPECT_EQ(career->GetPlayerRankingLocalisedText(CarTypes::AMod), "place 2");
    EXPECT_EQ(career->GetCareerCupSeriesNameForCarType(CarTypes::AMod, CareerDifficultyLevel::Hard), "A-Mod Gold Cup");
    // Completed has no cup of its own and shows the name of Insane, the last level; None gives an
    // empty name.
    EXPECT_EQ(career->GetCareerCupSeriesNameForCarType(CarTypes::AMod, CareerDifficultyLevel::Completed), "A-Mod Platinum Cup");
    EXPECT_EQ(career->GetCareerCupSeriesNameForCarType(CarTypes::AMod, CareerDifficultyLevel::None), "");
    // 9 names no car type; the lookup falls back to the StreetStock key.
    EXPECT_EQ(CareerModeManager::GetCurrentCareerCupDataKey(static_cast<CarTypes>(9)), "StreetStockCupDataKey");
}

TEST_F(CareerTest, AFailedSaveIsSentAgainOnceTheBackendTakesItAndNotDropped)
{
    Loaded();
    failWrites = true;
    PlayerFinishes(2);
    // The backend refuses at once, inside this call, so the log line is there without a frame
    // having run.
    career->UpdateResultsForRace();
    EXPECT_TRUE(log.Contains("Failed to saved career data. InternalServerError (1000): The backend failed."));
    // The career screen's menu is usable again meanwhile.
    EXPECT_FALSE(career->IsSaving());
    // A failed save no longer counts as saving, yet the change stays marked as unsaved. This mark
    // is what keeps it from being lost.
    EXPECT_TRUE(career->HasUnsavedChange(CarTypes::AMod));
    EXPECT_EQ(Stored("AModCupDataKey").RaceIndex, 0);

    failWrites = false;
    // Slightly more than one delay, so that the retry has certainly come due.
    world_->RunFor(CareerModeManager::SAVE_RETRY_DELAY + 0.1f);
    EXPECT_EQ(Stored("AModCupDataKey").RaceIndex, 1);
    EXPECT_FALSE(career->HasUnsavedChange(CarTypes::AMod));
    written.clear();
    // Three more delays without a write show that the retries end once a save has succeeded.
    world_->RunFor(3 * CareerModeManager::SAVE_RETRY_DELAY);
    EXPECT_TRUE(written.empty());
}

TEST_F(CareerTest, ACupsSaveWaitsForTheOneOnItsWaySoThatAnOlderCopyNeverArrivesLast)
{
    Loaded();
    holdWrites = true;
    PlayerFinishes(1);
    // The first save leaves at once and is held by the backend, so the second weekend's save has
    // to wait behind it.
    career->UpdateResultsForRace();
    career->UpdateResultsForRace();
    career->ResetCareerModeData(); // the other cups' saves are not held up
    world_->RunFor(0.5f);
    // One save for AMod and one for each of the other four cups. The second weekend and the reset
    // have not added another for AMod.
    ASSERT_EQ(held.size(), 5u);
    EXPECT_EQ(CareerCupDataExtension::DeserializeFromJson(held[0].data.at("AModCupDataKey"))->RaceIndex, 1);

    Answer(0);
    world_->RunFor(0.1f);
    // A single further save stands for both changes that were waiting, the second weekend and the
    // reset.
    ASSERT_EQ(held.size(), 6u);
    // The cup as it stands, not as it stood when its save began.
    EXPECT_EQ(CareerCupDataExtension::DeserializeFromJson(held[5].data.at("AModCupDataKey"))->RaceIndex, 0);
    // The size is read again on each pass, so a request added by an answer would be answered too.
    for (std::size_t k = 1; k < held.size(); ++k) Answer(k);
    world_->RunFrame();
    EXPECT_EQ(Stored("AModCupDataKey").RaceIndex, 0);
    EXPECT_FALSE(career->IsSaving());
}

TEST_F(CareerTest, ALoginMergeNeverOverwritesAChangeMadeOfflineAndTheSaveSendsTheCupAsItIsWhenBack)
{
    Loaded();
    // Taken while the backend holds the fresh cups, so it is older than the two weekends raced
    // below.
    const std::map<std::string, std::string> backendCopy = backend;
    online = false;
    PlayerFinishes(1);
    career->UpdateResultsForRace();
    world_->RunFor(2.0f);
    career->UpdateResultsForRace();
    // Without a connection the save stays open instead of failing, and nothing reaches the
    // backend.
    EXPECT_TRUE(career->IsSaving());
    EXPECT_TRUE(written.empty());

    // The next login reads the backend's older copy.
    online = true;
    career->ParseCareerPlayerData(backendCopy);
    // The unsaved cup keeps its two weekends; a cup without a pending change takes the backend's
    // copy.
    EXPECT_EQ(career->CareerData_AMod->RaceIndex, 2);
    EXPECT_EQ(career->CareerData_BMod->RaceIndex, 0);
    world_->RunFor(0.5f);
    // One write covers both offline weekends, because the cup is read when it is sent. Its 40
    // points are two wins of 20.
    EXPECT_EQ(written, (std::vector<std::string>{"AModCupDataKey"}));
    EXPECT_EQ(Stored("AModCupDataKey").RaceIndex, 2);
    EXPECT_EQ(Stored("AModCupDataKey").CareerCupDriversAndScore.at("(Player)"), 40);
    EXPECT_FALSE(career->IsSaving());
}

TEST_F(CareerTest, ResetsOfOneCupAndOfTheWholeCareer)
{
    CareerCupData& amod = Loaded();
    amod.RaceIndex = 9;
    amod.DifficultyLevel = CareerDifficultyLevel::Hard;
    // The first argument decides whether the level moves on: false restarts the same level, true
    // goes from Hard to Insane.
    career->ResetCurrentCareerCupProgressData(false, "RetiredFromCup");
    EXPECT_EQ(amod.RaceIndex, 0);
    EXPECT_EQ(amod.DifficultyLevel, CareerDifficultyLevel::Hard);
    career->ResetCurrentCareerCupProgressData(true, "FinishedAllCups");
    EXPECT_EQ(amod.DifficultyLevel, CareerDifficultyLevel::Insane);
    // Both events say AModHard: they name the series being left, even when the level moves up.
    EXPECT_EQ(events, (std::vector<std::string>{R"(RestartedCareerCup{"CareerCupSeries":"AModHard","ReasonForRestartingCup":"RetiredFromCup"})",
                                                R"(RestartedCareerCup{"CareerCupSeries":"AModHard","ReasonForRestartingCup":"FinishedAllCups"})"}));

    // A reset is refused during FTUE and again while logged out. Each condition is tested alone,
    // so neither can hide a failure of the other.
    inFtue = true;
    EXPECT_FALSE(career->ResetCareerModeData());
    inFtue = false;
    loggedIn = false;
    EXPECT_FALSE(career->ResetCareerModeData());
    EXPECT_TRUE(log.Contains("Career: Cannot reset career data. Logged In: false - InFTUE: false"));
    EXPECT_EQ(amod.DifficultyLevel, CareerDifficultyLevel::Insane);
    loggedIn = true;
    written.clear();
    // A failed series left over from before must not outlive the reset, so the status has to
    // return to InRaces along with the cups.
    career->CurrentCareerStatus = Status::FailedSeries;
    EXPECT_TRUE(career->ResetCareerModeData());
    EXPECT_EQ(career->CurrentCareerStatus, Status::InRaces);
    EXPECT_EQ(amod.DifficultyLevel, CareerDifficultyLevel::Easy);
    // All five cups are sent within the call, without a frame being run. The order differs from
    // that of the first login, with AMod and BMod ahead.
    EXPECT_EQ(written, (std::vector<std::string>{"AModCupDataKey", "BModCupDataKey", "StreetStockCupDataKey", "CrateLateCupDataKey",
                                                 "SuperLateCupDataKey"}));
}

} // namespace
