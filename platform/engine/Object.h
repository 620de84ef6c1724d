#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

// Thrown when code reaches through a handle whose object is missing (never set, or destroyed).
class MissingReferenceException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Base of everything the engine owns and can destroy: game objects and components.
// An object's life ends when the engine frees it (deferred destroys at the end of the frame,
// scene unloads, engine reset); every Ref to it then reads as missing.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Unique per object for the life of the process.
    std::int64_t GetInstanceID() const { return id_; }
    // True once Destroy was called; the object still exists until the end of the frame.
    bool IsDestroyRequested() const { return destroyRequested_; }

    // The token a Ref watches; expires when the object is freed.
    std::weak_ptr<const void> LifeToken() const { return life_; }

private:
    friend struct ObjectAccess;
    std::shared_ptr<const void> life_;
    std::int64_t id_;
    bool destroyRequested_ = false;
};

// A non-owning, stale-safe handle to an engine object: the engine's "object test".
// Store Ref<T> wherever a reference is kept beyond the current call; raw pointers and
// references from the engine are for immediate use only.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object)
    {
        if (object) life_ = static_cast<const Object*>(object)->LifeToken();
    }
    Ref(T& object) : Ref(&object) {}
    template <typename U>
        requires std::is_convertible_v<U*, T*>
    Ref(const Ref<U>& other) : Ref(other.get())
    {
    }

    // The object, or nullptr once it is missing.
    T* get() const { return life_.expired() ? nullptr : ptr_; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }

    // The object as a U (dynamic_cast), missing when it is not one.
    template <typename U>
    Ref<U> As() const
    {
        return Ref<U>(dynamic_cast<U*>(get()));
    }
    void Reset() { *this = Ref(); }

    // Two missing handles compare equal, as two nulls do.
    template <typename U>
    friend bool operator==(const Ref& a, const Ref<U>& b)
    {
        return static_cast<const void*>(a.get()) == static_cast<const void*>(b.get());
    }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T& Checked() const
    {
        T* object = get();
        if (!object) throw MissingReferenceException("The object has been destroyed or was never assigned");
        return *object;
    }

    T* ptr_ = nullptr;
    std::weak_ptr<const void> life_;
};

} // namespace engine

template <typename T>
struct std::hash<engine::Ref<T>> {
    size_t operator()(const engine::Ref<T>& ref) const { return std::hash<const void*>()(ref.get()); }
};
