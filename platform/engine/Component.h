#pragma once

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;

// A part of a game object. The engine calls the lifecycle callbacks below; a derived class
// overrides those it needs. Order and rules:
// - Awake once, when the component is first part of an active hierarchy (inside AddComponent,
//   Instantiate, or, for a scene, after the whole scene is built and before any Start).
// - OnEnable/OnDisable whenever it becomes (in)active: object activated or deactivated,
//   Behaviour enabled or disabled, and OnDisable before OnDestroy.
// - Start once, before its first FixedUpdate or Update.
// - FixedUpdate every fixed step, Update and LateUpdate every frame, while active and enabled.
// - OnDestroy at the end of the frame in which it (or its object) was destroyed, if it was
//   ever woken.
// An exception escaping a callback is logged as an exception and the engine carries on.
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const { return *transform_; }
    // The object's name and tag.
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    // Active in the hierarchy and (for a Behaviour) enabled.
    bool isActiveAndEnabled() const;

    // The same lookups as GameObject's, from this component's object.
    template <typename T>
    T* GetComponent() const;
    template <typename T>
    std::vector<T*> GetComponents() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent(bool includeInactive = false) const;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The empty per-frame callbacks note that they ran, so that the frame loop calls them no
    // more: an override must not call them.
    virtual void FixedUpdate() { NoteIdle(kIdleFixedUpdate); }
    virtual void Update() { NoteIdle(kIdleUpdate); }
    virtual void LateUpdate() { NoteIdle(kIdleLateUpdate); }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

protected:
    Component() = default;
    // Components without an enabled flag count as enabled.
    virtual bool EnabledFlag() const { return true; }

private:
    friend struct ComponentAccess;
    static constexpr unsigned char kIdleFixedUpdate = 1;
    static constexpr unsigned char kIdleUpdate = 2;
    static constexpr unsigned char kIdleLateUpdate = 4;
    // Sets the bit and tells the frame loop, which then drops the component from that
    // callback's list.
    void NoteIdle(unsigned char callback);
    GameObject* gameObject_ = nullptr;
    Transform* transform_ = nullptr; // the object's, which it keeps for life
    unsigned char idleCallbacks_ = 0; // the kIdle bits of the per-frame callbacks not overridden
    bool awoken_ = false;
    bool started_ = false;
    bool enableNotified_ = false; // OnEnable sent without a matching OnDisable
};

// A component with an enabled flag and routines (C++20 coroutines it owns).
class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    // Sends OnEnable/OnDisable when the effective state changes. Routines keep running while
    // disabled, as in the engine; they stop when the object is deactivated or destroyed.
    void SetEnabled(bool enabled);

    // Runs the routine's first step now, then resumes it by its waits. Fails with a logged error
    // (and an empty handle) when the object is inactive.
    Coroutine StartCoroutine(Routine routine);
    // Harmless for an empty or finished handle, or one of another behaviour.
    void StopCoroutine(const Coroutine& handle);
    // Every routine of this behaviour; delayed calls stay.
    void StopAllCoroutines();
    // Calls action after delay seconds of scaled time. Unlike a routine it survives deactivation;
    // it is cancelled with StopCoroutine or when the behaviour is destroyed.
    Coroutine CallDelayed(std::function<void()> action, float delay);

protected:
    Behaviour() = default;
    bool EnabledFlag() const override { return enabled_; }

private:
    bool enabled_ = true;
};

// Plain script base (the engine's "script component"): a Behaviour by another name.
using MonoBehaviour = Behaviour;

} // namespace engine
