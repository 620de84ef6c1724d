/*
 * Runs component lifecycles and frees objects for the one engine World. Activation walks an
 * object's subtree and calls Awake and OnEnable through SafeCall; teardown walks it again with
 * OnDisable and OnDestroy, after which ProcessDestroys or UnloadScene releases the memory. The
 * lists the frame phases iterate are cached against hierarchyVersion and idleVersion, so a change
 * to which components exist or are active has to go through HierarchyChanged, or stale pointers
 * stay in use. Flags are switched before the callback they guard, since callbacks can re-enter
 * these functions.
 */
#include "platform/engine/detail/World.h"

#include <algorithm>
#include <exception>

namespace engine::detail {

World::World()
    : persistent(std::make_unique<Scene>("DontDestroyOnLoad", -1))
{
    // The world starts with one scene, so active points at a live scene from construction on.
    scenes.push_back(std::make_unique<Scene>("Untitled", -1));
    active = scenes.back().get();
}

World::~World()
{
    // Routine frames first: they may point into the objects freed below.
    routines.clear();
}

RoutineState::~RoutineState()
{
    // A coroutine handle does not own its frame, so the frame is freed here; an empty handle must
    // not be destroyed.
    if (root) root.destroy();
}

} // namespace engine::detail

namespace engine {

void Component::NoteIdle(unsigned char callback)
{
    // Only the first report per callback bumps idleVersion; bumping on repeats would make
    // CallbackComponents refilter its lists needlessly.
    if ((idleCallbacks_ & callback) != 0) return;
    idleCallbacks_ |= callback;
    ++detail::GetWorld().idleVersion;
}

} // namespace engine

namespace engine::detail {

// A std::exception is logged and swallowed, so the caller's loop goes on with the next component.
// Other thrown types pass through, with BusyScope still restoring frameDepth.
void SafeCall(Component& component, void (Component::*callback)())
{
    BusyScope busy;
    try {
        (component.*callback)();
    } catch (const std::exception& error) {
        Log::Exception(error);
    }
}

void WakeComponent(Component& c)
{
    if (!ComponentAccess::Awoken(c)) {
        // Set first, so that a nested wake from inside Awake does not call Awake again.
        ComponentAccess::Awoken(c) = true;
        SafeCall(c, &Component::Awake);
    }
    bool& notified = ComponentAccess::EnableNotified(c);
    // Tested after Awake has run, because Awake may disable the component or deactivate its
    // object, and then OnEnable must not follow.
    if (!notified && ComponentAccess::EnabledFlag(c) && c.gameObject().activeInHierarchy()) {
        notified = true;
        GetWorld().startsPending = true;
        SafeCall(c, &Component::OnEnable);
    }
}

void Activate(GameObject& go)
{
    // Under an inactive ancestor nothing wakes yet; the walk from that ancestor reaches this
    // object once it is activated.
    if (!go.activeInHierarchy()) return;
    Ref<GameObject> alive(go);
    for (Component* c : go.GetAllComponents()) {
        // A callback of an earlier component may have caused the object to be freed.
        if (!alive) return;
        WakeComponent(*c);
    }
    for (Transform* child : go.transform().children()) {
        if (child->gameObject().activeSelf()) Activate(child->gameObject());
    }
}

void RequestActivate(GameObject& go)
{
    World& world = GetWorld();
    // While something is being built, only a reference is queued, so Awake does not see a
    // half-built hierarchy.
    if (world.buildDepth > 0) {
        world.pendingWake.emplace_back(go);
    } else {
        Activate(go);
    }
}

void Deactivate(GameObject& go)
{
    for (Component* c : go.GetAllComponents()) {
        bool& notified = ComponentAccess::EnableNotified(*c);
        if (notified) {
            notified = false;
            SafeCall(*c, &Component::OnDisable);
        }
        // Passing false spares the routines marked as keepers; TeardownCallbacks passes true and
        // ends those too.
        if (auto* behaviour = dynamic_cast<Behaviour*>(c)) KillRoutinesOf(*behaviour, false);
    }
    for (Transform* child : go.transform().children()) {
        if (child->gameObject().activeSelf()) Deactivate(child->gameObject());
    }
}

void TeardownCallbacks(Component& c)
{
    bool& notified = ComponentAccess::EnableNotified(c);
    if (notified) {
        notified = false;
        SafeCall(c, &Component::OnDisable);
    }
    // A component that never woke, for example one on an object that was never active, gets no
    // OnDestroy.
    if (ComponentAccess::Awoken(c)) {
        ComponentAccess::Awoken(c) = false; // OnDestroy only once, even if torn down twice
        SafeCall(c, &Component::OnDestroy);
    }
    if (auto* behaviour = dynamic_cast<Behaviour*>(&c)) KillRoutinesOf(*behaviour, true);
}

void TeardownCallbacks(GameObject& go)
{
    ObjectAccess::MarkDestroyRequested(go);
    for (Component* c : go.GetAllComponents()) {
        ObjectAccess::MarkDestroyRequested(*c);
        TeardownCallbacks(*c);
    }
    // Unlike Deactivate, this also enters inactive children, since their components may have woken
    // earlier and still be owed OnDestroy.
    for (Transform* child : go.transform().children()) TeardownCallbacks(child->gameObject());
}

namespace {

void WalkActiveComponents(std::vector<Component*>& out)
{
    out.clear();
    World& world = GetWorld();
    std::vector<GameObject*> stack;
    auto pushRoots = [&stack](Scene& scene) {
        auto& roots = HierarchyAccess::Roots(scene);
        for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(it->get());
    };
    // Scenes are visited in order, so the stack is filled one scene at a time.
    auto drain = [&] {
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            // Children are pushed only past this check, so an inactive object hides its whole
            // subtree. A component's own enabled flag is not looked at.
            if (!o->activeSelf()) continue;
            auto& components = HierarchyAccess::Components(*o);
            // The Transform, always first, has no callbacks.
            for (size_t i = 1; i < components.size(); ++i) out.push_back(components[i].get());
            auto& children = HierarchyAccess::Children(o->transform());
            // Pushed in reverse so that the first child is popped first: for A with children B and
            // C the order is A, B, B's subtree, then C.
            for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
        }
    };
    for (const auto& scene : world.scenes) {
        pushRoots(*scene);
        drain();
    }
    pushRoots(*world.persistent);
    drain();
}

} // namespace

std::shared_ptr<const std::vector<Component*>> ActiveComponents()
{
    World& world = GetWorld();
    if (!world.activeComponents || world.activeComponentsVersion != world.hierarchyVersion) {
        // A new vector is built instead of refilling the old one, which a running phase may still
        // be iterating. Sharing keeps the vector alive, not the components it points to.
        auto walked = std::make_shared<std::vector<Component*>>();
        WalkActiveComponents(*walked);
        world.activeComponents = std::move(walked);
        world.activeComponentsVersion = world.hierarchyVersion;
    }
    return world.activeComponents;
}

std::shared_ptr<const std::vector<Component*>> CallbackComponents(unsigned char idleBit)
{
    World& world = GetWorld();
    // Expects exactly one kIdle bit; whatever is neither FixedUpdate nor Update lands in the
    // LateUpdate slot.
    const int slot = idleBit == ComponentAccess::kIdleFixedUpdate ? 0 : idleBit == ComponentAccess::kIdleUpdate ? 1 : 2;
    World::CallbackList& list = world.callbackLists[slot];
    if (!list.components || list.hierarchyVersion != world.hierarchyVersion || list.idleVersion != world.idleVersion) {
        const auto all = ActiveComponents();
        auto filtered = std::make_shared<std::vector<Component*>>();
        filtered->reserve(all->size());
        for (Component* c : *all) {
            if (!ComponentAccess::Idle(*c, idleBit)) filtered->push_back(c);
        }
        list.components = std::move(filtered);
        list.hierarchyVersion = world.hierarchyVersion;
        list.idleVersion = world.idleVersion;
    }
    return list.components;
}

void CollectActiveComponents(std::vector<Component*>& out)
{
    const auto components = ActiveComponents();
    out.assign(components->begin(), components->end());
}

void ProcessDestroys()
{
    World& world = GetWorld();
    // Teardown callbacks may destroy more; those go in the next round. The cap only guards
    // against a destroy callback that destroys something new forever.
    for (int round = 0; round < 64 && !world.pendingDestroys.empty(); ++round) {
        std::vector<PendingDestroy> batch;
        // Callbacks may append to pendingDestroys, which would invalidate the iteration if it ran
        // on that vector directly.
        batch.swap(world.pendingDestroys);
        std::vector<PendingDestroy> later;
        for (PendingDestroy& entry : batch) {
            Object* object = entry.object.get();
            // Already freed, for instance because its parent or an earlier duplicate request came
            // first.
            if (!object) continue;
            // Compared as floats, so differences below float precision count as due: at time 100.0
            // an entry for 100.000001 rounds to 100.0 and is destroyed now.
            if (static_cast<float>(entry.at) > static_cast<float>(world.time)) {
                later.push_back(std::move(entry));
                continue;
            }
            if (auto* go = dynamic_cast<GameObject*>(object)) {
                TeardownCallbacks(*go);
                // Detach hands back ownership, and dropping the result frees the object with its
                // subtree.
                if (Ref<GameObject>(go)) HierarchyAccess::Detach(*go);
            } else if (auto* component = dynamic_cast<Component*>(object)) {
                TeardownCallbacks(*component);
                auto& list = HierarchyAccess::Components(component->gameObject());
                auto it = std::find_if(list.begin(), list.end(),
                                       [component](const auto& p) { return p.get() == component; });
                if (it != list.end()) {
                    list.erase(it);
                    // The cached lists still hold the raw pointer just freed.
                    HierarchyChanged();
                }
            }
        }
        // Timed destroys wait for a later frame; keep them ahead of the new ones.
        world.pendingDestroys.insert(world.pendingDestroys.begin(), std::make_move_iterator(later.begin()),
                                     std::make_move_iterator(later.end()));
        // Stops when only timed entries are left: with two postponed and none new, 2 == 2 ends the
        // loop, while one new request makes it 3 and earns another round.
        if (!later.empty() && world.pendingDestroys.size() == later.size()) break;
    }
}

void UnloadScene(Scene& scene)
{
    World& world = GetWorld();
    for (GameObject* root : scene.GetRootGameObjects()) {
        // All roots are torn down before any is freed below, so callbacks can still reach objects
        // under other roots. The check skips roots that an earlier callback got freed.
        if (Ref<GameObject>(root)) TeardownCallbacks(*root);
    }
    HierarchyAccess::Roots(scene).clear();
    HierarchyChanged();
    SceneAccess::SetLoaded(scene, false);
    world.sceneUnloaded.Invoke(scene);
}

void ResetScenes()
{
    World& world = GetWorld();
    std::vector<std::unique_ptr<Scene>> old;
    old.swap(world.scenes);
    // In place before the old scenes are torn down, so that callbacks find a live active scene and
    // what they create there is caught by the second pass.
    world.scenes.push_back(std::make_unique<Scene>("Untitled", -1));
    world.active = world.scenes.back().get();
    for (auto& scene : old) UnloadScene(*scene);
    UnloadScene(*world.persistent);
    // Objects that teardown callbacks created get their teardown too; what those create is dropped.
    for (auto& scene : world.scenes) UnloadScene(*scene);
    world.scenes.clear();
    world.persistent = std::make_unique<Scene>("DontDestroyOnLoad", -1);
    world.scenes.push_back(std::make_unique<Scene>("Untitled", -1));
    world.active = world.scenes.back().get();
    HierarchyChanged();
}

} // namespace engine::detail
