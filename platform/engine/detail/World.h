#pragma once

// The engine's internal state: one world per process, reset by Engine::Reset. Only the
// engine's own sources include this header.

#include "platform/engine/Engine.h"

#include <chrono>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {

struct ObjectAccess {
    static void MarkDestroyRequested(Object& o) { o.destroyRequested_ = true; }
};

struct ComponentAccess {
    static void SetOwner(Component& c, GameObject& go)
    {
        c.gameObject_ = &go;
        c.transform_ = &go.transform();
    }
    static bool& Awoken(Component& c) { return c.awoken_; }
    static bool& Started(Component& c) { return c.started_; }
    static bool& EnableNotified(Component& c) { return c.enableNotified_; }
    static bool EnabledFlag(const Component& c) { return c.EnabledFlag(); }
    static constexpr unsigned char kIdleFixedUpdate = Component::kIdleFixedUpdate;
    static constexpr unsigned char kIdleUpdate = Component::kIdleUpdate;
    static constexpr unsigned char kIdleLateUpdate = Component::kIdleLateUpdate;
    static bool Idle(const Component& c, unsigned char callback) { return (c.idleCallbacks_ & callback) != 0; }
};

struct HierarchyAccess {
    static std::vector<std::unique_ptr<GameObject>>& Roots(Scene& s) { return s.roots_; }
    static std::vector<std::unique_ptr<GameObject>>& Children(Transform& t) { return t.children_; }
    static std::vector<std::unique_ptr<Component>>& Components(GameObject& go) { return go.components_; }
    static Transform*& Parent(Transform& t) { return t.parent_; }
    static Scene*& RootScene(GameObject& go) { return go.rootScene_; }
    static std::unique_ptr<GameObject> MakeGameObject(std::string name);
    // The list that owns go: its parent's children or its scene's roots.
    static std::vector<std::unique_ptr<GameObject>>& Container(GameObject& go);
    // Takes go out of its container (the caller then owns it).
    static std::unique_ptr<GameObject> Detach(GameObject& go);
};

struct SceneAccess {
    static void SetLoaded(Scene& s, bool loaded) { s.loaded_ = loaded; }
};

namespace detail {

struct RoutineState {
    enum class Wait { None, NextFrame, Seconds, RealSeconds, EndOfFrame, FixedUpdate, Until, Other };

    ~RoutineState();

    std::uint64_t id = 0;
    Behaviour* owner = nullptr;
    std::coroutine_handle<RoutinePromise> root;
    std::coroutine_handle<RoutinePromise> current;
    Wait wait = Wait::None;
    int frame = 0;
    double until = 0.0;
    std::uint64_t fixedStep = 0;
    std::function<bool()> condition;
    bool conditionWanted = true;
    std::weak_ptr<RoutineState> other;
    bool running = false;
    bool finished = false;
    bool killed = false;
    bool failed = false;
    bool keepWhenInactive = false;
};

struct System {
    std::uint64_t id;
    FramePhase phase;
    int order;
    std::function<void()> run;
};

struct PendingDestroy {
    Ref<Object> object;
    double at;
};

struct PendingLoad {
    std::string name;
    LoadSceneMode mode;
    bool unload = false;
};

struct SceneEntry {
    std::string name;
    SceneManager::Builder builder;
};

struct World {
    World();
    ~World();

    // Scenes: the loaded ones in load order, then the persistent one.
    std::vector<std::unique_ptr<Scene>> scenes;
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;

    std::vector<SceneEntry> sceneRegistry;
    std::map<std::string, Templates::Builder, std::less<>> templates;

    int buildDepth = 0;
    std::vector<Ref<GameObject>> pendingWake;
    std::vector<PendingDestroy> pendingDestroys;
    std::vector<PendingLoad> pendingLoads;
    std::vector<std::shared_ptr<void>> asyncOps; // AsyncOperation::State, in request order
    int frameDepth = 0;
    // Set whenever a component may have become due for Start; spares the search otherwise.
    bool startsPending = false;
    // Bumped by every change that can alter which components are active or their order: objects
    // and components added or freed, activation, parenting, sibling order, scene loads.
    std::uint64_t hierarchyVersion = 1;
    // The active components as of activeComponentsVersion (0: never collected). Shared, so that
    // a phase keeps its list while a change of the hierarchy makes a new one.
    std::shared_ptr<const std::vector<Component*>> activeComponents;
    std::uint64_t activeComponentsVersion = 0;
    // Bumped whenever a component turns out not to override a per-frame callback.
    std::uint64_t idleVersion = 0;
    // Per per-frame callback (FixedUpdate, Update, LateUpdate): the active components that
    // override it, as of the hierarchy and idle versions they were filtered at.
    struct CallbackList {
        std::shared_ptr<const std::vector<Component*>> components;
        std::uint64_t hierarchyVersion = 0;
        std::uint64_t idleVersion = 0;
    };
    CallbackList callbackLists[3];
    // FindObjectOfType's answers (nullptr too) per type, as of the hierarchy version they were
    // found at (0: never).
    struct FoundFirst {
        Component* component = nullptr;
        std::uint64_t hierarchyVersion = 0;
    };
    std::unordered_map<std::type_index, FoundFirst> foundFirst;
    // Whether components of a class (second) are of a type looked for (first).
    struct TypePair {
        const std::type_info* wanted;
        const std::type_info* actual;
        friend bool operator==(const TypePair&, const TypePair&) = default;
    };
    struct TypePairHash {
        std::size_t operator()(const TypePair& p) const noexcept
        {
            return std::hash<const void*>{}(p.wanted) * 31u + std::hash<const void*>{}(p.actual);
        }
    };
    std::unordered_map<TypePair, bool, TypePairHash> typeMatches;

    // Time.
    int frameCount = 0;
    double time = 0.0;
    double deltaTime = 0.0;
    double unscaledTime = 0.0;
    double unscaledDeltaTime = 0.0;
    double fixedTime = 0.0;
    double realtime = 0.0;
    double levelLoadTime = 0.0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.0f;
    float maximumDeltaTime = 0.1f;
    bool inFixedStep = false;
    std::uint64_t fixedStepCount = 0;
    int targetFrameRate = -1;
    bool virtualClock = true;
    bool headless = true;
    std::chrono::steady_clock::time_point realStart = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastFrame = realStart;
    bool quitRequested = false;
    bool paused = false;

    std::vector<System> systems;
    std::uint64_t nextSystemId = 0;

    Event<Scene&, LoadSceneMode> sceneLoaded;
    Event<Scene&> sceneUnloaded;
    Event<> onReset;

    std::uint64_t nextRoutineId = 0;
    // Last, so that at process exit routine frames die before the objects they point into.
    std::vector<std::shared_ptr<RoutineState>> routines;
};

// Inline: the clock and the frame loop ask for it millions of times a race.
inline World& GetWorld()
{
    static World world;
    return world;
}

// Marks the engine busy (a frame, a load or a callback): scene loads requested meanwhile wait
// for the end of a frame instead of freeing objects whose code is still running.
struct BusyScope {
    BusyScope() { ++GetWorld().frameDepth; }
    ~BusyScope() { --GetWorld().frameDepth; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// Lifecycle helpers shared by the engine's sources.
void SafeCall(Component& component, void (Component::*callback)());
void Activate(GameObject& go);
// Activate now, or once the scene or template being built is complete.
void RequestActivate(GameObject& go);
void Deactivate(GameObject& go);
void WakeComponent(Component& component);
// OnDisable, OnDestroy and routine kills for a whole subtree, without freeing it.
void TeardownCallbacks(GameObject& go);
void TeardownCallbacks(Component& component);
void KillRoutinesOf(const Behaviour& owner, bool includeKeepers);
void KillAllRoutines();
void ResumeRoutines(RoutineState::Wait phase);
// Every component of active objects of the loaded scenes, persistent scene last, Transforms left out.
// Walks the scenes only after a change of the hierarchy; otherwise copies the last walk.
void CollectActiveComponents(std::vector<Component*>& out);
// The same list without a copy; it stays valid for its holder whatever happens meanwhile.
std::shared_ptr<const std::vector<Component*>> ActiveComponents();
// The active components that override the per-frame callback of the kIdle bit, in the same
// order; valid for its holder like ActiveComponents.
std::shared_ptr<const std::vector<Component*>> CallbackComponents(unsigned char idleBit);
inline void HierarchyChanged() { ++GetWorld().hierarchyVersion; }
void UnloadScene(Scene& scene);
void ProcessDestroys();
void ProcessSceneLoads();
// Whether ProcessSceneLoads will build or unload a scene now.
bool SceneBuildsDue();
void ExecuteLoad(const std::string& name, LoadSceneMode mode);
void ExecuteUnload(const std::string& name);
void ResetScenes();
double RealSeconds();

} // namespace detail
} // namespace engine
