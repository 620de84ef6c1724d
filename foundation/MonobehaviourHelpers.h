#pragma once

// Reference checks that components run when they are created. Each failure throws a
// std::runtime_error naming the full type that is missing, which stops that component's set-up.

#include "foundation/TypeName.h"
#include "platform/engine/GameObject.h"

#include <fmt/format.h>

#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace KVD::Util::Helpers::MonobehaviourHelpers {

namespace detail {

template <typename T>
[[noreturn]] void Fail(std::string_view message)
{
    throw std::runtime_error(fmt::format(fmt::runtime(message), zorvex::TypeName<T>()));
}

} // namespace detail

// The component of type T on the behaviour's own object.
template <typename T>
T& CheckComponentExists(const engine::Component& behaviour)
{
    T* found = behaviour.GetComponent<T>();
    if (!found) {
        detail::Fail<T>("Component of type '{0}' is missing");
    }
    return *found;
}

// Keeps a variable that still holds a live object; otherwise looks it up and stores the result,
// missing or not, before failing.
template <typename T>
void CheckComponentExists(const engine::Component& behaviour, engine::Ref<T>& variable)
{
    if (variable) {
        return;
    }
    variable = behaviour.GetComponent<T>();
    if (!variable) {
        detail::Fail<T>("Component of type '{0}' is missing");
    }
}

// The first T on the behaviour's object or its active descendants, depth first.
template <typename T>
T& CheckChildComponentExists(const engine::Component& behaviour)
{
    T* found = behaviour.GetComponentInChildren<T>();
    if (!found) {
        detail::Fail<T>("Child component of type '{0}' is missing");
    }
    return *found;
}

template <typename T>
void CheckChildComponentExists(const engine::Component& behaviour, engine::Ref<T>& variable)
{
    if (variable) {
        return;
    }
    variable = behaviour.GetComponentInChildren<T>();
    if (!variable) {
        detail::Fail<T>("Child component of type '{0}' is missing");
    }
}

// Every T on the behaviour's object and its active descendants; at least one.
template <typename T>
std::vector<T*> CheckChildComponentsExist(const engine::Component& behaviour)
{
    std::vector<T*> found = behaviour.GetComponentsInChildren<T>();
    if (found.empty()) {
        detail::Fail<T>("Child components of type '{0}' are missing");
    }
    return found;
}

// Tests the given reference for null only.
template <typename T>
void CheckReferenceSet(const engine::Component& /*behaviour*/, const T* reference)
{
    if (reference == nullptr) {
        detail::Fail<T>("Reference of type '{0}' is missing");
    }
}

template <typename T>
void CheckArrayReferenceSet(const engine::Component& /*behaviour*/, std::span<const T> array)
{
    if (array.empty()) {
        detail::Fail<T>("Array reference of type '{0}' is missing or requires at least one reference");
    }
}

} // namespace KVD::Util::Helpers::MonobehaviourHelpers
