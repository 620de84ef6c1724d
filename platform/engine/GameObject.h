#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"
#include "platform/math/Math.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

class Scene;

// An object of a scene: a name, a tag, a layer, an active flag, a Transform and components.
// Created with GameObject::Create (into the active scene, or under a parent) or by Instantiate;
// owned by its scene (roots) or its parent's Transform; freed by Destroy at the end of a frame.
class GameObject final : public Object {
public:
    ~GameObject() override;

    // A new active object at the origin of its parent (or of the active scene when parent is null).
    static GameObject& Create(std::string name = "New Game Object", Transform* parent = nullptr);

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform& transform() const { return *transform_; }
    // The scene the object's root belongs to.
    Scene& scene() const;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    // Sends OnEnable/OnDisable (and a first Awake) to the subtree whose effective state changes.
    // Deactivation stops the routines of the subtree's behaviours.
    void SetActive(bool active);
    bool CompareTag(std::string_view other) const { return tag == other; }

    // Adds a component constructed from args. Outside a scene or template build, Awake and
    // OnEnable run inside this call (when the object is active in the hierarchy).
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args)
    {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
        static_assert(!std::is_same_v<T, Transform>, "every object already has its Transform");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        Attach(std::move(component));
        return added;
    }

    // The first component of type T, or nullptr.
    template <typename T>
    T* GetComponent() const
    {
        for (const auto& component : components_) {
            if (auto* match = dynamic_cast<T*>(component.get())) return match;
        }
        return nullptr;
    }
    template <typename T>
    bool TryGetComponent(T*& out) const
    {
        out = GetComponent<T>();
        return out != nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> found;
        for (const auto& component : components_) {
            if (auto* match = dynamic_cast<T*>(component.get())) found.push_back(match);
        }
        return found;
    }
    // This object first, then its descendants depth first; inactive objects only on request.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        T* found = nullptr;
        VisitTree(includeInactive, [&found](Component& c) {
            found = dynamic_cast<T*>(&c);
            return found == nullptr;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> found;
        VisitTree(includeInactive, [&found](Component& c) {
            if (auto* match = dynamic_cast<T*>(&c)) found.push_back(match);
            return true;
        });
        return found;
    }
    // This object first, then its ancestors.
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const
    {
        for (const GameObject* o = this; o; o = o->Parent()) {
            if (!includeInactive && !o->activeInHierarchy()) continue;
            if (T* match = o->GetComponent<T>()) return match;
        }
        return nullptr;
    }

    // Every component, the Transform first (a copy: safe to add or destroy while iterating).
    std::vector<Component*> GetAllComponents() const;

    // An active object of the loaded scenes by name, or by a path from a root ("UI/Home/Title").
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

    // Calls visit for each component of this subtree, depth first, until it returns false.
    void VisitTree(bool includeInactive, const std::function<bool(Component&)>& visit) const;

private:
    friend struct HierarchyAccess;
    explicit GameObject(std::string name_);
    GameObject* Parent() const;
    void Attach(std::unique_ptr<Component> component);

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    Scene* rootScene_ = nullptr; // set while the object is a root
    bool activeSelf_ = true;
};

template <typename T>
T* Component::GetComponent() const
{
    return gameObject().GetComponent<T>();
}
template <typename T>
std::vector<T*> Component::GetComponents() const
{
    return gameObject().GetComponents<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const
{
    return gameObject().GetComponentInChildren<T>(includeInactive);
}
template <typename T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const
{
    return gameObject().GetComponentsInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent(bool includeInactive) const
{
    return gameObject().GetComponentInParent<T>(includeInactive);
}

// ---- Object-level operations ------------------------------------------------------------------

// Destroys the object (with its children and components) or the component at the end of the
// frame, or at the end of the first frame at least delay seconds of scaled time later. Until
// then it works as before; afterwards every Ref to it reads as missing. Destroying a Transform
// is refused with a logged error.
void Destroy(Object& object, float delay = 0.0f);
template <typename T>
void Destroy(const Ref<T>& ref, float delay = 0.0f)
{
    if (T* object = ref.get()) Destroy(static_cast<Object&>(*object), delay);
}
inline void Destroy(Object* object, float delay = 0.0f)
{
    if (object) Destroy(*object, delay);
}

// Moves a root object (or a component's root object) into the persistent scene, which no
// scene load unloads. Non-root objects are refused with a logged warning.
void DontDestroyOnLoad(Object& object);
// Moves a root object into a loaded scene (the active one, say), which then owns it and unloads
// it with itself. Non-root objects are refused with a logged warning.
void MoveGameObjectToScene(GameObject& object, Scene& scene);

// Calls visit for every component of the loaded scenes (scene order, depth first; the
// persistent scene last), skipping inactive objects unless asked, until visit returns false.
void VisitLoadedComponents(bool includeInactive, const std::function<bool(Component&)>& visit);

// Stands for the set and order of the active objects' components: the same value until an
// object or component is added or freed, (de)activated, moved in the hierarchy or a scene loads
// or unloads, a new one after (never an older one again, as long as it is held). A list found with
// FindObjectsOfType can be kept while it holds; enabled flags are not part of it.
std::shared_ptr<const void> ActiveComponentsSnapshot();

namespace detail {
// The first component of the active objects (FindObjectOfType's order) that matches, remembered
// for the type until the hierarchy changes: scene singletons are looked for every frame, often
// while there is none, and each search walks every component.
Component* FindFirstActive(const std::type_info& type, bool (*matches)(Component&));
} // namespace detail

// The first component of type T on an active object of the loaded scenes, or nullptr.
template <typename T>
T* FindObjectOfType(bool includeInactive = false)
{
    if (!includeInactive) {
        Component* first =
            detail::FindFirstActive(typeid(T), [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; });
        return first ? dynamic_cast<T*>(first) : nullptr;
    }
    T* found = nullptr;
    VisitLoadedComponents(includeInactive, [&found](Component& c) {
        found = dynamic_cast<T*>(&c);
        return found == nullptr;
    });
    return found;
}
template <typename T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false)
{
    std::vector<T*> found;
    VisitLoadedComponents(includeInactive, [&found](Component& c) {
        if (auto* match = dynamic_cast<T*>(&c)) found.push_back(match);
        return true;
    });
    return found;
}

} // namespace engine
