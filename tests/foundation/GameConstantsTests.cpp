/*
 * Checks shared game constants and the small functions beside them: position texts, the log
 * submission address, the e-mail pattern, multiplayer rank points and a substring test. Rank
 * points depend on how many cars the current track scene reports, so those tests build a fake
 * scene in a test world and remove it again. The other tests need no set-up and compare results
 * with fixed tables.
 */
#include "foundation/GameConstants.h"
#include "foundation/TrackSceneStandings.h"
#include "platform/engine/TestWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace GameConstants;

TEST(GameConstants, PositionTextsHoldExactlyOneToTwentyOne)
{
    // With the size fixed at 21, the missing neighbours 0 and 22 and the two end entries mark the
    // range; callers must not look up a position outside it.
    EXPECT_EQ(POSITION_INT_TO_STRING.size(), 21u);
    EXPECT_FALSE(POSITION_INT_TO_STRING.contains(0));
    EXPECT_FALSE(POSITION_INT_TO_STRING.contains(22));
    EXPECT_EQ(POSITION_INT_TO_STRING.at(1), "1");
    EXPECT_EQ(POSITION_INT_TO_STRING.at(21), "21");
}

TEST(GameConstants, LogSubmissionUrlJoinsBaseAndEndpoint)
{
    // The base is turned into a std::string so that + can append to it. It already ends with a
    // slash, so the endpoint is joined without one.
    EXPECT_EQ(LOG_SUBMISSION_URL,
              std::string(WEB_SERVICE_URL_LIVE) + "KVPostService.svc/KVPost/requestlogssubmission");
    EXPECT_TRUE(WEB_SERVICE_URL_LIVE.starts_with("https://"));
    EXPECT_TRUE(WEB_SERVICE_URL_LIVE.ends_with(":7778/"));
}

TEST(EmailRegex, AcceptsAndRejects)
{
    struct Case {
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {"player@example.com", true},
        {"first.last@mail.example.info", true},
        {"o'neil+race_fan!#$%&*/=?^`{|}~-@my-host.co", true},
        {"player@192.168.0.1", true},
        {"player@1.2.3.4567", false},    // a quad group has at most three digits
        {"player@1.2.3", false},         // three groups are no dotted quad
        {"player@example.games", false}, // five-letter top-level part
        {"player@example.c", false},
        {"player@example.c0m", false},
        {"player@localhost", false},
        {"player@.com", false},
        {"player@example..com", false},
        {".player@example.com", false},
        {"player.@example.com", false},
        {"pla..yer@example.com", false},
        {"@example.com", false},
        {"player@", false},
        {"player", false},
        {"pla yer@example.com", false},
        {"player@exa@mple.com", false},
        {"player@example.com\n", false}, // the whole text must match
        {"", false},
    };
    // The text is printed on failure because the table entries carry no other label.
    for (const auto& c : cases) {
        EXPECT_EQ(EMAIL_REGEX.IsMatch(c.text), c.accepted) << c.text;
    }
}

TEST(EmailRegex, VeryLongInputIsCheckedWithoutRunningOutOfStack)
{
    // A matcher that recursed once per character would need 100,000 nested calls here. The second
    // address lacks a top-level part, so the long input has to be rejected as well as accepted
    // within the stack.
    const std::string local(100000, 'a');
    EXPECT_TRUE(EMAIL_REGEX.IsMatch(local + "@example.com"));
    EXPECT_FALSE(EMAIL_REGEX.IsMatch(local + "@example"));

    std::string dotted;
    // Builds 50,000 one-letter labels, 100,000 characters in all, to stress the repeated group for
    // domain labels and not just a run of single characters.
    for (int i = 0; i < 50000; ++i) {
        dotted += "a.";
    }
    EXPECT_TRUE(EMAIL_REGEX.IsMatch("player@" + dotted + "com"));
    EXPECT_FALSE(EMAIL_REGEX.IsMatch(dotted + "@example.com")); // local part ends with "."
}

// Stands in for the track scene's manager.
class FakeTrackScene : public engine::MonoBehaviour, public TrackSceneStandings {
public:
    explicit FakeTrackScene(int cars_) : cars(cars_) {}
    int StandingsCarCount() const override { return cars; }
    // The number reported as the standings size; the points function takes just a position and has
    // to get this from the scene.
    int cars;
};

class MPRankPoints : public ::testing::Test {
protected:
    engine::TestWorld world;
    // A plain pointer to the created object, null until LoadRaceWithCars runs. UnloadRace
    // dereferences it, so a race must be loaded first.
    engine::GameObject* trackScene = nullptr;

    void LoadRaceWithCars(int cars)
    {
        trackScene = &engine::GameObject::Create("TrackManager");
        trackScene->AddComponent<FakeTrackScene>(cars);
    }
    void UnloadRace()
    {
        engine::Destroy(*trackScene);
        // A frame is run after the Destroy call so that the removal has been processed before
        // points are asked for again. The pointer must not be used after this until another race
        // is loaded.
        world.RunFrame();
    }
};

TEST_F(MPRankPoints, FourCars)
{
    LoadRaceWithCars(4);
    // Indexed by position. With four cars, 1 to 3 earn 3, 2 and 1; position 4 is last and loses a
    // point, as does 5 beyond the field; 0 is neither and gets nothing.
    const int expected[] = {0, 3, 2, 1, -1, -1};
    for (int position = 0; position < 6; ++position) {
        EXPECT_EQ(GetMPRankPointsForPosition(position), expected[position]) << position;
    }
}

TEST_F(MPRankPoints, PodiumPointsHoldEvenWhenThirdIsLast)
{
    LoadRaceWithCars(3);
    // Third is also last here, so the podium must be tested before the last-place rule, or this
    // would give -1.
    EXPECT_EQ(GetMPRankPointsForPosition(3), 1);
    EXPECT_EQ(GetMPRankPointsForPosition(4), -1);
}

TEST_F(MPRankPoints, MidfieldGetsNothingAndLastLoses)
{
    LoadRaceWithCars(8);
    EXPECT_EQ(GetMPRankPointsForPosition(4), 0);
    EXPECT_EQ(GetMPRankPointsForPosition(7), 0);
    // The penalty moves with the field size: fourth lost a point among four cars but gets 0 among
    // eight, where eighth is last.
    EXPECT_EQ(GetMPRankPointsForPosition(8), -1);
}

TEST_F(MPRankPoints, WithoutTrackSceneOnlyThePodiumScores)
{
    EXPECT_EQ(GetMPRankPointsForPosition(1), 3);
    EXPECT_EQ(GetMPRankPointsForPosition(3), 1);
    // Without a scene the results match a field of zero cars: any position off the podium counts
    // as last or beyond. That is why 0 gives -1 here but 0 with four cars present.
    EXPECT_EQ(GetMPRankPointsForPosition(0), -1);
    EXPECT_EQ(GetMPRankPointsForPosition(4), -1);

    LoadRaceWithCars(8);
    EXPECT_EQ(GetMPRankPointsForPosition(4), 0);
    UnloadRace();
    // Back to -1 once the scene is gone, so the earlier count of eight must not be remembered.
    EXPECT_EQ(GetMPRankPointsForPosition(4), -1);
}

TEST(CaseInsensitiveContains, FollowsTheCallersRule)
{
    EXPECT_TRUE(CaseInsensitiveContains("Super Late Model", "Late", StringComparison::Ordinal));
    EXPECT_FALSE(CaseInsensitiveContains("Super Late Model", "late", StringComparison::Ordinal));
    // The search text crosses a word gap and differs in case, so it has to match as one piece,
    // blank included.
    EXPECT_TRUE(
        CaseInsensitiveContains("Super Late Model", "lATE m", StringComparison::OrdinalIgnoreCase));
    // The tail "Model" matches five letters and then the text ends, which must count as no match.
    EXPECT_FALSE(
        CaseInsensitiveContains("Super Late Model", "modell", StringComparison::OrdinalIgnoreCase));
    // An empty search text is found in any text, even an empty one, while a non-empty one is never
    // found in an empty text.
    EXPECT_TRUE(CaseInsensitiveContains("", "", StringComparison::OrdinalIgnoreCase));
    EXPECT_TRUE(CaseInsensitiveContains("abc", "", StringComparison::OrdinalIgnoreCase));
    EXPECT_FALSE(CaseInsensitiveContains("", "a", StringComparison::OrdinalIgnoreCase));
}

} // namespace
