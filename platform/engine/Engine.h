#pragma once

// The engine layer in one include, and the frame loop.
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/LayerMask.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/math/Math.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

// Where a layer's per-frame work runs inside the frame.
enum class FramePhase {
    BeginFrame, // after the clock advanced, before the fixed steps (input, web completions)
    FixedStep,  // in every fixed step, after the behaviours' FixedUpdate (physics step, then its
                // collision events), before routines waiting for the fixed update
    Render,     // after LateUpdate, before end-of-frame routines
    BeforeStall, // before the loop holds still: it sleeps for the target frame rate, loads
                 // scenes or shuts down (the window shows the picture it has finished)
};

// Removes its system when destroyed or reset.
class SystemHandle {
public:
    SystemHandle() = default;
    explicit SystemHandle(std::uint64_t id) : id_(id) {}
    SystemHandle(SystemHandle&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    SystemHandle& operator=(SystemHandle&& other) noexcept;
    SystemHandle(const SystemHandle&) = delete;
    SystemHandle& operator=(const SystemHandle&) = delete;
    ~SystemHandle() { Reset(); }
    void Reset();
    explicit operator bool() const { return id_ != 0; }

private:
    std::uint64_t id_ = 0;
};

// The frame loop, written in this one place. One frame:
//   1. frameCount + 1; the clock advances (virtual: 1/targetFrameRate); deltaTime is the capped,
//      scaled delta
//   2. BeginFrame systems
//   3. pending Start calls
//   4. fixed steps of fixedDeltaTime until fixedTime catches up with time; each: pending Start
//      calls, FixedUpdate, FixedStep systems (in order), routines waiting for the fixed update
//   5. pending Start calls, then Update
//   6. routines resumed: next frame, seconds (scaled and realtime), conditions, awaited routines
//   7. LateUpdate
//   8. Render systems
//   9. end-of-frame routines
//  10. deferred destroys (OnDisable, OnDestroy, routines killed, objects freed)
//  11. scene loads: pending single loads, then asynchronous ones (progress to 0.9; activation
//      when allowed); BeforeStall systems first when a scene is built
// BeforeStall systems also run before the real clock sleeps for the target frame rate (1) and
// at the start of Shutdown.
class Engine {
public:
    static void RunFrame();
    static void RunFrames(int count);
    // Runs frames until at least seconds of unscaled time have passed.
    static void RunFor(float seconds);
    // Runs frames until the condition holds or maxFrames ran; returns whether it holds.
    static bool RunUntil(const std::function<bool()>& condition, int maxFrames);

    // Virtual (headless) or real (window) clock. The virtual clock is the default. Switching to
    // the real clock seeds the engine's own random generator from the system's entropy.
    static void UseVirtualClock();
    static void UseRealClock();
    static bool usingVirtualClock();

    // Registers a layer's work at a phase; lower order runs first, equal orders by registration.
    [[nodiscard]] static SystemHandle AddSystem(FramePhase phase, std::function<void()> system, int order = 0);

    // OnApplicationPause(paused) to every active behaviour, when the state changes.
    static void SetApplicationPaused(bool paused);
    // OnApplicationQuit to every active behaviour, then every scene unloaded.
    static void Shutdown();

    // Back to the start-up state: every object destroyed (with its callbacks), routines killed,
    // scenes and templates unregistered, time at 0, time scale 1, fixed step 0.02 s, target frame
    // rate default, virtual clock, random generators reseeded, layer names reset. Frame systems
    // stay registered: they are wiring, not state. Raises onReset last, for layers that keep
    // state of their own.
    static void Reset();
    static Event<>& onReset();

    // True while the engine runs a frame, a scene load or a callback (loads requested then wait
    // for the end of a frame).
    static bool inFrame();
};

} // namespace engine
