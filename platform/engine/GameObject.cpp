/*
 * Builds, moves, searches and marks for destruction the tree of game objects. Each object is owned
 * by one list, its parent's children or the roots of a scene, and moving it means passing that
 * ownership on. Changes to the tree report themselves through HierarchyChanged, on which cached
 * searches rely to know when they are stale. Waking is immediate in normal running but queued
 * while a hierarchy is being built, and destruction is only noted here, to be carried out later.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/Log.h"
#include "platform/engine/detail/World.h"

#include <algorithm>

namespace engine {

std::unique_ptr<GameObject> HierarchyAccess::MakeGameObject(std::string name)
{
    return std::unique_ptr<GameObject>(new GameObject(std::move(name)));
}

// The list that owns the object. A root must have its scene set, since there is no parent to fall
// back on.
std::vector<std::unique_ptr<GameObject>>& HierarchyAccess::Container(GameObject& go)
{
    if (Transform* parent = go.transform().parent()) return parent->children_;
    return go.rootScene_->roots_;
}

std::unique_ptr<GameObject> HierarchyAccess::Detach(GameObject& go)
{
    // Looked up while the parent and scene links still say where the object lives, as both are
    // cleared below. The object must be in that list, because the search result is used directly.
    auto& list = Container(go);
    auto it = std::find_if(list.begin(), list.end(), [&go](const auto& p) { return p.get() == &go; });
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    go.transform_->parent_ = nullptr;
    go.transform_->Changed();
    // The object belongs to no scene until the caller sets a new one, as DontDestroyOnLoad and
    // MoveGameObjectToScene do right after this.
    go.rootScene_ = nullptr;
    detail::HierarchyChanged();
    return owned;
}

GameObject::GameObject(std::string name_) : name(std::move(name_))
{
    // The transform is made with the object and is its first component; transform_ is a plain
    // pointer to what components_ owns.
    auto transform = std::unique_ptr<Transform>(new Transform());
    transform_ = transform.get();
    ComponentAccess::SetOwner(*transform, *this);
    // A Transform has no callbacks of its own to wait for.
    ComponentAccess::Awoken(*transform) = true;
    ComponentAccess::Started(*transform) = true;
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name, Transform* parent)
{
    detail::World& world = detail::GetWorld();
    std::unique_ptr<GameObject> owned = HierarchyAccess::MakeGameObject(std::move(name));
    // Taken before ownership moves into a list. The pointer changes hands but the object stays
    // where it is, so the reference remains good.
    GameObject& go = *owned;
    if (parent) {
        go.transform_->parent_ = parent;
        HierarchyAccess::Children(*parent).push_back(std::move(owned));
    } else {
        // Only a root records its scene. A child leaves the link unset, and scene() finds the
        // answer by climbing to the root.
        go.rootScene_ = world.active;
        HierarchyAccess::Roots(*world.active).push_back(std::move(owned));
    }
    detail::HierarchyChanged();
    if (world.buildDepth > 0) world.pendingWake.emplace_back(go);
    return go;
}

Scene& GameObject::scene() const
{
    const GameObject* o = this;
    while (o->Parent()) o = o->Parent();
    return *o->rootScene_;
}

GameObject* GameObject::Parent() const
{
    Transform* parent = transform_->parent();
    return parent ? &parent->gameObject() : nullptr;
}

bool GameObject::activeInHierarchy() const
{
    for (const GameObject* o = this; o; o = o->Parent()) {
        if (!o->activeSelf_) return false;
    }
    return true;
}

void GameObject::SetActive(bool active)
{
    if (active == activeSelf_) return;
    // Callbacks follow the effective state, not the object's own flag, so it is compared before
    // and after. Switching on a child of an inactive parent gives false both times and sends
    // nothing.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    detail::HierarchyChanged();
    bool now = activeInHierarchy();
    if (!was && now) detail::RequestActivate(*this);
    if (was && !now) detail::Deactivate(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component)
{
    Component& added = *component;
    // The owner must be set before waking, because Awake and OnEnable may already ask for the game
    // object or its transform.
    ComponentAccess::SetOwner(added, *this);
    components_.push_back(std::move(component));
    detail::HierarchyChanged();
    detail::World& world = detail::GetWorld();
    if (world.buildDepth > 0) {
        // The whole object is queued, not just this component, and it is woken once building is
        // over.
        world.pendingWake.emplace_back(*this);
        return;
    }
    if (activeInHierarchy()) detail::WakeComponent(added);
}

std::vector<Component*> GameObject::GetAllComponents() const
{
    std::vector<Component*> all;
    all.reserve(components_.size());
    for (const auto& c : components_) all.push_back(c.get());
    return all;
}

// Returning false from visit ends the whole walk, not just the current object. The lists are
// walked in place, so visit must not add or remove components or children.
void GameObject::VisitTree(bool includeInactive, const std::function<bool(Component&)>& visit) const
{
    // Depth first with an explicit stack of objects still to visit, in order. Below an active
    // object, a child's own flag decides.
    if (!includeInactive && !activeInHierarchy()) return;
    std::vector<const GameObject*> stack{this};
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        if (!includeInactive && !o->activeSelf_) continue;
        for (const auto& c : o->components_) {
            if (!visit(*c)) return;
        }
        const auto& children = o->transform_->children_;
        // Pushed in reverse because the stack hands back the last one first: children A and B are
        // pushed as B, A and visited as A, B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
    }
}

namespace {

// Root objects of the loaded scenes, persistent scene last.
std::vector<GameObject*> LoadedRoots()
{
    detail::World& world = detail::GetWorld();
    std::vector<GameObject*> roots;
    for (const auto& scene : world.scenes) {
        for (const auto& root : HierarchyAccess::Roots(*scene)) roots.push_back(root.get());
    }
    for (const auto& root : HierarchyAccess::Roots(*world.persistent)) roots.push_back(root.get());
    return roots;
}

void VisitObjects(const std::function<bool(GameObject&)>& visit)
{
    std::vector<GameObject*> stack;
    std::vector<GameObject*> roots = LoadedRoots();
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // Skipping an inactive object also skips its children, since they are never pushed. What
        // remains is active throughout, without climbing to the root for each object.
        if (!o->activeSelf()) continue;
        if (!visit(*o)) return;
        const auto& children = HierarchyAccess::Children(o->transform());
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(it->get());
    }
}

} // namespace

GameObject* GameObject::Find(std::string_view nameOrPath)
{
    if (nameOrPath.find('/') != std::string_view::npos) {
        // With a slash, the first part must name an active root: "/Car/Wheel" and "Car/Wheel" both
        // look for "Wheel" below the root "Car", and "/Car" returns that root itself.
        std::string_view path = nameOrPath.front() == '/' ? nameOrPath.substr(1) : nameOrPath;
        size_t slash = path.find('/');
        std::string_view rootName = path.substr(0, slash);
        for (GameObject* root : LoadedRoots()) {
            if (root->name != rootName || !root->activeSelf()) continue;
            if (slash == std::string_view::npos) return root;
            Transform* found = root->transform().Find(path.substr(slash + 1));
            // An inactive match does not end the search; the next root of the same name is still
            // tried.
            if (found && found->gameObject().activeInHierarchy()) return &found->gameObject();
        }
        return nullptr;
    }
    GameObject* found = nullptr;
    VisitObjects([&](GameObject& o) {
        if (o.name == nameOrPath) found = &o;
        return found == nullptr;
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag)
{
    GameObject* found = nullptr;
    VisitObjects([&](GameObject& o) {
        if (o.tag == tag) found = &o;
        return found == nullptr;
    });
    return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag)
{
    std::vector<GameObject*> found;
    VisitObjects([&](GameObject& o) {
        if (o.tag == tag) found.push_back(&o);
        return true;
    });
    return found;
}

std::shared_ptr<const void> ActiveComponentsSnapshot()
{
    return detail::ActiveComponents();
}

void VisitLoadedComponents(bool includeInactive, const std::function<bool(Component&)>& visit)
{
    for (GameObject* root : LoadedRoots()) {
        // VisitTree only stops its own tree, so the answer is carried out to stop the loop over
        // the roots as well.
        bool keepGoing = true;
        root->VisitTree(includeInactive, [&](Component& c) {
            keepGoing = visit(c);
            return keepGoing;
        });
        if (!keepGoing) return;
    }
}

Component* detail::FindFirstActive(const std::type_info& type, bool (*matches)(Component&))
{
    detail::World& world = detail::GetWorld();
    detail::World::FoundFirst& entry = world.foundFirst[std::type_index(type)];
    // The stored result, even a null one, is reused until the hierarchy changes. Only then are the
    // objects walked again.
    if (entry.hierarchyVersion != world.hierarchyVersion) {
        // Whether a class is the type looked for never changes, so each class is cast once
        // (a cast compares type names), not each of its thousands of components every search.
        const auto isOfType = [&world, &type, matches](Component& c) {
            // The placeholder false is replaced at once when the pair of types is new; later
            // components of the same class take the stored answer.
            const auto [known, added] = world.typeMatches.try_emplace({&type, &typeid(c)}, false);
            if (added) known->second = matches(c);
            return known->second;
        };
        Component* found = nullptr;
        VisitObjects([&found, &isOfType](GameObject& o) {
            for (const auto& c : HierarchyAccess::Components(o)) {
                if (isOfType(*c)) {
                    found = c.get();
                    return false;
                }
            }
            return true;
        });
        entry = {found, world.hierarchyVersion};
    }
    return entry.component;
}

void Destroy(Object& object, float delay)
{
    if (auto* transform = dynamic_cast<Transform*>(&object)) {
        Log::Error("Destroying the transform component is not permitted; destroy the game object '{0}' instead",
                   transform->name());
        return;
    }
    // The first request wins: after a delay of 5 seconds has been asked for, a second call with 0
    // does not bring it forward.
    if (object.IsDestroyRequested()) return;
    ObjectAccess::MarkDestroyRequested(object);
    detail::World& world = detail::GetWorld();
    // The due time is in scaled game time: a delay of 3 at time 12 gives 15, and a negative delay
    // counts as 0. The request holds a Ref, not ownership.
    world.pendingDestroys.push_back({Ref<Object>(object), world.time + std::max(0.0f, delay)});
}

void DontDestroyOnLoad(Object& object)
{
    GameObject* go = dynamic_cast<GameObject*>(&object);
    // A component stands for its game object, since whole objects are moved. Any other kind of
    // object is ignored.
    if (auto* component = dynamic_cast<Component*>(&object)) go = &component->gameObject();
    if (!go) return;
    if (go->transform().parent()) {
        Log::Warning("DontDestroyOnLoad only works for root GameObjects or components on root GameObjects.");
        return;
    }
    detail::World& world = detail::GetWorld();
    // Leaving early keeps the object's place among the roots; going on would move it to the end.
    if (HierarchyAccess::RootScene(*go) == world.persistent.get()) return;
    std::unique_ptr<GameObject> owned = HierarchyAccess::Detach(*go);
    HierarchyAccess::RootScene(*go) = world.persistent.get();
    HierarchyAccess::Roots(*world.persistent).push_back(std::move(owned));
    detail::HierarchyChanged();
}

void MoveGameObjectToScene(GameObject& object, Scene& scene)
{
    if (object.transform().parent()) {
        Log::Warning("MoveGameObjectToScene only works for root GameObjects.");
        return;
    }
    if (HierarchyAccess::RootScene(object) == &scene) return;
    // Ownership passes through this local from the old list to the new one. The object is neither
    // deactivated nor woken here, so the move itself sends no OnDisable or OnEnable.
    std::unique_ptr<GameObject> owned = HierarchyAccess::Detach(object);
    HierarchyAccess::RootScene(object) = &scene;
    HierarchyAccess::Roots(scene).push_back(std::move(owned));
    detail::HierarchyChanged();
}

} // namespace engine
