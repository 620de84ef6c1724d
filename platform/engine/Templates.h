#pragma once

#include "platform/math/Math.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Transform;

// Templates ("prefabs") are builder functions found by resource path ("Cars/SuperLateModel").
// The builder fills the root object Instantiate made for it (named after the path's last part,
// with "(Clone)") and may add children and components; Awake/OnEnable of the whole copy run
// after the builder, inside the Instantiate call.
class Templates {
public:
    using Builder = std::function<void(GameObject& root)>;
    static void Register(std::string path, Builder builder);
    static bool Exists(std::string_view path);
};

// A new copy of the template at path, as a root of the active scene or under parent (local pose
// identity). Throws MissingReferenceException for an unregistered path.
GameObject& Instantiate(std::string_view path, Transform* parent = nullptr);
// The same, placed at a world pose.
GameObject& Instantiate(std::string_view path, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

} // namespace engine
