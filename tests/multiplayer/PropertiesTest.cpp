// What the game reads of players' properties, the private-room code it draws, and the rank
// point owed for a ranked race left by the background.

#include "tests/multiplayer/MultiplayerFixture.h"

#include <set>

using namespace testing_support;

// Each case stores one typed value under MPXP and reads it back through GetPlayerXP. A number and
// its text count alike, and outer spaces and a plus sign are accepted, so " +7 " gives 7. A
// fraction is not cut down: "12.5" and 3.5f give 0, while 3.0f gives 3.
TEST(MultiplayerProperties, RankPointsAreTheTextOfMPXPAsAWholeNumberOrZero)
{
    struct Case {
        net::Value value;
        std::int32_t points;
    } cases[] = {
        {12, 12},           {std::string("12"), 12}, {std::string(" +7 "), 7}, {std::string("-3"), -3},
        {3.0f, 3},          {std::string("12.5"), 0}, {3.5f, 0},                {true, 0},
        {std::string("abc"), 0}, {std::string(""), 0}, {std::monostate{}, 0},
    };
    for (const Case& c : cases) {
        net::Player player;
        player.customProperties["MPXP"] = c.value;
        EXPECT_EQ(PhotonManager::GetPlayerXP(player), c.points) << net::ToText(c.value);
    }
    EXPECT_EQ(PhotonManager::GetPlayerXP(net::Player{}), 0) << "no MPXP at all";
}

TEST_F(MultiplayerTest, APrivateRoomsCodeIsFourDigitsOfZeroToEight)
{
    std::set<char> seen;
    // 2000 codes make 8000 digits, so with evenly drawn digits a missing one is practically
    // impossible and the check on the set stays stable.
    for (int i = 0; i < 2000; ++i) {
        const std::string code = photon().GenerateRandomPassword();
        ASSERT_EQ(code.size(), 4u);
        for (char digit : code) {
            ASSERT_TRUE(digit >= '0' && digit <= '8') << code;
            seen.insert(digit);
        }
    }
    EXPECT_EQ(seen.size(), 9u) << "every digit but 9 turns up";
}

TEST_F(MultiplayerTest, LeavingARankedRaceByTheBackgroundCostsExactlyOnePoint)
{
    struct Case {
        const char* what;
        bool onResults;
        bool resumeInTheRace;
        int pointsTaken;
    } cases[] = {
        {"paused, killed, a new login", false, false, 1},
        {"paused and resumed in the race", false, true, 0},
        {"paused on the results screen", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case ended with a restarted game, so each case has to sign in again before
        // it can make a room.
        SignIn();
        photon().CreateRoom("Ranked", "", GameConstants::Tracks::ZVM, GameConstants::CarTypes::AMod, GameConstants::DayNight::Day, 10, 20);
        ASSERT_TRUE(PumpUntil([&] { return photon().InRoom(); }));
        app().CurrentRaceMode = GameConstants::RaceType::MultiPlayer;
        playerCar = true;
        rankedRace = true;
        if (c.onResults) screens().ShowUI(Screen::EndOfRace);
        engine::Engine::SetApplicationPaused(true);
        if (c.resumeInTheRace) {
            // Coming back in the race must cancel the debt at once, before any login could charge
            // it.
            engine::Engine::SetApplicationPaused(false);
            EXPECT_FALSE(prefs().Prefs.Settings.ShouldRemoveRankPoint);
        }
        // The process ends in the background: the game starts again on the same data folder.
        rankPointsTaken = 0;
        // Only what was saved to the data folder can carry the debt over this reset.
        engine::Engine::Reset();
        playerCar = false;
        rankedRace = false;
        Boot();
        world.RunFrames(2);
        // The first check takes the point and clears the flag; the second shows that another login
        // does not charge it again.
        for (int login = 0; login < 2; ++login) {
            photon().RemoveRankPointsCheck();
            world.RunFrames(3);
        }
        EXPECT_EQ(rankPointsTaken, c.pointsTaken);
        EXPECT_FALSE(prefs().Prefs.Settings.ShouldRemoveRankPoint);
    }
}
