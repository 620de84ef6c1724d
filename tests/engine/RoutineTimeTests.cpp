/*
 * Checks how routines, fixed steps and the clock advance together when a TestWorld runs frames by
 * hand. Runner's routines write step names with frame numbers into its log, and the tests start
 * them, run a known number of frames and compare the whole log. Time scale, target frame rate and
 * the runner's active state are changed between runs, so the order of those calls decides the
 * expected frame numbers.
 */
#include "platform/engine/TestWorld.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using ::testing::ElementsAre;

namespace {

// Records which frame each step of its routines ran in.
class Runner : public Behaviour {
public:
    std::vector<std::string> log;
    bool ready = false;

    // Appends entries such as "done@8". The log keeps the order of execution, so a comparison also
    // checks which of two steps in the same frame ran first.
    void Note(const std::string& what) { log.push_back(what + "@" + std::to_string(Time::frameCount())); }

    Routine Seconds(float seconds)
    {
        Note("wait");
        co_await WaitForSeconds(seconds);
        Note("done");
    }
    Routine Realtime(float seconds)
    {
        co_await WaitForSecondsRealtime(seconds);
        Note("real");
    }
    // The conditions read the member through this on each check, so a test can flip ready between
    // frames and see the routine react in the next one.
    Routine Until()
    {
        co_await WaitUntil([this] { return ready; });
        Note("ready");
        co_await WaitWhile([this] { return ready; });
        Note("unready");
    }
    Routine Inner()
    {
        Note("inner start");
        co_await NextFrame();
        Note("inner end");
    }
    // Awaits the Routine itself, without a StartCoroutine call for it, so Inner runs as a part of
    // this routine.
    Routine Outer()
    {
        Note("outer start");
        co_await Inner();
        Note("outer end");
    }
    // Waits a frame before throwing, so the exception comes up while frames run and not inside
    // StartCoroutine, which already runs a routine up to its first wait.
    Routine Failing()
    {
        co_await NextFrame();
        throw std::runtime_error("routine failed");
    }
    // Has no end of its own, so a handle to it stops running only through a stop from outside.
    Routine Forever()
    {
        while (true) co_await NextFrame();
    }
    // Takes a handle to a routine that was started separately, unlike Outer, which awaits a
    // routine it creates itself.
    Routine WaitFor(Coroutine other)
    {
        co_await other;
        Note("other ended");
    }
};

class RoutineTime : public ::testing::Test {
protected:
    TestWorld world{50}; // 0.02 s per frame: one fixed step each
    // Members are built in declaration order, so this must stay below world for the object to be
    // created after the world.
    Runner& runner = GameObject::Create("Runner").AddComponent<Runner>();
};

} // namespace

TEST_F(RoutineTime, WaitForSecondsUsesScaledTimeAndRealtimeIgnoresTheScale)
{
    runner.StartCoroutine(runner.Seconds(0.1f));
    runner.StartCoroutine(runner.Realtime(0.1f));
    world.RunFrames(2); // 0.04 s
    Time::SetTimeScale(0.5f);
    world.RunFrames(6); // scaled 0.04 + 0.06 = 0.1 at frame 8; realtime 0.1 at frame 5
    EXPECT_THAT(runner.log, ElementsAre("wait@0", "real@5", "done@8"));
    EXPECT_NEAR(Time::time(), 0.1f, 1e-5f);
    EXPECT_NEAR(Time::unscaledTime(), 0.16f, 1e-5f);
}

TEST_F(RoutineTime, TimeScaleZeroStopsFixedStepsAndScaledWaits)
{
    struct Stepper : Behaviour {
        int fixed = 0;
        void FixedUpdate() override { ++fixed; }
    };
    Stepper& stepper = runner.gameObject().AddComponent<Stepper>();
    runner.StartCoroutine(runner.Seconds(0.05f));
    Time::SetTimeScale(0.0f);
    world.RunFrames(100);
    EXPECT_EQ(stepper.fixed, 0);
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_THAT(runner.log, ElementsAre("wait@0"));
    Time::SetTimeScale(1.0f);
    // Three frames give 0.06 s, the first total past the 0.05 s wait. The hundred frames at scale
    // zero added no scaled time but still counted, hence frame 103.
    world.RunFrames(3);
    EXPECT_EQ(stepper.fixed, 3);
    EXPECT_THAT(runner.log, ElementsAre("wait@0", "done@103"));
}

TEST_F(RoutineTime, ConditionsNestedRoutinesAndAwaitedHandles)
{
    runner.StartCoroutine(runner.Until());
    Coroutine outer = runner.StartCoroutine(runner.Outer());
    runner.StartCoroutine(runner.WaitFor(outer));
    world.RunFrames(2);
    // Set after frame 2, so WaitUntil passes in frame 3. The WaitWhile that follows still sees
    // true there and passes in frame 4, after ready is cleared.
    runner.ready = true;
    world.RunFrame();
    runner.ready = false;
    world.RunFrames(2);
    EXPECT_THAT(runner.log, ElementsAre("outer start@0", "inner start@0", "inner end@1", "outer end@1",
                                        "other ended@1", "ready@3", "unready@4"));
    EXPECT_FALSE(outer.IsRunning());
}

TEST_F(RoutineTime, StopByHandleDeactivationAndFailuresEndRoutines)
{
    Coroutine forever = runner.StartCoroutine(runner.Forever());
    Coroutine other = runner.StartCoroutine(runner.Forever());
    world.RunFrame();
    runner.StopCoroutine(forever);
    EXPECT_FALSE(forever.IsRunning());
    EXPECT_TRUE(other.IsRunning());
    runner.StopCoroutine(forever); // stale: harmless
    runner.StopCoroutine(Coroutine());

    // A failing routine is logged and ends; the others go on.
    std::vector<std::string> errors;
    Log::SetHandler([&](LogType type, const std::string& text) {
        if (type == LogType::Exception) errors.push_back(text);
    });
    Coroutine failing = runner.StartCoroutine(runner.Failing());
    world.RunFrames(2);
    // The handler holds a reference to the local errors vector, so it must be removed before the
    // test ends.
    Log::SetHandler({});
    EXPECT_FALSE(failing.IsRunning());
    EXPECT_THAT(errors, ElementsAre("routine failed"));
    EXPECT_TRUE(other.IsRunning());

    // Deactivation kills the routines, but not a delayed call; starting on an inactive object fails.
    bool called = false;
    runner.CallDelayed([&] { called = true; }, 0.1f);
    runner.gameObject().SetActive(false);
    EXPECT_FALSE(other.IsRunning());
    EXPECT_FALSE(runner.StartCoroutine(runner.Forever()));
    // At 50 frames a second this is six frames, one more than the 0.1 s delay needs.
    world.RunFor(0.12f);
    EXPECT_TRUE(called);
}

TEST_F(RoutineTime, FixedStepsFollowTheFrameRateAndTheCap)
{
    struct Stepper : Behaviour {
        int fixed = 0;
        float seenDelta = 0.0f;
        void FixedUpdate() override
        {
            ++fixed;
            seenDelta = Time::deltaTime();
        }
    };
    Stepper& stepper = runner.gameObject().AddComponent<Stepper>();
    Application::SetTargetFrameRate(30);
    world.RunFor(60.0f); // a minute of game time: 50 steps a second
    // A frame of 1/30 s holds one and two thirds steps of 0.02 s, so the remainder must carry over
    // between frames: five steps for every three frames, 3000 in 1800 frames.
    EXPECT_EQ(stepper.fixed, 3000);
    EXPECT_EQ(Time::frameCount(), 1800);
    EXPECT_FLOAT_EQ(stepper.seenDelta, 0.02f);
    EXPECT_NEAR(Time::time(), 60.0f, 1e-3f);

    // The frame-time SmoothDamp reads this frame's deltaTime.
    float velocity = 0.0f;
    float viaFrame = Mathf::SmoothDamp(0.0f, 10.0f, velocity, 1.0f);
    // SmoothDamp changes the velocity passed to it, so the second call needs its own, starting
    // from zero again.
    float velocity2 = 0.0f;
    EXPECT_FLOAT_EQ(viaFrame, Mathf::SmoothDamp(0.0f, 10.0f, velocity2, 1.0f, Mathf::Infinity, 1.0f / 30.0f));

    // A long frame is capped: at most maximumDeltaTime / fixedDeltaTime steps.
    Application::SetTargetFrameRate(1);
    int before = stepper.fixed;
    world.RunFrame();
    // The frame lasts 1 s but counts as 0.1 s of game time, which holds five steps of 0.02 s. The
    // unscaled delta is not capped.
    EXPECT_EQ(stepper.fixed - before, 5);
    EXPECT_NEAR(Time::deltaTime(), 0.1f, 1e-6f);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f, 1e-6f);
}

TEST_F(RoutineTime, ResetClearsTimeScenesAndRegistrations)
{
    SceneManager::RegisterScene("Track", [](Scene&) {});
    Templates::Register("Cars/Car", [](GameObject&) {});
    Time::SetTimeScale(0.5f);
    world.RunFrames(10);
    Engine::Reset();
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(SceneManager::IsRegistered("Track"));
    EXPECT_FALSE(Templates::Exists("Cars/Car"));
    EXPECT_EQ(FindObjectOfType<Runner>(), nullptr);
    EXPECT_THROW(Instantiate("Cars/Car"), MissingReferenceException);
}
