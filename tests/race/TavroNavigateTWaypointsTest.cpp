/*
 * Checks lap counting, race order and the speed window of the waypoint tracker on a real racing
 * line. The fixture reads the track file, builds a scene with one car and moves that car by hand:
 * OnLine turns a distance into a point, and Drive steps along such points one frame at a time. The
 * tracker reacts to the position in each frame and writes the lap, the order value and the speed
 * limits into the car's record. Distances may exceed one lap, because OnLine wraps them round the
 * closed line.
 */
#include "race/TavroCarControllInput.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroManager.h"
#include "race/TavroNavigateTWaypoints.h"
#include "race/TavroStatistics.h"
#include "race/TavroWPManager.h"
#include "race/TrackFile.h"
#include "race/TrackObjects.h"

#include "platform/engine/TestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A car moved by hand along the racing line of a real track (no physics, no driver).
class TavroNavigateTWaypointsTest : public ::testing::Test {
protected:
    // The track is read before the scene is registered, because the scene builder uses it. The car
    // and tracker can be looked up only after the load, and the last frame lets the tracker work
    // out its first values before a test reads them.
    void SetUp() override
    {
        track = *ReadTrackFile(TrackFilePath(ZORVEX_ASSETS_DIR, "RichmondRaceway")).track;
        engine::SceneManager::RegisterScene("Line", [this](engine::Scene&) {
            BuildTrackDescription(track);
            engine::GameObject& car = engine::GameObject::Create("Car");
            car.transform().SetPositionAndRotation(track.gridSlots[0].position, track.gridSlots[0].rotation);
            car.AddComponent<TavroCarControllInput>();
            car.AddComponent<TavroCarControllerAI>().isExternalCarPhysics = false;
            car.AddComponent<TavroNavigateTWaypoints>();
        });
        engine::SceneManager::LoadScene("Line");
        TavroStatistics::totalLaps = 3;
        car = engine::FindObjectOfType<TavroCarControllerAI>();
        tracker = engine::FindObjectOfType<TavroNavigateTWaypoints>();
        // The gate takes its width from the track, so laps are counted as wide as this line needs.
        tracker->lapCounterWidth = track.lapCounterWidth;
        car->onLapCompleted.Add([this] { ++laps; });
        world.RunFrame();
    }

    // The point `along` metres past waypoint 0 on the racing line, `aside` metres to its right.
    engine::Vector3 OnLine(float along, float aside = 0.0f) const
    {
        const auto& line = track.racingLine;
        // The stored distances end at the last waypoint, so the hop from there back to waypoint 0
        // is added to close the loop. A distance of one length plus 1 m therefore lands 1 m past
        // waypoint 0.
        const float length = track.SegmentDistanceFromStart1.back() +
                             (line.front().position - line.back().position).magnitude();
        along = std::fmod(along, length);
        for (std::size_t i = 0; i < line.size(); ++i) {
            const engine::Vector3 a = line[i].position;
            // The modulo makes the last hop run from the final waypoint back to waypoint 0.
            const engine::Vector3 b = line[(i + 1) % line.size()].position;
            const float hop = (b - a).magnitude();
            if (along <= hop) {
                const engine::Vector3 forward = (b - a).normalized();
                // A quarter turn in the ground plane: a forward of (0, 0, 1) gives a right of (1,
                // 0, 0).
                const engine::Vector3 right(forward.z, 0.0f, -forward.x);
                return a + forward * along + right * aside;
            }
            along -= hop;
        }
        // Reached only when rounding leaves a remainder past the last hop.
        return line.front().position;
    }

    // Moves the car from `from` to `to` metres along the line, half a metre a frame.
    void Drive(float from, float to, float aside = 0.0f)
    {
        // The steps are short so that the car passes through waypoints instead of jumping over
        // them. The end point itself is not driven, since d stays below to.
        for (float d = from; d < to; d += 0.5f) {
            car->transform().SetPosition(OnLine(d, aside) + engine::Vector3(0, 0.5f, 0));
            world.RunFrame();
        }
    }

    float LapLength() const
    {
        return track.SegmentDistanceFromStart1.back() +
               (track.racingLine.front().position - track.racingLine.back().position).magnitude();
    }

    engine::TestWorld world;
    TrackData track;
    TavroCarControllerAI* car = nullptr;
    TavroNavigateTWaypoints* tracker = nullptr;
    int laps = 0;
};

TEST_F(TavroNavigateTWaypointsTest, ACarOnTheGridIsOrderedByItsDistanceToWaypointZero)
{
    // The order value is measured from the car's centre where it has one, and from its transform
    // otherwise.
    const engine::Vector3 center = car->GetCenter() ? car->GetCenter()->position() : car->transform().position();
    const float toLine = (center - track.racingLine[0].position).magnitude();
    EXPECT_GT(car->_position, 0.0f);
    EXPECT_NEAR(car->_position, toLine, 0.5f);
}

TEST_F(TavroNavigateTWaypointsTest, ALapCountsOnlyOnceEveryWaypointWasPassedInsideTheGate)
{
    const float length = LapLength();
    const std::vector<float>& D = track.SegmentDistanceFromStart1;
    // Across the infield from waypoint 10 to waypoint 60: the lap waypoint stops at 11, so
    // reaching the line counts nothing.
    Drive(1.0f, D[10] + 1.0f);
    // This call starts with a jump, so waypoints 11 to 59 are never passed although the car does
    // go over the line.
    Drive(D[60] + 1.0f, length + 1.0f);
    EXPECT_EQ(laps, 0);
    EXPECT_LE(tracker->currentWaypointLaps, 12);

    // Once round properly from there, the lap counts.
    Drive(length + 1.0f, 2.0f * length + 1.0f);
    EXPECT_EQ(laps, 1);
    EXPECT_EQ(car->GetLap(), 2);
    // Smaller values are further ahead. Just past the line the value is close to minus one and a
    // half lengths, and the bound of -1.4 leaves a tenth of a lap of slack.
    EXPECT_LT(car->_position, -1.4f * length) << "a lap up shifts the value by one and a half laps";
}

TEST_F(TavroNavigateTWaypointsTest, TheSpeedWindowStaysUnderAFifthOfTheLineAheadOfS)
{
    const int count = static_cast<int>(track.racingLine.size());
    // The -1 marks a waypoint whose speed was not yet written. The last loop relies on it, and on
    // the list having an entry for each waypoint.
    std::fill(car->maxSpeed.begin(), car->maxSpeed.end(), -1.0f);
    // One and a half laps take the window over waypoint 0, where its indices wrap, and over the
    // rest of the line.
    for (float d = 1.0f; d < LapLength() * 1.5f; d += 0.5f) {
        car->transform().SetPosition(OnLine(d) + engine::Vector3(0, 0.5f, 0));
        world.RunFrame();
        int ahead = tracker->currentWaypointsForSpeed - tracker->currentWaypointS;
        // Undoes the wrap at waypoint 0. With 100 waypoints, a window from 95 to 3 gives -92,
        // which becomes 8 and is within the limit of 20.
        if (ahead < 0) ahead += count;
        ASSERT_LE(ahead, count / 5) << "at " << d << " m";
    }
    for (int k = 0; k < count; ++k) EXPECT_NE(car->maxSpeed[k], -1.0f) << "waypoint " << k << " was never refreshed";
}

} // namespace
