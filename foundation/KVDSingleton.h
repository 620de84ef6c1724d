#pragma once

// Scene singletons: a manager component of which one instance is reachable through T::Instance().
//
//     class AudioManager : public KVDSingleton<AudioManager> { ... };
//
// The first registered object wins: either the one whose Awake (the creation hook) runs the
// base hook first, or the one the first read of Instance() finds. The slot holds an engine Ref,
// so it reads as empty as soon as its object is destroyed (a scene unload included) and the next
// object registers itself. Main thread only.

#include "foundation/MonobehaviourHelpers.h"
#include "platform/engine/GameObject.h"
#include "platform/net/NetworkView.h"

namespace zorvex::detail {

template <typename T, typename Base>
class SceneSingleton : public Base {
public:
    // The registered object, looked up among the active objects of the loaded scenes when the
    // slot is empty; nullptr when none exists.
    static T* Instance()
    {
        if (!instance_) {
            SetInstance(engine::FindObjectOfType<T>());
        }
        return instance_.get();
    }

    // Stores value only while the slot is empty; otherwise ignored.
    static void SetInstance(T* value)
    {
        if (!instance_) {
            instance_ = value;
        }
    }

protected:
    SceneSingleton() = default;

    // Registers this object. Overrides that keep registration call this first.
    void Awake() override
    {
        SetInstance(&KVD::Util::Helpers::MonobehaviourHelpers::CheckComponentExists<T>(*this));
    }

private:
    inline static engine::Ref<T> instance_;
};

} // namespace zorvex::detail

// Base: the behaviour class the singleton derives from, when a lower layer knows the component
// by a base of its own (the shell knows the showroom as its Showroom).
template <typename T, typename Base = engine::MonoBehaviour>
class KVDSingleton : public zorvex::detail::SceneSingleton<T, Base> {
protected:
    KVDSingleton() = default;
};

// The multiplayer service's manager: a scene singleton that receives the service's callbacks.
template <typename T>
class KVDPunSingleton : public zorvex::detail::SceneSingleton<T, net::MonoBehaviourCallbacks> {
protected:
    KVDPunSingleton() = default;
};
