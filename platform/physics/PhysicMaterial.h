#pragma once

#include <memory>
#include <string>

namespace engine {

// A surface's friction and bounce, shared by the colliders that use it. Changes reach the
// physics at the next fixed step. Bullet multiplies the frictions of two touching bodies.
class PhysicMaterial {
public:
    PhysicMaterial() = default;
    explicit PhysicMaterial(std::string name_, float friction = 0.6f)
        : name(std::move(name_)), staticFriction(friction), dynamicFriction(friction)
    {
    }

    std::string name;
    float staticFriction = 0.6f;
    float dynamicFriction = 0.6f;
    float bounciness = 0.0f;
};

using PhysicMaterialRef = std::shared_ptr<PhysicMaterial>;

} // namespace engine
