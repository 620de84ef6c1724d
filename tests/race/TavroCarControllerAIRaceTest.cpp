// Computer drivers on a real track scene: they lap, finish and never hand the vehicle a value
// that is not a number.

#include "race/TavroCarControllerAI.h"

#include "platform/engine/TestWorld.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "race/TavroCarControllInput.h"
#include "race/TavroManager.h"
#include "race/TavroNavigateTWaypoints.h"
#include "race/TavroRaceCar.h"
#include "race/TavroStatistics.h"
#include "race/TrackScene.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

// Puts computer-driven cars on a named track and opens the race once they stand still. The steps
// of the constructor depend on each other: the scenes and car templates are registered before the
// load, the load fills the grid, and the cars are placed from that grid.
struct RaceOnTrack {
    explicit RaceOnTrack(const char* track, int cars, int laps)
    {
        TavroStatistics::canRace = false;
        TavroStatistics::totalLaps = laps;
        // The callback stores the grid through this, so the scene has to be built while this
        // object is alive and at the same address.
        RegisterTrackScenes(ZORVEX_ASSETS_DIR, {[this](const TrackData&, TrackSceneObjects& objects) {
            grid = objects.gridPositions;
        }});
        RegisterRaceCarTemplates();
        engine::SceneManager::LoadScene(track);
        world.RunFrames(1);
        TavroManager* manager = TavroManager::instance();
        // Entry 0 of the grid is passed over and car k stands on entry k + 1, so four cars take
        // entries 1 to 4 and a grid of n entries holds at most n - 1 cars.
        for (int k = 0; k < cars && k + 1 < static_cast<int>(grid.size()); ++k) {
            const engine::Transform& slot = *grid[static_cast<std::size_t>(k + 1)];
            auto& car = engine::Instantiate("Cars/SuperLateModelAI", slot.position(), slot.rotation());
            auto* record = car.GetComponent<TavroCarControllerAI>();
            record->rollingStart = false;
            record->humanError = 0.0f;
            auto* tracker = car.GetComponent<TavroNavigateTWaypoints>();
            tracker->SetManager(manager);
            tracker->SetEnabled(true);
            manager->OpponentsVar.emplace_back(record);
            records.push_back(record);
        }
        // The cars stand for one second with racing still off. They then share one start time
        // taken after that second, so the wait does not count towards their totals.
        world.RunFor(1.0f);
        for (auto* record : records) record->SetStartTime(engine::Time::time());
        TavroStatistics::canRace = true;
    }
    // The flag is static and would otherwise stay on for the next test in the same process.
    ~RaceOnTrack() { TavroStatistics::canRace = false; }

    engine::TestWorld world;
    std::vector<engine::Ref<engine::Transform>> grid;
    std::vector<TavroCarControllerAI*> records;
};

TEST(TavroCarControllerAIRace, ComputerDriversLapAndFinish)
{
    RaceOnTrack race("RichmondRaceway", 4, 3);
    bool finite = true;
    // At most 240 simulated seconds are run. The loop ends early once every car has finished, and
    // a car still driving at the limit fails the check below.
    for (int second = 0; second < 240; ++second) {
        race.world.RunFor(1.0f);
        for (auto* record : race.records) {
            const auto* vehicle = record->GetComponent<vehiclephysics::VehicleController>();
            // The inputs are sampled once per simulated second. The result is carried along with a
            // logical and, so a single NaN or infinity keeps it false to the end.
            finite = finite && std::isfinite(vehicle->steerInput) && std::isfinite(vehicle->throttleInput) &&
                     std::isfinite(vehicle->brakeInput);
        }
        bool all = true;
        for (auto* record : race.records) all = all && record->GetEndRace();
        if (all) break;
    }
    for (auto* record : race.records) {
        std::printf("%s lap %d total %.2f fastest %.2f pos (%.1f, %.1f)\n", record->name().c_str(), record->GetLap(),
                    record->GetTotalTime(), record->fastestLapTime, record->transform().position().x,
                    record->transform().position().z);
        EXPECT_TRUE(record->GetEndRace());
    }
    EXPECT_TRUE(finite);
}

} // namespace
