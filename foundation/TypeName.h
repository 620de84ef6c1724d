#pragma once

#include <string>
#include <typeinfo>

namespace zorvex {

// The full, namespace-qualified name of a type as written in the source ("KVD::Util::Foo").
std::string DemangledTypeName(const std::type_info& type);

template <typename T>
std::string TypeName()
{
    return DemangledTypeName(typeid(T));
}

} // namespace zorvex
