/*
 * Builds scenes and templates by running registered builder functions, and tears scenes down. A
 * load or unload asked for while a frame or build is under way goes into the World's pendingLoads,
 * and otherwise runs at once; ProcessSceneLoads later empties that list and then moves the
 * background loads on. While buildDepth is above zero new objects stay asleep, and the build that
 * brings it back to zero activates them, so Awake runs after the builder is done. frameDepth is
 * raised during a load so that further requests are queued.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Templates.h"
#include "platform/engine/detail/World.h"

#include <algorithm>
#include <exception>

namespace engine {

// Shared by the copies of an AsyncOperation and the World's queue, so the load goes on even if the
// caller drops its copy.
struct AsyncOperation::State {
    std::string name;
    LoadSceneMode mode = LoadSceneMode::Single;
    float progress = 0.0f;
    bool done = false;
    bool allowActivation = true;
    Event<> completed;
};

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const
{
    std::vector<GameObject*> roots;
    roots.reserve(roots_.size());
    for (const auto& root : roots_) roots.push_back(root.get());
    return roots;
}

float AsyncOperation::progress() const { return state_ ? state_->progress : 0.0f; }
// The empty operation counts as done, so a loop waiting for isDone ends.
bool AsyncOperation::isDone() const { return !state_ || state_->done; }
bool AsyncOperation::allowSceneActivation() const { return state_ && state_->allowActivation; }
void AsyncOperation::SetAllowSceneActivation(bool allow)
{
    if (state_) state_->allowActivation = allow;
}
Event<>& AsyncOperation::completed()
{
    // The empty operation still offers an event (that never fires).
    static Event<> never;
    return state_ ? state_->completed : never;
}

namespace {

const detail::SceneEntry* FindEntry(std::string_view name)
{
    for (const auto& entry : detail::GetWorld().sceneRegistry) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

int BuildIndexOf(std::string_view name)
{
    const auto& registry = detail::GetWorld().sceneRegistry;
    for (size_t i = 0; i < registry.size(); ++i) {
        if (registry[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

bool Busy()
{
    detail::World& world = detail::GetWorld();
    return world.frameDepth > 0 || world.buildDepth > 0;
}

// The pending list is swapped out first, so objects queued while these wake go to a fresh list. An
// earlier Awake may destroy a later object, hence the test before each Activate.
void WakeAll(Scene& scene)
{
    detail::World& world = detail::GetWorld();
    std::vector<Ref<GameObject>> extra;
    extra.swap(world.pendingWake);
    for (GameObject* root : scene.GetRootGameObjects()) {
        if (Ref<GameObject>(root)) detail::Activate(*root);
    }
    for (const Ref<GameObject>& go : extra) {
        if (go) detail::Activate(*go.get());
    }
}

} // namespace

void SceneManager::RegisterScene(std::string name, Builder builder)
{
    auto& registry = detail::GetWorld().sceneRegistry;
    for (auto& entry : registry) {
        if (entry.name == name) {
            // Replacing in place keeps the entry's position, and with it the build index.
            entry.builder = std::move(builder);
            return;
        }
    }
    registry.push_back({std::move(name), std::move(builder)});
}

bool SceneManager::IsRegistered(std::string_view name) { return FindEntry(name) != nullptr; }

std::vector<std::string> SceneManager::RegisteredScenes()
{
    std::vector<std::string> names;
    for (const auto& entry : detail::GetWorld().sceneRegistry) names.push_back(entry.name);
    return names;
}

void SceneManager::LoadScene(std::string_view name, LoadSceneMode mode)
{
    if (!FindEntry(name)) {
        Log::Error("Scene '{0}' couldn't be loaded because it has not been registered", name);
        return;
    }
    if (Busy()) {
        detail::GetWorld().pendingLoads.push_back({std::string(name), mode});
        return;
    }
    detail::ExecuteLoad(std::string(name), mode);
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode)
{
    const auto& registry = detail::GetWorld().sceneRegistry;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(registry.size())) {
        Log::Error("Scene with build index {0} couldn't be loaded because it has not been registered", buildIndex);
        return;
    }
    LoadScene(registry[static_cast<size_t>(buildIndex)].name, mode);
}

// Queues the load even when nothing is busy, so the caller can hold back activation or add a
// handler before ProcessSceneLoads reaches it.
AsyncOperation SceneManager::LoadSceneAsync(std::string_view name, LoadSceneMode mode)
{
    AsyncOperation op;
    if (!FindEntry(name)) {
        Log::Error("Scene '{0}' couldn't be loaded because it has not been registered", name);
        return op;
    }
    op.state_ = std::make_shared<AsyncOperation::State>();
    op.state_->name = std::string(name);
    op.state_->mode = mode;
    detail::GetWorld().asyncOps.push_back(op.state_);
    return op;
}

void SceneManager::UnloadScene(std::string_view name)
{
    if (Busy()) {
        // The true marks an unload, for which the mode goes unused.
        detail::GetWorld().pendingLoads.push_back({std::string(name), LoadSceneMode::Additive, true});
        return;
    }
    detail::ExecuteUnload(std::string(name));
}

Scene& SceneManager::GetActiveScene() { return *detail::GetWorld().active; }
const std::string& SceneManager::activeSceneName() { return detail::GetWorld().active->name(); }
int SceneManager::sceneCount() { return static_cast<int>(detail::GetWorld().scenes.size()); }
// An index of -1 becomes a huge size_t, so at() throws std::out_of_range.
Scene& SceneManager::GetSceneAt(int index) { return *detail::GetWorld().scenes.at(static_cast<size_t>(index)); }

Scene* SceneManager::GetSceneByName(std::string_view name)
{
    for (const auto& scene : detail::GetWorld().scenes) {
        if (scene->name() == name) return scene.get();
    }
    return nullptr;
}

Event<Scene&, LoadSceneMode>& SceneManager::sceneLoaded() { return detail::GetWorld().sceneLoaded; }
Event<Scene&>& SceneManager::sceneUnloaded() { return detail::GetWorld().sceneUnloaded; }

// ---- loading ----------------------------------------------------------------------------------

namespace detail {

// The order matters: install the scene, run its builder, wake its objects, then raise sceneLoaded.
// A std::exception from the builder is logged, and what was made so far is still woken and
// announced.
void ExecuteLoad(const std::string& name, LoadSceneMode mode)
{
    World& world = GetWorld();
    const SceneEntry* entry = FindEntry(name);
    if (!entry) return;
    SceneManager::Builder builder = entry->builder; // the builder may re-register scenes

    auto owned = std::make_unique<Scene>(name, BuildIndexOf(name));
    Scene& scene = *owned;
    // Loads requested from inside this one (teardown, build, Awake, sceneLoaded) wait for the
    // end of a frame rather than pulling the scene away under its own load.
    ++world.frameDepth;
    ++world.buildDepth;
    // The new scene is listed and active before the old ones are torn down, so code run by their
    // teardown still finds an active scene.
    if (mode == LoadSceneMode::Single) {
        std::vector<std::unique_ptr<Scene>> old;
        old.swap(world.scenes);
        world.scenes.push_back(std::move(owned));
        world.active = &scene;
        for (auto& oldScene : old) UnloadScene(*oldScene);
    } else {
        world.scenes.push_back(std::move(owned));
    }
    HierarchyChanged();
    // For an additive load this is the scene that was active before, restored right after the
    // builder; Awake and sceneLoaded therefore see the earlier active scene.
    Scene* previousActive = world.active;
    world.active = &scene; // objects the builder creates land here
    try {
        builder(scene);
    } catch (const std::exception& error) {
        Log::Exception(error);
    }
    if (mode == LoadSceneMode::Additive) world.active = previousActive;
    --world.buildDepth;
    if (world.buildDepth == 0) WakeAll(scene);
    world.levelLoadTime = world.time;
    // A scene's fixed steps count from its own start, whatever the clock's phase was: the same
    // scene then steps the same way whenever it is loaded.
    if (mode == LoadSceneMode::Single) world.fixedTime = world.time;
    try {
        world.sceneLoaded.Invoke(scene, mode);
    } catch (const std::exception& error) {
        Log::Exception(error);
    }
    // Lowered last, so that a LoadScene call from a sceneLoaded handler is queued instead of run
    // inside this load.
    --world.frameDepth;
}

void ExecuteUnload(const std::string& name)
{
    World& world = GetWorld();
    auto it = std::find_if(world.scenes.begin(), world.scenes.end(), [&](const auto& s) { return s->name() == name; });
    // The last loaded scene stays: there is always an active scene.
    if (it == world.scenes.end() || world.scenes.size() == 1) return;
    BusyScope busy;
    // Taken out of the list before teardown, but alive until this function returns. With A active
    // and B loaded, unloading A makes B active before A's objects are destroyed.
    std::unique_ptr<Scene> scene = std::move(*it);
    world.scenes.erase(it);
    HierarchyChanged();
    if (world.active == scene.get()) world.active = world.scenes.front().get();
    UnloadScene(*scene);
}

// Looks at the first background load alone, as those behind it can't overtake it. One that has not
// yet reached 0.9 is not due, although ProcessSceneLoads would still advance it.
bool SceneBuildsDue()
{
    const World& world = GetWorld();
    if (!world.pendingLoads.empty()) return true;
    if (world.asyncOps.empty()) return false;
    const auto op = std::static_pointer_cast<AsyncOperation::State>(world.asyncOps.front());
    return op->progress >= 0.9f && op->allowActivation;
}

void ProcessSceneLoads()
{
    World& world = GetWorld();
    std::vector<PendingLoad> loads;
    // Requests made while these run land in the emptied list and wait for the next call.
    loads.swap(world.pendingLoads);
    for (const PendingLoad& load : loads) {
        if (load.unload) {
            ExecuteUnload(load.name);
        } else {
            ExecuteLoad(load.name, load.mode);
        }
    }

    // Background loads run one at a time in request order; a held one holds those behind it.
    while (!world.asyncOps.empty()) {
        auto op = std::static_pointer_cast<AsyncOperation::State>(world.asyncOps.front());
        // A load takes at least two calls. With A and B queued and allowed, the first call puts A
        // at 0.9, the second activates A and puts B at 0.9, and the third activates B.
        if (op->progress >= 0.9f && op->allowActivation) {
            world.asyncOps.erase(world.asyncOps.begin());
            ExecuteLoad(op->name, op->mode);
            op->progress = 1.0f;
            op->done = true;
            op->completed.Invoke();
            continue;
        }
        // The build itself is instant; the load counts as read, waiting for activation.
        op->progress = 0.9f;
        break;
    }
}

} // namespace detail

// ---- templates --------------------------------------------------------------------------------

void Templates::Register(std::string path, Builder builder)
{
    detail::GetWorld().templates[std::move(path)] = std::move(builder);
}

bool Templates::Exists(std::string_view path)
{
    const auto& templates = detail::GetWorld().templates;
    return templates.find(path) != templates.end();
}

GameObject& Instantiate(std::string_view path, Transform* parent)
{
    detail::World& world = detail::GetWorld();
    auto it = world.templates.find(path);
    if (it == world.templates.end()) {
        throw MissingReferenceException(fmt::format("The template '{0}' you want to instantiate is not registered", path));
    }
    // A copy, because the builder may register templates and replace the stored one while it runs.
    Templates::Builder builder = it->second;
    size_t slash = path.rfind('/');
    // "Cars/SuperLateModel" gives "SuperLateModel"; a path without a slash is used whole.
    std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    // Raised before Create so that the root does not wake while still empty.
    ++world.buildDepth;
    GameObject& root = GameObject::Create(name + "(Clone)", parent);
    try {
        builder(root);
    } catch (const std::exception& error) {
        Log::Exception(error);
    }
    --world.buildDepth;
    // A template instantiated by another builder leaves its objects pending for the outermost
    // build to wake.
    if (world.buildDepth == 0) {
        std::vector<Ref<GameObject>> built;
        built.swap(world.pendingWake);
        for (const Ref<GameObject>& go : built) {
            if (go) detail::Activate(*go.get());
        }
    }
    return root;
}

GameObject& Instantiate(std::string_view path, Vector3 position, Quaternion rotation, Transform* parent)
{
    // Placed before the copy wakes, so that Awake sees the pose.
    detail::World& world = detail::GetWorld();
    // From zero, this makes the count 1, and the inner call takes it to 2 and back to 1, so that
    // call wakes nothing. The count returns to 0 after the pose is set, and the waking happens
    // below.
    ++world.buildDepth;
    GameObject* root = nullptr;
    try {
        root = &Instantiate(path, parent);
    } catch (...) {
        // Without this an unregistered path would leave the count raised and Busy() true for good.
        --world.buildDepth;
        throw;
    }
    root->transform().SetPositionAndRotation(position, rotation);
    --world.buildDepth;
    if (world.buildDepth == 0) {
        std::vector<Ref<GameObject>> built;
        built.swap(world.pendingWake);
        for (const Ref<GameObject>& go : built) {
            if (go) detail::Activate(*go.get());
        }
    }
    return *root;
}

} // namespace engine
