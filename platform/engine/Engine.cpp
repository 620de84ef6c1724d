/*
 * Drives the game frame by frame on state kept in one World. A frame advances the clock, starts
 * new components, catches up the fixed steps, runs Update, routines and LateUpdate, then rendering
 * systems, destroys and scene loads. Per-frame callbacks go only to components already started, so
 * pending starts run ahead of both the fixed updates and Update. Systems from other layers sit in
 * one sorted list, and the handle returned on registering removes them. The time functions read
 * the same World, so some answers depend on whether a fixed step is running.
 */
#include "platform/engine/Engine.h"

#include "platform/engine/detail/World.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <random>
#include <thread>

namespace engine {

namespace {

using detail::GetWorld;
using detail::World;
using Wait = detail::RoutineState::Wait;

using FrameScope = detail::BusyScope;

// Length of one frame at the target rate: 50 gives 0.02 s, while 0 or a negative rate falls back
// to 1/60 s.
double FrameSeconds()
{
    int fps = GetWorld().targetFrameRate;
    return 1.0 / (fps > 0 ? fps : 60);
}

void RunSystems(FramePhase phase)
{
    // The due functions are copied first because a system may add or drop systems while it runs,
    // which would invalidate the loop over the list. A system removed during the phase therefore
    // still runs in it, and one added waits for the next.
    std::vector<std::function<void()>> due;
    for (const auto& system : GetWorld().systems) {
        if (system.phase == phase) due.push_back(system.run);
    }
    for (const auto& run : due) {
        try {
            run();
        } catch (const std::exception& error) {
            Log::Exception(error);
        }
    }
}

void AdvanceClock()
{
    World& world = GetWorld();
    double unscaled;
    if (world.virtualClock) {
        unscaled = FrameSeconds();
        world.realtime += unscaled;
    } else {
        auto now = std::chrono::steady_clock::now();
        // Without a target rate the real clock does not wait at all. At a target of 50, a frame
        // that comes 12 ms after the last one sleeps for the remaining 8 ms.
        if (world.targetFrameRate > 0) {
            auto due = world.lastFrame + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                             std::chrono::duration<double>(FrameSeconds()));
            if (now < due) {
                RunSystems(FramePhase::BeforeStall);
                std::this_thread::sleep_until(due);
                // Read again after the sleep, which may end late, so that the delta covers the
                // time that really passed.
                now = std::chrono::steady_clock::now();
            }
        }
        unscaled = std::chrono::duration<double>(now - world.lastFrame).count();
        world.lastFrame = now;
        world.realtime = detail::RealSeconds();
    }
    ++world.frameCount;
    world.unscaledDeltaTime = unscaled;
    world.unscaledTime += unscaled;
    // The cap is applied before the scale. A frame of 0.25 s with a maximum of 0.1 and a time
    // scale of 0.5 moves time by 0.05 s, while unscaledTime moves by the full 0.25 s.
    world.deltaTime = std::min(unscaled, static_cast<double>(world.maximumDeltaTime)) * world.timeScale;
    world.time += world.deltaTime;
}

void RunPendingStarts()
{
    World& world = GetWorld();
    if (!world.startsPending) return;
    // Cleared before the calls, so that a request raised from inside a Start is kept for the next
    // run instead of being wiped.
    world.startsPending = false;
    std::vector<Component*> components;
    detail::CollectActiveComponents(components);
    for (Component* c : components) {
        if (ComponentAccess::Started(*c) || !ComponentAccess::Awoken(*c)) continue;
        if (!c->isActiveAndEnabled()) continue;
        // Set before the call, so that Start is not tried a second time even when it fails.
        ComponentAccess::Started(*c) = true;
        detail::SafeCall(*c, &Component::Start);
    }
}

// The callback for every started, active and enabled component, in scene order; idle is the
// callback's kIdle bit (components that do not override it are skipped).
// Raw pointers are safe for the length of a phase: destroys and scene loads only free objects
// at the end of the frame. The frame is already marked busy, so callbacks are called directly.
void RunCallback(void (Component::*callback)(), unsigned char idle)
{
    World& world = GetWorld();
    const auto components = detail::CallbackComponents(idle);
    // Every collected component sits in an active hierarchy until the hierarchy changes, so
    // until then only its own flags need checking.
    const std::uint64_t collectedAt = world.hierarchyVersion;
    for (Component* c : *components) {
        // The idle bit is checked again here because a component may have set it after the list
        // was built. One that is not started yet is left for the next round of pending starts.
        if (ComponentAccess::Idle(*c, idle) || !ComponentAccess::Started(*c)) continue;
        const bool active = world.hierarchyVersion == collectedAt ? ComponentAccess::EnabledFlag(*c)
                                                                   : c->isActiveAndEnabled();
        if (!active) continue;
        try {
            (c->*callback)();
        } catch (const std::exception& error) {
            Log::Exception(error);
        }
    }
}

void FixedSteps()
{
    // Runs zero, one or several steps per frame. With a step of 0.02 and frames of 1/60 s, the
    // first frame (time 0.0167) runs none, and the second (0.0333) runs one and leaves fixedTime
    // at 0.02.
    World& world = GetWorld();
    // A small tolerance so that float-sized steps land on frame boundaries they should meet.
    while (world.fixedTime + world.fixedDeltaTime <= world.time + 1e-7) {
        world.fixedTime += world.fixedDeltaTime;
        ++world.fixedStepCount;
        // From here to the end of the step, Time::time and Time::deltaTime answer with the fixed
        // clock, for the callbacks, systems and routines alike.
        world.inFixedStep = true;
        RunPendingStarts();
        RunCallback(&Component::FixedUpdate, ComponentAccess::kIdleFixedUpdate);
        RunSystems(FramePhase::FixedStep);
        detail::ResumeRoutines(Wait::FixedUpdate);
        world.inFixedStep = false;
    }
}

void SendToAll(const std::function<void(Component&)>& send)
{
    std::vector<Component*> components;
    detail::CollectActiveComponents(components);
    // These sends open no busy scope of their own, so a callback may lead to other components
    // being freed. Each one is therefore held by a Ref and looked up again just before its turn.
    std::vector<Ref<Component>> alive(components.begin(), components.end());
    for (const Ref<Component>& ref : alive) {
        Component* c = ref.get();
        if (!c || !c->isActiveAndEnabled()) continue;
        try {
            send(*c);
        } catch (const std::exception& error) {
            Log::Exception(error);
        }
    }
}

} // namespace

double detail::RealSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - GetWorld().realStart).count();
}

void Engine::RunFrame()
{
    FrameScope scope;
    AdvanceClock();
    RunSystems(FramePhase::BeginFrame);
    RunPendingStarts();
    FixedSteps();
    // The fixed steps may have woken new components. They have to be started here, or the Update
    // below would pass over them.
    RunPendingStarts();
    RunCallback(&Component::Update, ComponentAccess::kIdleUpdate);
    detail::ResumeRoutines(Wait::None);
    RunCallback(&Component::LateUpdate, ComponentAccess::kIdleLateUpdate);
    RunSystems(FramePhase::Render);
    detail::ResumeRoutines(Wait::EndOfFrame);
    detail::ProcessDestroys();
    if (detail::SceneBuildsDue()) RunSystems(FramePhase::BeforeStall);
    detail::ProcessSceneLoads();
}

void Engine::RunFrames(int count)
{
    for (int i = 0; i < count; ++i) RunFrame();
}

void Engine::RunFor(float seconds)
{
    // The small allowance keeps rounding in the summed deltas from costing an extra frame: one
    // second at 60 frames per second takes 60 frames, not 61. Unscaled time is used, so the loop
    // also ends when the time scale is 0.
    double end = GetWorld().unscaledTime + seconds - 1e-9;
    while (GetWorld().unscaledTime < end) RunFrame();
}

bool Engine::RunUntil(const std::function<bool()>& condition, int maxFrames)
{
    // The condition is tested before each frame and once more after the last. If it already holds
    // no frame is run, and with maxFrames 0 it is tested once.
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        RunFrame();
    }
    return condition();
}

void Engine::UseVirtualClock() { GetWorld().virtualClock = true; }

void Engine::UseRealClock()
{
    World& world = GetWorld();
    world.virtualClock = false;
    // Restarted here so that the first real frame does not count the time spent under the virtual
    // clock.
    world.lastFrame = std::chrono::steady_clock::now();
    // A real run draws differently on every install and start (the default player name, car
    // numbers); the virtual clock keeps the fixed seed, so headless runs and tests repeat.
    Random::InitState(std::random_device{}());
}

bool Engine::usingVirtualClock() { return GetWorld().virtualClock; }

SystemHandle& SystemHandle::operator=(SystemHandle&& other) noexcept
{
    // Without this check a handle moved onto itself would remove its own system. Otherwise the
    // system held so far is removed, and the other handle is emptied so that only one of them owns
    // the id.
    if (this != &other) {
        Reset();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void SystemHandle::Reset()
{
    if (id_ == 0) return;
    auto& systems = GetWorld().systems;
    systems.erase(std::remove_if(systems.begin(), systems.end(), [this](const auto& s) { return s.id == id_; }),
                  systems.end());
    id_ = 0;
}

SystemHandle Engine::AddSystem(FramePhase phase, std::function<void()> system, int order)
{
    World& world = GetWorld();
    std::uint64_t id = ++world.nextSystemId;
    auto& systems = world.systems;
    // Inserting before the first higher order keeps the list sorted and equal orders in the
    // sequence they were added: a new order 0 among 0, 0, 5 goes in third place. All phases share
    // this list, and RunSystems picks out its own.
    auto at = std::find_if(systems.begin(), systems.end(), [order](const auto& s) { return s.order > order; });
    systems.insert(at, {id, phase, order, std::move(system)});
    return SystemHandle(id);
}

void Engine::SetApplicationPaused(bool paused)
{
    World& world = GetWorld();
    if (world.paused == paused) return;
    // Stored before the callbacks run, so that one asking Application::isPaused sees the new
    // state.
    world.paused = paused;
    SendToAll([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::Shutdown()
{
    RunSystems(FramePhase::BeforeStall);
    // Sent while the scenes are still loaded, so that the callbacks can reach other objects; the
    // scenes are taken down only afterwards.
    SendToAll([](Component& c) { c.OnApplicationQuit(); });
    FrameScope scope;
    detail::ResetScenes();
    detail::KillAllRoutines();
}

void Engine::Reset()
{
    World& world = GetWorld();
    // Listeners first: a test's listeners may capture locals that are already gone.
    world.sceneLoaded.Clear();
    world.sceneUnloaded.Clear();
    {
        // The inner block ends the busy scope before the rest of the state is put back and onReset
        // is raised.
        FrameScope scope;
        detail::ResetScenes();
        detail::KillAllRoutines();
    }
    world.sceneRegistry.clear();
    world.templates.clear();
    world.pendingWake.clear();
    world.pendingDestroys.clear();
    world.pendingLoads.clear();
    world.asyncOps.clear();
    // These entries hold plain pointers to components of the scenes just taken down, so they must
    // not outlive them.
    world.foundFirst.clear();
    world.typeMatches.clear();
    world.buildDepth = 0;
    world.frameCount = 0;
    world.time = world.deltaTime = world.unscaledTime = world.unscaledDeltaTime = 0.0;
    world.fixedTime = world.realtime = world.levelLoadTime = 0.0;
    world.fixedDeltaTime = 0.02f;
    world.timeScale = 1.0f;
    world.maximumDeltaTime = 0.1f;
    world.inFixedStep = false;
    world.startsPending = false;
    world.fixedStepCount = 0;
    world.targetFrameRate = -1;
    world.virtualClock = true;
    world.headless = true;
    world.realStart = world.lastFrame = std::chrono::steady_clock::now();
    world.quitRequested = false;
    world.paused = false;
    // Cleared a second time because callbacks run while the scenes were taken down may have added
    // listeners.
    world.sceneLoaded.Clear();
    world.sceneUnloaded.Clear();
    Random::ResetAll();
    LayerMask::ResetNames();
    // Raised when everything above is back to its defaults, so that handlers can already build on
    // the fresh state.
    world.onReset.Invoke();
}

Event<>& Engine::onReset() { return GetWorld().onReset; }

bool Engine::inFrame() { return GetWorld().frameDepth > 0; }

// ---- Time -------------------------------------------------------------------------------------

float Time::time() { return static_cast<float>(GetWorld().inFixedStep ? GetWorld().fixedTime : GetWorld().time); }
// Within a fixed step this is the step length, so the same movement code works in FixedUpdate and
// in Update.
float Time::deltaTime()
{
    return GetWorld().inFixedStep ? GetWorld().fixedDeltaTime : static_cast<float>(GetWorld().deltaTime);
}
float Time::unscaledTime() { return static_cast<float>(GetWorld().unscaledTime); }
float Time::unscaledDeltaTime() { return static_cast<float>(GetWorld().unscaledDeltaTime); }
float Time::fixedTime() { return static_cast<float>(GetWorld().fixedTime); }
float Time::fixedDeltaTime() { return GetWorld().fixedDeltaTime; }
// The lower limit keeps the loop in FixedSteps finite: with a step of 0, fixedTime would never
// catch up with time.
void Time::SetFixedDeltaTime(float seconds) { GetWorld().fixedDeltaTime = std::max(0.0001f, seconds); }
float Time::timeScale() { return GetWorld().timeScale; }
// A negative scale becomes 0, so time can stand still but not run backwards.
void Time::SetTimeScale(float scale) { GetWorld().timeScale = std::max(0.0f, scale); }
float Time::maximumDeltaTime() { return GetWorld().maximumDeltaTime; }
// The cap is held to at least one fixed step: asking for 0.01 with a step of 0.02 stores 0.02.
void Time::SetMaximumDeltaTime(float seconds) { GetWorld().maximumDeltaTime = std::max(GetWorld().fixedDeltaTime, seconds); }
int Time::frameCount() { return GetWorld().frameCount; }
float Time::realtimeSinceStartup()
{
    // Under the virtual clock the value moves only when a frame begins. Under the real clock each
    // call reads the time anew, so it also advances within a frame.
    return static_cast<float>(GetWorld().virtualClock ? GetWorld().realtime : detail::RealSeconds());
}
float Time::timeSinceLevelLoad()
{
    const World& world = GetWorld();
    // Subtracted as doubles and narrowed last, so that a short time since the load stays exact
    // after a long run.
    return static_cast<float>((world.inFixedStep ? world.fixedTime : world.time) - world.levelLoadTime);
}
bool Time::inFixedTimeStep() { return GetWorld().inFixedStep; }
std::uint64_t Time::fixedStepCount() { return GetWorld().fixedStepCount; }

float Mathf::SmoothDamp(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed)
{
    return SmoothDamp(current, target, currentVelocity, smoothTime, maxSpeed, Time::deltaTime());
}

float Mathf::SmoothDampAngle(float current, float target, float& currentVelocity, float smoothTime, float maxSpeed)
{
    return SmoothDampAngle(current, target, currentVelocity, smoothTime, maxSpeed, Time::deltaTime());
}

int Application::targetFrameRate() { return GetWorld().targetFrameRate; }
// Zero or less means no target: the real clock then runs without waiting, and the virtual clock
// steps by 1/60 s.
void Application::SetTargetFrameRate(int fps) { GetWorld().targetFrameRate = fps; }
namespace {
// Set from a signal handler, so a lock-free atomic rather than the world's state; a stop is not
// undone by an engine reset.
std::atomic<int> requestedStop{0};
// A signal handler may only touch atomics that take no lock, since the interrupted thread could be
// holding that lock.
static_assert(std::atomic<int>::is_always_lock_free);
} // namespace

void Application::Quit() { GetWorld().quitRequested = true; }
// True after either request. Engine::Reset clears the first but not the signal, which stays set
// for the life of the process.
bool Application::quitRequested() { return GetWorld().quitRequested || requestedStop.load() != 0; }
void Application::RequestStop(int signal) noexcept { requestedStop.store(signal); }
int Application::stopSignal() { return requestedStop.load(); }
bool Application::isHeadless() { return GetWorld().headless; }
void Application::SetHeadless(bool headless) { GetWorld().headless = headless; }
bool Application::isPaused() { return GetWorld().paused; }

} // namespace engine
