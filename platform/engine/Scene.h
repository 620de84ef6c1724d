#pragma once

#include "platform/engine/Event.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

enum class LoadSceneMode { Single, Additive };

// A loaded scene: its name and its root objects, which it owns.
class Scene {
public:
    Scene(std::string name, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    // The scene's position in the registration order; -1 for the start-up and persistent scenes.
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend struct HierarchyAccess;
    friend struct SceneAccess;
    std::string name_;
    int buildIndex_;
    bool loaded_ = true;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

// The state of a background scene load. Copies share the same operation.
// progress runs to 0.9 while loading and holds there until allowSceneActivation is true; the
// scene then activates at the end of a frame, progress becomes 1 and isDone true.
class AsyncOperation {
public:
    AsyncOperation() = default;

    // False for the empty operation returned for an unknown scene.
    explicit operator bool() const { return state_ != nullptr; }
    float progress() const;
    bool isDone() const;
    bool allowSceneActivation() const;
    void SetAllowSceneActivation(bool allow);
    // Raised once, right after activation.
    Event<>& completed();

    struct State;

private:
    friend class SceneManager;
    std::shared_ptr<State> state_;
};

// Scenes are builder functions registered by name (app/ registers the game's list). A builder
// creates the scene's objects with GameObject::Create / Instantiate; Awake and OnEnable of every
// object then run in scene order, before any Start.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    // Registering a name again replaces its builder.
    static void RegisterScene(std::string name, Builder builder);
    static bool IsRegistered(std::string_view name);
    static std::vector<std::string> RegisteredScenes();

    // Single: unloads every loaded scene except the persistent one, then builds the new one and
    // makes it active. Additive: builds it beside the others. Called from outside the engine
    // (start-up, a test) the load happens at once; called from a callback or routine it happens
    // at the end of the current (or next) frame.
    // An unknown name is logged as an error and nothing happens.
    static void LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static AsyncOperation LoadSceneAsync(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    // Unloads a scene (at once, or at the end of the frame when asked from a callback). The last
    // loaded scene is never unloaded.
    static void UnloadScene(std::string_view name);

    static Scene& GetActiveScene();
    static const std::string& activeSceneName();
    static int sceneCount();
    // The loaded scenes in load order (the persistent scene is not among them).
    static Scene& GetSceneAt(int index);
    static Scene* GetSceneByName(std::string_view name);

    // After a scene's objects are woken and before any of their Start.
    static Event<Scene&, LoadSceneMode>& sceneLoaded();
    // After a scene's objects are destroyed, just before it is freed.
    static Event<Scene&>& sceneUnloaded();
};

} // namespace engine
