// A seeded race in a process that has already raced is the race of a fresh process: what a
// scripted session or the menus do, one track scene after another.
#include "app/ComputerRace.h"

#include "foundation/EnumReflection.h"
#include "foundation/TuningTables.h"
#include "platform/engine/TestWorld.h"
#include "platform/engine/Workers.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroLevelLoadVariables.h"
#include "race/TavroStatistics.h"
#include "racescene/PlayerAPI.h"
#include "racescene/RaceScene.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

struct Race {
    GameConstants::Tracks track;
    std::uint32_t seed;
    int opponents = 2;
};

// Every car's laps and times, and where it stands and how it moves at the end, to the bit.
std::string Bits(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return fmt::format("{:08x}", bits);
}

// Runs one seeded race of two laps (two computer cars and the demonstration car unless told) on
// the loaded engine, after whatever ran before; loaded(cars) runs once the track is loaded.
using Cars = std::vector<engine::Ref<TavroCarControllerAI>>;
std::string RunRace(const Race& race, const std::function<void(const Cars&)>& loaded = {})
{
    engine::Random::Shared().Seed(race.seed);
    engine::Random::InitState(race.seed);
    GameConstants::SetSelectedRaceQuery([track = race.track] {
        return GameConstants::SelectedRace{track, GameConstants::CarTypes::AMod};
    });
    TavroStatistics::canRace = false;
    auto* settings = engine::FindObjectOfType<TavroLevelLoadVariables>();
    if (!settings) {
        engine::GameObject& holder = engine::GameObject::Create("TavroLevelLoadVariables");
        settings = &holder.AddComponent<TavroLevelLoadVariables>();
        engine::DontDestroyOnLoad(holder);
    }
    app::ConfigureComputerRace(*settings, {race.track, GameConstants::CarTypes::AMod, GameConstants::AIDifficulty::Hard, race.opponents, 2,
                                           TavroLevelLoadVariables::RaceStartType::Standing});
    engine::SceneManager::LoadScene(std::string(zorvex::EnumName(race.track)));
    TavroStatistics* standings = TavroStatistics::instance();
    if (!standings) return "no track scene";
    if (PlayerAPI* demo = PlayerAPI::Instance()) {
        demo->CarControllerAiInstance->onRaceEnd.Add([] { TavroStatistics::canRace = true; });
    }
    if (loaded) loaded(standings->OpponentsVar);
    const auto finished = [standings] {
        for (const engine::Ref<TavroCarControllerAI>& car : standings->OpponentsVar) {
            if (!car->_endRace) return false;
        }
        return true;
    };
    for (int frame = 0; frame < 60 * 120 && !finished(); ++frame) engine::Engine::RunFrame();
    std::string text;
    for (const engine::Ref<TavroCarControllerAI>& car : standings->OpponentsVar) {
        const engine::Vector3 at = car->transform().position();
        text += fmt::format("{} {} total {} fastest {} at {} {} {}\n", car->driverName, car->carNumber, Bits(car->_totalTime),
                            Bits(car->fastestLapTime), Bits(at.x), Bits(at.y), Bits(at.z));
    }
    return text;
}

std::string FreshRace(const Race& race, const std::function<void(const Cars&)>& loaded = {})
{
    engine::TestWorld world;
    RegisterRaceScenes(ZORVEX_ASSETS_DIR);
    return RunRace(race, loaded);
}

TEST(SameSeed, ThreeRacesInOneProcessAreEachTheRaceOfAFreshOne)
{
    const Race races[] = {{GameConstants::Tracks::ElbowsUp, 3}, {GameConstants::Tracks::SlideJobCity, 5},
                          {GameConstants::Tracks::ElbowsUp, 3}};
    std::vector<std::string> fresh;
    for (const Race& race : races) fresh.push_back(FreshRace(race));

    engine::TestWorld world;
    RegisterRaceScenes(ZORVEX_ASSETS_DIR);
    // Menus run between the races, at their own frame rate.
    engine::SceneManager::RegisterScene("Menus", [](engine::Scene&) {});
    for (std::size_t i = 0; i < std::size(races); ++i) {
        SCOPED_TRACE(zorvex::EnumName(races[i].track));
        EXPECT_EQ(RunRace(races[i]), fresh[i]);
        engine::Application::SetTargetFrameRate(30);
        engine::SceneManager::LoadScene("Menus");
        engine::Engine::RunFrames(7);
        engine::Application::SetTargetFrameRate(60);
    }
}

struct ThreadsForTest {
    ~ThreadsForTest() { engine::Workers::SetThreads(1); }
};

// Nudges one car ahead every few physics steps, from the callback of whichever other car comes
// first in that step, after the step's drivers have decided.
class CarNudger : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> nudged;
    std::shared_ptr<std::uint64_t> lastNudge;
    void FixedUpdate() override
    {
        const std::uint64_t step = engine::Time::fixedStepCount();
        if (step % 3 != 0 || *lastNudge == step || !nudged) return;
        *lastNudge = step;
        nudged->SetPosition(nudged->position() + nudged->forward() * 0.3f);
    }
};

// The cars' vehicle models of a step advance on the worker threads, and the drivers decide there:
// any number of threads gives the race of one thread, to the bit, with cars side by side and
// touching.
TEST(SameSeed, AnyNumberOfThreadsGivesTheRaceOfOne)
{
    const Race race{GameConstants::Tracks::ElbowsUp, 7, 9};
    ThreadsForTest reset;
    engine::Workers::SetThreads(1);
    const std::string one = FreshRace(race);
    for (const int threads : {2, 8}) {
        SCOPED_TRACE(threads);
        engine::Workers::SetThreads(threads);
        EXPECT_EQ(FreshRace(race), one);
    }
}

// A car moved by another car's callback within a step, after the step's drivers decided: every
// driver sees it where it stands from the next step on, so the race is still the one thread's.
TEST(SameSeed, ACarMovedWithinAStepIsSeenWhereItStandsWithAnyNumberOfThreads)
{
    const Race race{GameConstants::Tracks::ElbowsUp, 11, 5};
    const auto nudgeOneCar = [](const Cars& cars) {
        const auto lastNudge = std::make_shared<std::uint64_t>(0);
        for (std::size_t i = 0; i + 1 < cars.size(); ++i) {
            auto& nudger = cars[i]->gameObject().AddComponent<CarNudger>();
            nudger.nudged = &cars.back()->transform();
            nudger.lastNudge = lastNudge;
        }
    };
    ThreadsForTest reset;
    engine::Workers::SetThreads(1);
    const std::string one = FreshRace(race, nudgeOneCar);
    engine::Workers::SetThreads(4);
    EXPECT_EQ(FreshRace(race, nudgeOneCar), one);
}

// Draws from the engine's stream every physics step, as a sound or an effect might.
class StreamDrawer : public engine::Behaviour {
public:
    void FixedUpdate() override { (void)engine::Random::value(); }
};

// Each driver draws from its own stream: another user of the engine's stream during the race
// changes nothing of it.
TEST(SameSeed, DrawsFromTheEnginesStreamDuringTheRaceLeaveTheDriversAlone)
{
    const Race race{GameConstants::Tracks::ElbowsUp, 5, 3};
    const std::string alone = FreshRace(race);
    EXPECT_EQ(FreshRace(race, [](const Cars& cars) { cars.front()->gameObject().AddComponent<StreamDrawer>(); }), alone);
}

// The drivers decide on the workers, but what they tell the game (here: the end of each car's
// race) reaches its listeners on the main thread, each car in its own callback.
TEST(SameSeed, TheDriversEventsReachTheirListenersOnTheMainThread)
{
    ThreadsForTest reset;
    engine::Workers::SetThreads(4);
    const std::thread::id main = std::this_thread::get_id();
    auto heard = std::make_shared<std::vector<bool>>();
    FreshRace({GameConstants::Tracks::ElbowsUp, 13, 5}, [&](const Cars& cars) {
        for (const engine::Ref<TavroCarControllerAI>& car : cars) {
            car->onRaceEnd.Add([heard, main] { heard->push_back(std::this_thread::get_id() == main); });
        }
    });
    ASSERT_FALSE(heard->empty());
    for (const bool onMain : *heard) EXPECT_TRUE(onMain);
}

} // namespace
