// The results screen after an online race, on the boot scene with a stand-in room: the rows of
// finishers, drivers still racing and players gone, the rank texts, the rank points granted once,
// and when the restart vote opens, is cancelled or is refused.

#include "tests/shell/ShellFixture.h"

#include "race/TavroCarControllerAI.h"
#include "race/TavroStatistics.h"
#include "racescene/EndOfRaceScreenBuilder.h"
#include "racescene/EndOfRaceUI.h"
#include "racescene/InGameScreenBuilder.h"
#include "racescene/InGameScreenUI.h"
#include "racescene/TrackManager.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

using Screen = UIManager::UIScreen;

// Goes to the ShellTest constructor and fills in the builders for the race and results screens.
// Without them the fixture's casts to EndOfRaceUI and InGameScreenUI would have no such screens to
// find.
void WithRaceScreens(PlayerPreferencesManager&, ScreenBuilders& builders)
{
    builders.race = BuildRaceScreens;
    builders.results = racescene::BuildResultsScreen;
}

// One row as the player reads it.
struct RowTexts {
    // Each field holds the text on show. It is empty when that text object is missing or switched
    // off, so an expected "-" means the screen really wrote a dash.
    std::string position, name, total, fastest, status, vote, rank;
    bool operator==(const RowTexts&) const = default;
};

// GoogleTest finds this operator by argument-dependent lookup and prints readable rows when a
// comparison of row lists fails.
std::ostream& operator<<(std::ostream& out, const RowTexts& row)
{
    return out << fmt::format("[{0} | {1} | {2} | {3} | {4} | {5} | {6}]", row.position, row.name, row.total, row.fastest, row.status,
                              row.vote, row.rank);
}

// Joins the results screen to the fields at the bottom of the class. Questions the screen asks are
// answered from room, ranked and remaining at the moment of the call, so a test can change them
// halfway through. Actions the screen takes only add a line to calls, which the tests then count
// or compare in order.
class MultiplayerResultsTest : public ShellTest {
protected:
    MultiplayerResultsTest() : ShellTest(false, WithRaceScreens) {}

    void SetUp() override
    {
        // Comes first because the lines below reach into the app, the preferences and the screens.
        ShellTest::SetUp();
        app().CurrentRaceMode = GameConstants::RaceType::MultiPlayer;
        prefs().Prefs.Settings.PlayerName = "Jo Racer";
        app().neighbours.playerCarExists = [this] { return playerCar; };
        EndOfRaceScreen::Neighbours& links = results().neighbours;
        links.room = [this] { return room; };
        links.isCurrentRaceMpRanked = [this] { return ranked; };
        links.remainingTimeToRestart = [this] { return remaining; };
        links.addLeaderboardRankXP = [this](int delta) { calls.push_back(fmt::format("rank {0}", delta)); };
        links.sendEndOfGameMessage = [this] { calls.push_back("finish message"); };
        links.startRestartTimer = [this] { calls.push_back("start countdown"); };
        links.cancelRestart = [this] { calls.push_back("cancel countdown"); };
        links.restartWithoutGrid = [this] { calls.push_back("restart alone"); };
        links.addVoteToRestart = [this] { calls.push_back("vote"); };
        // The 1 and the name match the Player(1, "Jo Racer", ...) records that the tests send as
        // the local player's own result.
        room = {true, 2, true, 1, "Jo Racer"};
    }

    // The cast is to a reference, so a screen of another type throws std::bad_cast here and does
    // not pass a null on to the test.
    EndOfRaceUI& results() { return dynamic_cast<EndOfRaceUI&>(*screens().EndOfRaceUIInstance); }

    // The track's race order of cars driven by the names, held still.
    void RaceOrder(const std::vector<std::string>& drivers)
    {
        // The manager has to exist before TrackManager::Instance() is used below to attach the
        // standings.
        engine::GameObject::Create("Track").AddComponent<TrackManager>();
        engine::GameObject& holder = engine::GameObject::Create("Standings");
        // Switched off before the component is added, so the standings do not update themselves
        // and the order given by the test stays as it is.
        holder.SetActive(false);
        TavroStatistics& standings = holder.AddComponent<TavroStatistics>();
        TrackManager::Instance()->TavroStatisticsInstance = &standings;
        for (const std::string& driver : drivers) {
            TavroCarControllerAI& car = engine::GameObject::Create(driver).AddComponent<TavroCarControllerAI>();
            // The name is what ties a car to a finisher's record: a driver listed here with no
            // record under the same name shows as "Racing".
            car.driverName = driver;
            standings.OpponentsVar.emplace_back(&car);
        }
    }

    // The fastest lap is a third of the total, so 62.5 gives 20.8333 and shows as "20.833". Times
    // are cut to the thousandth, not rounded: 50 / 3 = 16.6667 shows as "16.666". With no total
    // there is no fastest lap either, and both columns show "-".
    static RoomParticipant Player(std::int32_t actor, const std::string& name, std::optional<float> total, int points = 0)
    {
        return {actor, name, total, total ? std::optional<float>(*total / 3.0f) : std::nullopt, points};
    }

    // Runs a single frame, too short for the once-a-second rebuild of the list. Tests that need
    // the rebuilt rows run the world for about a second more.
    void ShowResults()
    {
        screens().ShowUI(Screen::EndOfRace);
        world.RunFrame();
    }

    // Reads the rows in screen order and takes what a player would see, not the records behind it.
    std::vector<RowTexts> Rows()
    {
        std::vector<RowTexts> rows;
        const auto read = [](const engine::Ref<ui::Text>& text) { return text && text->gameObject().activeSelf() ? text->text : ""; };
        for (const auto& row : results().EndOfRaceResultElements) {
            // Row objects can exist without being in use; skipping inactive ones makes the size of
            // the result the number of rows on show.
            if (!row->gameObject().activeSelf()) continue;
            rows.push_back({read(row->ResultIndexText), read(row->DriverNameText), read(row->LapValue1Text), read(row->LapValue2Text),
                            read(row->StatusText), read(row->VoteStatusText), read(row->RankText)});
        }
        return rows;
    }

    // Matches the whole string, so "rank 3" must include the number exactly as the link wrote it.
    long Count(const std::string& call) const { return std::count(calls.begin(), calls.end(), call); }
    // Compares only the text of each entry, so a match counts whatever its log type.
    long Logs(const std::string& text) const
    {
        return std::count_if(log.begin(), log.end(), [&text](const auto& entry) { return entry.second == text; });
    }

    EndOfRaceScreen::Neighbours::Room room;
    bool playerCar = true;
    bool ranked = false;
    // Seconds left as the room reports them. Running the world does not lower this number; a test
    // sets each new value by hand.
    float remaining = 0.0f;
    // Kept in order of arrival, so comparing the whole list also proves that nothing else was
    // called in between.
    std::vector<std::string> calls;
};

// Both players of a two-player room finish, so the next rebuild opens the vote. The third record
// repeats actor 2 with a slower time, and Sam's row must keep 60.000.
TEST_F(MultiplayerResultsTest, TwoFinishersOpenTheVoteAndTheCountdownCaptionCountsDown)
{
    RaceOrder({"Jo Racer", "Sam"});
    ShowResults();
    EndOfRaceUI& screen = results();
    // Opening the screen sends the finish message and nothing more; the countdown has to wait for
    // the results.
    EXPECT_EQ(calls, std::vector<std::string>{"finish message"});
    EXPECT_FALSE(screen.VoteRestartButton->interactable);
    EXPECT_TRUE(screen.VoteRestartButtonText->text.starts_with("Waiting for players"));
    screen.AddMultiplayerRaceResult(Player(2, "Sam", 60.0f));
    screen.AddMultiplayerRaceResult(Player(1, "Jo Racer", 62.5f));
    screen.AddMultiplayerRaceResult(Player(2, "Sam", 99.0f)); // listed once
    remaining = 60.0f;
    world.RunFor(1.1f);
    EXPECT_TRUE(screen.VoteRestartButton->interactable);
    EXPECT_EQ(Count("start countdown"), 1);
    EXPECT_EQ(Rows(), (std::vector<RowTexts>{{"1", "Sam", "60.000", "20.000", "Finished", "Did not vote", "0"},
                                             {"2", "Jo Racer", "62.500", "20.833", "Finished", "Did not vote", "0"}}));
    world.RunFor(1.0f);
    EXPECT_EQ(screen.VoteRestartButtonText->text, "Restarting in 60");
    // Sam votes; the player's own rank points change, which is no vote.
    screen.RefreshVote(Player(2, "Sam", 60.0f), true);
    // The flag is false, so only the record is refreshed. Taking any refresh for a vote would turn
    // this row to "Voted yes".
    screen.RefreshVote(Player(1, "Jo Racer", 62.5f, 7), false);
    // Actor 9 has no row, so the call must leave the votes of the two listed players as they are.
    screen.RefreshVote(Player(9, "Nobody", std::nullopt), true);
    // Three seconds vanish while the world runs for one, which shows that the caption repeats the
    // room's time and keeps no count of its own.
    remaining = 57.0f;
    world.RunFor(1.0f);
    EXPECT_EQ(screen.VoteRestartButtonText->text, "Restarting in 57");
    EXPECT_EQ(Rows()[0].vote, "Voted yes");
    EXPECT_EQ(Rows()[1].vote, "Did not vote");
    EXPECT_EQ(Count("start countdown"), 1) << "the countdown starts once";
}

// Covers the order of the rows: finishers by time, then a finisher without a time, then drivers
// still racing. Alex leads the race order yet comes third until a record arrives; its 58.0 then
// beats 61.0 and moves it to the top.
TEST_F(MultiplayerResultsTest, ADriverStillRacingHoldsTheVoteClosedUntilItFinishes)
{
    room.playerCount = 3;
    RaceOrder({"<b>Alex</b>", "Jo Racer", "Sam"});
    ShowResults();
    EndOfRaceUI& screen = results();
    screen.AddMultiplayerRaceResult(Player(1, "Jo Racer", 61.0f));
    screen.AddMultiplayerRaceResult(Player(2, "Sam", std::nullopt)); // no time published: it sorts last
    world.RunFor(1.1f);
    EXPECT_EQ(Rows(), (std::vector<RowTexts>{{"1", "Jo Racer", "61.000", "20.333", "Finished", "Did not vote", "0"},
                                             {"2", "Sam", "-", "-", "Finished", "Did not vote", "0"},
                                             {"3", "<b>Alex</b>", "-", "-", "Racing", "Did not vote", "-"}}));
    EXPECT_TRUE(Logged(engine::LogType::Error, "No total race time registered for Sam"));
    // With rich text off the tags appear as typed, as the expected row name shows. Otherwise a
    // name could restyle the list.
    EXPECT_FALSE(screen.EndOfRaceResultElements[2]->DriverNameText->richText) << "another player's name is never markup";
    EXPECT_FALSE(screen.VoteRestartButton->interactable);
    // Sam counts as finished even without a time, but that makes two of three players, so the
    // countdown stays off.
    EXPECT_EQ(Count("start countdown"), 0);
    screen.AddMultiplayerRaceResult(Player(3, "<b>Alex</b>", 58.0f));
    world.RunFor(1.0f);
    EXPECT_EQ(Rows()[0].name, "<b>Alex</b>");
    EXPECT_TRUE(screen.VoteRestartButton->interactable);
    EXPECT_EQ(Count("start countdown"), 1);
}

// The expected changes by place are +3, +2, +1, none, -1 and -1. They depend on how many have
// finished, so the test looks at the rows with three finishers and again after the rest have
// finished or left.
TEST_F(MultiplayerResultsTest, RankTextsShowTheChangeFromTheFourthFinisherAndPlayersGoneKeepTheirRows)
{
    ranked = true;
    room.playerCount = 6;
    // The player who leaves before finishing loses its car; five stay in the race order.
    RaceOrder({"Jo Racer", "Bo", "Cy", "Di", "Ed"});
    ShowResults();
    EndOfRaceUI& screen = results();
    screen.AddMultiplayerRaceResult(Player(1, "Jo Racer", 50.0f, 10));
    screen.AddMultiplayerRaceResult(Player(2, "Bo", 51.0f, 20));
    screen.AddMultiplayerRaceResult(Player(3, "Cy", 52.0f, 30));
    world.RunFor(1.1f);
    std::vector<RowTexts> rows = Rows();
    ASSERT_EQ(rows.size(), 5u);
    // With three finishers the change is still open, so each shows the current points and dots:
    // "10 ...", "20 ...", "30 ...".
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rows[i].rank, fmt::format("{0} ...", 10 * (i + 1)));
    EXPECT_EQ(rows[3].rank, "-");

    // The count drops before the leave is reported, because the screen reads it from the room
    // while handling the event.
    room.playerCount = 5;
    screen.OnOtherPlayerLeftRoom(Player(6, "Fi", std::nullopt, 60));
    screen.OnOtherPlayerLeftRoom(Player(6, "Fi", std::nullopt, 60)); // listed once
    screen.AddMultiplayerRaceResult(Player(4, "Di", 53.0f, 40));
    screen.AddMultiplayerRaceResult(Player(5, "Ed", 54.0f, 50));
    room.playerCount = 4;
    screen.OnOtherPlayerLeftRoom(Player(2, "Bo", 51.0f, 20));
    // No time runs between the last leave and this check, so the event itself has to bring the
    // rows up to date.
    EXPECT_EQ(Rows(), (std::vector<RowTexts>{{"1", "Jo Racer", "50.000", "16.666", "Finished", "Did not vote", "10<size=60%>+3</size>"},
                                             {"2", "Bo", "51.000", "17.000", "Finished and left", "Voted no", "20<size=60%>+2</size>"},
                                             {"3", "Cy", "52.000", "17.333", "Finished", "Did not vote", "30<size=60%>+1</size>"},
                                             {"4", "Di", "53.000", "17.666", "Finished", "Did not vote", "40<size=60%> - </size>"},
                                             {"5", "Ed", "54.000", "18.000", "Finished", "Did not vote", "50<size=60%>-1</size>"},
                                             {"6", "Fi", "-", "-", "Did not finish", "Voted no", "60<size=60%>-1</size>"}}));
    // Four finished of the four still in the room: the vote opens though Bo's record stays.
    EXPECT_EQ(Count("start countdown"), 1);
    // The wording depends on whether the leaver already has a finisher's record: Fi has none, Bo
    // does.
    EXPECT_TRUE(Logged(engine::LogType::Warning, "Player Fi with Rank 60 left the room BEFORE finishing race so checking if we should start timer"));
    EXPECT_TRUE(Logged(engine::LogType::Warning, "Player Bo left the room AFTER finishing race so checking if we should start timer"));

    // The new ranks, row by row; the once-a-second rebuild leaves them alone.
    screen.RefreshPlayersNewRank();
    // Long enough for several rebuilds, any of which could put back texts such as
    // "10<size=60%>+3</size>". The plain sums must remain: 10 + 3 = 13, 20 + 2 = 22, 50 - 1 = 49,
    // 60 - 1 = 59.
    world.RunFor(5.0f);
    std::vector<std::string> ranks;
    for (const RowTexts& row : Rows()) ranks.push_back(row.rank);
    EXPECT_EQ(ranks, (std::vector<std::string>{"13", "22", "31", "40", "49", "59"}));
}

// Each case shows the screen twice. The first showing follows a record that came too early and
// must grant nothing; the second receives its records while open and must grant exactly once,
// however many rebuilds and later finishers follow.
TEST_F(MultiplayerResultsTest, TheRankPointsAndStatisticsAreGrantedOnceAShowingWhenThePlayersRecordArrives)
{
    struct Case {
        const char* name;
        bool rankedRace;
        bool othersFirst; // another finisher's record arrives a second before the player's
        // Null when the race is not ranked and no points may be granted.
        const char* rankCall;
        int position;
    } const cases[] = {
        {"ranked, the player's record first", true, false, "rank 3", 1},
        {"ranked, another's record first", true, true, "rank 2", 2},
        {"not ranked", false, true, nullptr, 2},
    };
    room.playerCount = 4;
    RaceOrder({"Sam", "Jo Racer", "Alex", "Kim"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        log.clear();
        ranked = c.rankedRace;
        // A record that arrives while the screen is hidden grants nothing.
        results().AddMultiplayerRaceResult(Player(1, "Jo Racer", 55.0f));
        ShowResults();
        world.RunFor(1.0f);
        EXPECT_TRUE(calls == std::vector<std::string>{"finish message"});
        // Leaving and reopening starts a new showing with an empty list, so the records sent below
        // are not dropped as repeats.
        screens().ShowUI(Screen::HomeScreen);
        ShowResults();
        if (c.othersFirst) {
            results().AddMultiplayerRaceResult(Player(2, "Sam", 50.0f));
            // Lets a rebuild run with only Sam listed. A grant at that point would come before the
            // player's own place is known.
            world.RunFor(1.0f);
        }
        results().AddMultiplayerRaceResult(Player(1, "Jo Racer", 55.0f));
        results().AddMultiplayerRaceResult(Player(3, "Alex", 57.0f));
        world.RunFor(1.0f);
        results().AddMultiplayerRaceResult(Player(4, "Kim", 59.0f));
        world.RunFor(2.0f);
        // Adds up every possible grant, so a second one with a different number of points is
        // caught too.
        EXPECT_EQ(Count("rank 3") + Count("rank 2") + Count("rank 1"), c.rankCall ? 1 : 0);
        // Building a std::string from a null pointer is undefined, so the unranked case must not
        // reach Count.
        if (c.rankCall) {
            EXPECT_EQ(Count(c.rankCall), 1);
        }
        // Expected in the unranked case as well: statistics do not depend on ranking, only the
        // points do.
        EXPECT_EQ(Logs(fmt::format("Adding statistics on <b>{0}</b> at <b>{1}</b> for mode: <b>MultiPlayer</b>. Position: <b>{2}</b>",
                                   zorvex::EnumName(app().CurrentSelectedCar()), zorvex::EnumName(app().CurrentSelectedTrack()),
                                   c.position)),
                  1);
        screens().ShowUI(Screen::HomeScreen);
        EXPECT_TRUE(results().MpFinishedPlayers().empty()) << "hiding empties the finishers";
    }
}

// Two ways to end up alone: the other player leaves during the countdown, which cancels it, or the
// screen opens with one player in the room, which asks for a restart without ever starting a
// countdown.
TEST_F(MultiplayerResultsTest, FewerThanTwoPlayersCancelTheCountdownOrRefuseTheRestart)
{
    RaceOrder({"Jo Racer", "Sam"});
    ShowResults();
    EndOfRaceUI& screen = results();
    screen.AddMultiplayerRaceResult(Player(1, "Jo Racer", 50.0f));
    screen.AddMultiplayerRaceResult(Player(2, "Sam", 52.0f));
    world.RunFor(1.1f);
    ASSERT_TRUE(screen.IsRestartTimerRunning());
    room.playerCount = 1;
    screen.OnOtherPlayerLeftRoom(Player(2, "Sam", 52.0f));
    EXPECT_EQ(calls, (std::vector<std::string>{"finish message", "start countdown", "cancel countdown"}));
    EXPECT_TRUE(Logged(engine::LogType::Warning, "TODO? Do we need to set all to voted no at this point?"));
    // The list no longer refreshes, so the refused restart does not follow at once.
    world.RunFor(3.0f);
    EXPECT_EQ(Count("restart alone"), 0);

    // Alone in the room with no countdown: the restart is refused, and the button says why.
    screens().ShowUI(Screen::HomeScreen);
    // Drops the calls of the first showing, so the count below belongs to the second one alone.
    calls.clear();
    ShowResults();
    screen.AddMultiplayerRaceResult(Player(1, "Jo Racer", 50.0f));
    world.RunFor(1.1f);
    EXPECT_EQ(Count("restart alone"), 1);
    // The link only records the request, so the test itself hands the screen the refusal and its
    // text.
    screen.SetVoteRestartButtonState(false, "Not enough players to restart");
    EXPECT_FALSE(screen.VoteRestartButton->interactable);
    EXPECT_EQ(screen.VoteRestartButtonText->text, "Not enough players to restart");
}

TEST_F(MultiplayerResultsTest, VotingClosesTheButtonAndTheInRaceScreenForgetsPlayersGone)
{
    RaceOrder({"Jo Racer", "Sam", "Alex"});
    room.playerCount = 3;
    results().OnOtherPlayerLeftRoom(Player(3, "Alex", std::nullopt, 4));
    ASSERT_EQ(results().MpDidNotFinishPlayers().size(), 1u);
    screens().ShowUI(Screen::InGame);
    // Opening the in-race screen starts a new race, so players who left the last one must not
    // appear in its results.
    EXPECT_TRUE(results().MpDidNotFinishPlayers().empty());

    // A leave outside a race (the room still waiting) lists nobody.
    room.inGame = false;
    // The same call listed Alex above; only the room's inGame value differs.
    results().OnOtherPlayerLeftRoom(Player(3, "Alex", std::nullopt, 4));
    EXPECT_TRUE(results().MpDidNotFinishPlayers().empty());

    room.inGame = true;
    ShowResults();
    results().AddMultiplayerRaceResult(Player(1, "Jo Racer", 50.0f));
    results().AddMultiplayerRaceResult(Player(2, "Sam", 51.0f));
    room.playerCount = 2;
    // Two of three had finished. With Alex gone it is two of two, and the vote opens within this
    // call, before any time runs.
    results().OnOtherPlayerLeftRoom(Player(3, "Alex", std::nullopt, 4));
    ASSERT_TRUE(results().VoteRestartButton->interactable);
    // Goes through the button's own click event, so the test also covers its wiring to the vote
    // link.
    results().VoteRestartButton->onClick.Invoke();
    EXPECT_FALSE(results().VoteRestartButton->interactable);
    EXPECT_EQ(Count("vote"), 1);
    results().OnJoinedRoomEvent();
    EXPECT_TRUE(results().MpFinishedPlayers().empty());
    EXPECT_TRUE(results().MpDidNotFinishPlayers().empty());
}

TEST_F(MultiplayerResultsTest, OnlineTheInRaceListStartsWithARowPerPlayerInTheRoom)
{
    InGameScreenUI& race = dynamic_cast<InGameScreenUI&>(*screens().InGameScreenUIInstance);
    // Set before the screen opens, since the first rows are laid out from this count. RaceOrder is
    // not called, so no car could supply a row or a name.
    race.neighbours.roomPlayerCount = [] { return 3; };
    screens().ShowUI(Screen::InGame);
    int shown = 0;
    for (const auto& row : race.InGamePositionElements) {
        if (!row->gameObject().activeSelf()) continue;
        ++shown;
        EXPECT_EQ(row->DriverNameText->text, "-");
    }
    EXPECT_EQ(shown, 3) << "no car is on the track yet, but three players are in the room";
    EXPECT_EQ(race.CurrentPositionText->text, "-");
}

// The two cases set the car's own record against the room's list. Sam's car says unfinished but
// the room has a result, so the flag shows; Alex's car says finished but the room has none, so it
// stays hidden.
TEST_F(MultiplayerResultsTest, OnlineTheInRaceFinishFlagFollowsTheRoomsFinishOrder)
{
    // Arrives before the in-race screen opens and must still count afterwards: opening that screen
    // clears the players who left, not the finishers.
    results().AddMultiplayerRaceResult(Player(2, "Sam", 60.0f));
    InGameScreenUI& race = dynamic_cast<InGameScreenUI&>(*screens().InGameScreenUIInstance);
    screens().ShowUI(Screen::InGame);
    InGamePositionElement& row = *race.InGamePositionElements[0];
    struct Case {
        const char* driver;
        bool carFinished; // as the car's own race record says
        bool flag;
    } const cases[] = {{"Sam", false, true}, {"Alex", true, false}};
    for (const Case& c : cases) {
        row.SetValues(1, c.driver, c.carFinished);
        EXPECT_EQ(row.FinishFlagImage->gameObject().activeSelf(), c.flag) << c.driver;
    }
}

} // namespace
