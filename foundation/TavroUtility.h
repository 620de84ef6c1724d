#pragma once

#include "platform/engine/GameObject.h"

#include <vector>

namespace TavroUtility {

// The first T of the transform's object and of every descendant, inactive ones included,
// depth first: each object before its children, children in their order.
template <typename T>
std::vector<T*> GetAllChilds(const engine::Transform& root)
{
    std::vector<T*> found;
    std::vector<const engine::Transform*> pending{&root};
    while (!pending.empty()) {
        const engine::Transform* current = pending.back();
        pending.pop_back();
        if (T* component = current->gameObject().GetComponent<T>()) {
            found.push_back(component);
        }
        for (int i = current->childCount() - 1; i >= 0; --i) {
            pending.push_back(&current->GetChild(i));
        }
    }
    return found;
}

template <typename T>
std::vector<T*> GetAllChilds(const engine::GameObject& root)
{
    return GetAllChilds<T>(root.transform());
}

} // namespace TavroUtility
