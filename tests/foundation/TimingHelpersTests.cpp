/*
 * Pins how CleanlyKillCoroutine treats an optional coroutine handle in four states: empty,
 * running, finished, and left over from a destroyed owner. Each test builds a fresh world with one
 * Ticker, whose tick count shows from outside whether its routine still advances. In all four the
 * handle must be empty after the call.
 */
#include "foundation/TimingHelpers.h"
#include "platform/engine/TestWorld.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using KVD::Util::Helpers::TimingHelpers::CleanlyKillCoroutine;

class Ticker : public engine::MonoBehaviour {
public:
    engine::Routine Count(int frames)
    {
        for (int i = 0; i < frames; ++i) {
            ++ticks;
            // The wait follows the increment, so a live routine adds exactly one tick per frame,
            // which lets the tests compare tick counts with frame counts.
            co_await engine::NextFrame{};
        }
    }
    int ticks = 0;
};

TEST(TimingHelpers, HandleWithoutValueIsLeftAloneAndKillsNothing)
{
    engine::TestWorld world;
    Ticker& ticker = engine::GameObject::Create("Ticker").AddComponent<Ticker>();
    const engine::Coroutine running = ticker.StartCoroutine(ticker.Count(100));
    world.RunFrames(2);
    std::optional<engine::Coroutine> routine;
    CleanlyKillCoroutine(routine);
    EXPECT_FALSE(routine.has_value());
    // The owner's other routine runs on.
    const int ticks = ticker.ticks;
    // The empty handle must not fall back to stopping everything on the owner: three more frames
    // have to give three more ticks.
    world.RunFrames(3);
    EXPECT_TRUE(running.IsRunning());
    EXPECT_EQ(ticker.ticks, ticks + 3);
}

TEST(TimingHelpers, KillsARunningRoutineAndClearsTheHandle)
{
    engine::TestWorld world;
    Ticker& ticker = engine::GameObject::Create("Ticker").AddComponent<Ticker>();
    std::optional<engine::Coroutine> routine = ticker.StartCoroutine(ticker.Count(100));
    world.RunFrames(3);
    const int ticksWhenKilled = ticker.ticks;
    ASSERT_TRUE(routine->IsRunning());

    // The call empties the optional, so a copy of the handle is kept to ask whether the routine
    // itself stopped.
    const engine::Coroutine copy = *routine;
    CleanlyKillCoroutine(routine);
    EXPECT_FALSE(routine.has_value());
    EXPECT_FALSE(copy.IsRunning());
    world.RunFrames(5);
    EXPECT_EQ(ticker.ticks, ticksWhenKilled);
}

TEST(TimingHelpers, FinishedRoutineStillClearsTheHandle)
{
    engine::TestWorld world;
    Ticker& ticker = engine::GameObject::Create("Ticker").AddComponent<Ticker>();
    // Count(1) ticks once and waits one frame, so three frames are enough for it to end by itself.
    std::optional<engine::Coroutine> routine = ticker.StartCoroutine(ticker.Count(1));
    world.RunFrames(3);
    ASSERT_FALSE(routine->IsRunning());

    CleanlyKillCoroutine(routine);
    EXPECT_FALSE(routine.has_value());
}

TEST(TimingHelpers, HandleOfADestroyedOwnerIsHarmless)
{
    engine::TestWorld world;
    Ticker& ticker = engine::GameObject::Create("Ticker").AddComponent<Ticker>();
    std::optional<engine::Coroutine> routine = ticker.StartCoroutine(ticker.Count(100));
    // The handle still has a value here although its owner is gone; the kill must cope with that
    // and still clear it.
    engine::Destroy(ticker.gameObject());
    world.RunFrame();

    CleanlyKillCoroutine(routine);
    EXPECT_FALSE(routine.has_value());
}

} // namespace
