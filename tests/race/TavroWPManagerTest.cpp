/*
 * Checks how the waypoint manager fills its shared line lists when a scene wakes: from lists
 * stored on the component, or from the named line objects beside it. Most tests build a small
 * scene in code, adjust it through a callback before anything wakes, and then read the static
 * lists; one builds two real tracks from their files instead. Because the lists are static, they
 * carry over from scene to scene, and two tests are about what may remain in them. Error messages
 * are collected by a log handler so that tests can check both their text and their order.
 */
#include "race/TavroManager.h"
#include "race/TavroWPManager.h"
#include "race/TrackFile.h"
#include "race/TrackObjects.h"

#include "platform/engine/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using engine::GameObject;
using engine::Transform;

// Builds a scene named `name` with `build` and loads it; the objects wake after the builder.
void LoadBuiltScene(const std::string& name, std::function<void()> build)
{
    // The builder is copied into the registered scene, but whatever it captured by reference is
    // not. The callers here pass builders that refer to their own locals, which works because the
    // scene is loaded before they return.
    engine::SceneManager::RegisterScene(name, [build](engine::Scene&) { build(); });
    engine::SceneManager::LoadScene(name);
}

GameObject& Line(Transform& parent, const char* name, int points)
{
    GameObject& line = GameObject::Create(name, &parent);
    for (int i = 0; i < points; ++i) {
        // Points are named after the line plus their index and sit at x = 0, 1, 2 and so on, so a
        // test can tell from a name which line and which place an entry came from.
        GameObject::Create(std::string(name) + std::to_string(i), &line.transform())
            .transform()
            .SetPosition({static_cast<float>(i), 0.0f, 0.0f});
    }
    return line;
}

std::vector<std::string> Names(const TavroWPManager::TransformList& list)
{
    std::vector<std::string> names;
    for (const auto& t : list) {
        // An empty reference is turned into a marker, so a comparison fails with a readable list
        // where a dereference would stop the test.
        names.push_back(t ? t->gameObject().name : "<missing>");
    }
    return names;
}

class TavroWPManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Only errors are kept; warnings and plain messages do not affect the tests.
        engine::Log::SetHandler([this](engine::LogType type, const std::string& m) {
            if (type == engine::LogType::Error) errors.push_back(m);
        });
    }
    // The handler captures this fixture, so it must be removed before the fixture is destroyed.
    void TearDown() override { engine::Log::SetHandler({}); }

    // A manager object with the four lines beside its TavroWPManager; `configure` sets the
    // stored fields before the scene wakes.
    void LoadManagerScene(const std::function<void(TavroWPManager&, Transform& root)>& configure)
    {
        LoadBuiltScene("Track", [&] {
            GameObject& root = GameObject::Create("TavroManager");
            root.AddComponent<TavroManager>();
            auto& wp = GameObject::Create("TavroWPManager", &root.transform()).AddComponent<TavroWPManager>();
            // Marks the data as processed, since otherwise each scene would log the pre-processing
            // error and the checks for an empty error list would fail.
            wp.dataNotProcessed = false;
            Line(root.transform(), "RacingLine", 4);
            Line(root.transform(), "trackLimitRight", 3);
            Line(root.transform(), "trackLimitLeft", 3);
            Line(root.transform(), "PitLine_Track", 2);
            // Runs last so that a test can rename, extend or deactivate lines that already exist,
            // while still acting before the manager wakes.
            configure(wp, root.transform());
        });
    }

    engine::TestWorld world;
    std::vector<std::string> errors;
};

TEST_F(TavroWPManagerTest, LinesAreRebuiltFromActiveDescendantsDepthFirst)
{
    LoadManagerScene([](TavroWPManager&, Transform& root) {
        Transform& line = *root.Find("RacingLine");
        // RacingLine1 gets two children; RacingLine2 is inactive with a child of its own.
        GameObject::Create("Child1a", &line.GetChild(1));
        GameObject& nested = GameObject::Create("Child1b", &line.GetChild(1));
        GameObject::Create("Grandchild", &nested.transform());
        GameObject::Create("Hidden", &line.GetChild(2));
        line.GetChild(2).gameObject().SetActive(false);
    });
    // The line object itself is not an entry. RacingLine2 is inactive, so it drops out together
    // with Hidden, although Hidden was never switched off itself. Children come directly after
    // their parent, before the parent's next sibling.
    EXPECT_EQ(Names(TavroWPManager::waypoints),
              (std::vector<std::string>{"RacingLine0", "RacingLine1", "Child1a", "Child1b", "Grandchild", "RacingLine3"}));
    EXPECT_EQ(Names(TavroWPManager::waypointsRight), (std::vector<std::string>{"trackLimitRight0", "trackLimitRight1", "trackLimitRight2"}));
    EXPECT_EQ(TavroWPManager::waypointsPits.size(), 2u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(TavroWPManagerTest, StoredListsOfTwoOrMoreAreUsedAsStored)
{
    LoadManagerScene([](TavroWPManager& wp, Transform& root) {
        Transform& limit = *root.Find("trackLimitLeft");
        // Points of another line are stored on purpose: a rebuilt list would contain RacingLine
        // names, so the check below can tell the two sources apart.
        wp.waypointsSerialized = {&limit.GetChild(2), &limit.GetChild(0)}; // not the racing line at all
        wp.waypointsRightSerialized = {&limit.GetChild(0), &limit.GetChild(1)};
        wp.waypointsLeftSerialized = {&limit.GetChild(1), &limit.GetChild(2)};
    });
    EXPECT_EQ(Names(TavroWPManager::waypoints), (std::vector<std::string>{"trackLimitLeft2", "trackLimitLeft0"}));
    EXPECT_EQ(Names(TavroWPManager::waypointsRight), (std::vector<std::string>{"trackLimitLeft0", "trackLimitLeft1"}));
}

TEST_F(TavroWPManagerTest, ShortStoredListsAreRebuilt)
{
    LoadManagerScene([](TavroWPManager& wp, Transform& root) {
        Transform& right = *root.Find("trackLimitRight");
        wp.waypointsSerialized = {&root.Find("RacingLine")->GetChild(3)}; // one waypoint only
        // Five entries with repeats, against three points on the real line, so a size of 3
        // afterwards proves that this list was replaced even though it was long enough by itself.
        wp.waypointsRightSerialized = {&right.GetChild(0), &right.GetChild(1), &right.GetChild(2), &right.GetChild(0),
                                       &right.GetChild(1)};
        // the left list is empty: both limit lists are rebuilt
    });
    EXPECT_EQ(TavroWPManager::waypoints.size(), 4u);
    auto* wp = engine::FindObjectOfType<TavroWPManager>();
    // The rebuilt line is also written back to the component's own list, not just to the shared
    // one.
    EXPECT_EQ(wp->waypointsSerialized.size(), 4u);
    EXPECT_EQ(TavroWPManager::waypointsRight.size(), 3u);
    EXPECT_EQ(TavroWPManager::waypointsLeft.size(), 3u);
    EXPECT_EQ(wp->trackLimitRight->name, "trackLimitRight");
}

TEST_F(TavroWPManagerTest, MissingLinesAreReportedAndLeaveTheSharedListsAlone)
{
    GameObject& previous = GameObject::Create("Previous");
    // The object has to survive the scene load, or the shared lists would refer to a destroyed
    // transform and the names could not be read back.
    engine::DontDestroyOnLoad(previous);
    TavroWPManager::waypointsPits = {&previous.transform(), &previous.transform()};
    TavroWPManager::waypointsLeft = {&previous.transform()};
    LoadManagerScene([](TavroWPManager& wp, Transform& root) {
        wp.dataNotProcessed = true;
        wp.radius1 = {5.0f, 6.0f};
        root.Find("RacingLine")->gameObject().name = "racingline"; // names match exactly
        root.Find("trackLimitLeft")->gameObject().name = "somethingElse";
        wp.pitsActive = false;
    });
    // The order is fixed: the pre-processing error first, then the racing line, then the limit
    // line. The right limit still exists and adds no error.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].find("has not been pre-processed"), std::string::npos);
    EXPECT_EQ(errors[1], "No racing line found, please Add the racing line on TavroManager Object");
    EXPECT_EQ(errors[2], "No trackLimitLeft line found, please Add the racing line on TavroManager Object");
    EXPECT_EQ(TavroWPManager::radius, (std::vector<float>{5.0f, 6.0f})); // stored tables are used anyway
    // Without pits the pit list stays as it was.
    EXPECT_EQ(Names(TavroWPManager::waypointsPits), (std::vector<std::string>{"Previous", "Previous"}));
}

TEST_F(TavroWPManagerTest, TwoTrackScenesInTurnLeaveNothingOfTheFirst)
{
    const TrackData first = *ReadTrackFile(TrackFilePath(ZORVEX_ASSETS_DIR, "CushinPushin")).track;
    TrackData second = *ReadTrackFile(TrackFilePath(ZORVEX_ASSETS_DIR, "RichmondRaceway")).track;
    // Switching the pits off for the second track makes entries left from the first one visible,
    // as nothing else would overwrite the pit list.
    second.pitsActive = false;

    LoadBuiltScene("CushinPushin", [&] { BuildTrackDescription(first); });
    ASSERT_NE(TavroManager::instance(), nullptr);
    EXPECT_EQ(TavroWPManager::waypoints.size(), first.racingLine.size());
    EXPECT_EQ(TavroWPManager::waypointsPits.size(), first.pitLine.size());
    EXPECT_EQ(TavroManager::instance()->waypointsManager->GetNumsegments(), first.numSegments);

    LoadBuiltScene("RichmondRaceway", [&] { BuildTrackDescription(second); });
    world.RunFrame();
    EXPECT_EQ(TavroWPManager::waypoints.size(), second.racingLine.size());
    EXPECT_EQ(TavroWPManager::radius, second.radius1);
    EXPECT_EQ(TavroWPManager::SegmentDistanceFromStart, second.SegmentDistanceFromStart1);
    EXPECT_EQ(TavroWPManager::currentWaypointLeft, second.currentWaypointLeft1);
    for (const auto* list : {&TavroWPManager::waypoints, &TavroWPManager::waypointsLeft, &TavroWPManager::waypointsRight}) {
        for (const auto& point : *list) {
            ASSERT_TRUE(point);
        }
    }
    // The first track's pit line went with its scene; the second has none.
    EXPECT_TRUE(TavroWPManager::waypointsPits.empty());
    EXPECT_EQ(TavroManager::instance()->waypointsManager->GetNumsegments(), second.numSegments);
    EXPECT_EQ(TavroWPManager::waypoints[0]->position(), second.racingLine[0].position);
    EXPECT_EQ(TavroWPManager::waypoints[3]->gameObject().tag, second.racingLine[3].tag);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(TavroWPManagerTest, ManagerInstanceIsFoundOrEmpty)
{
    // No scene has been loaded yet, so the lookup has to give null and not a manager from an
    // earlier test.
    EXPECT_EQ(TavroManager::instance(), nullptr);
    LoadManagerScene([](TavroWPManager&, Transform&) {});
    world.RunFrame();
    TavroManager* manager = TavroManager::instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->checkPointStartTime, -1.0f);
    EXPECT_FALSE(manager->lastManStandingIsByTime);
}

TEST_F(TavroWPManagerTest, NearestLimitUsesTheWaypointsFrame)
{
    GameObject& waypoint = GameObject::Create("W");
    waypoint.transform().SetPosition({0, 0, 10});
    GameObject& a = GameObject::Create("A");
    a.transform().SetPosition({5, 0, 9});
    GameObject& b = GameObject::Create("B");
    b.transform().SetPosition({5, 0, 10.5f});
    b.transform().SetEulerAngles({0, 180, 0});
    GameObject& c = GameObject::Create("C");
    c.transform().SetPosition({0, 0, 30});
    const TavroWPManager::TransformList limit = {&a.transform(), &b.transform(), &c.transform()};
    // Seen from the waypoint, A lies 1 behind, B 0.5 ahead and C 20 ahead. B wins at index 1,
    // although C is the one with no sideways offset. With the flag set the answer becomes A at
    // index 0; B is the point turned by 180 degrees.
    EXPECT_EQ(TavroWPManager::GetNearWaytpointTrackLimit(waypoint.transform(), limit, false), 1);
    EXPECT_EQ(TavroWPManager::GetNearWaytpointTrackLimit(waypoint.transform(), limit, true), 0);
}

} // namespace
