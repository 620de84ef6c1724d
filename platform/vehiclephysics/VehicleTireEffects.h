#pragma once

#include "platform/vehiclephysics/VehicleController.h"

#include "platform/engine/Component.h"
#include "platform/math/Math.h"
#include "platform/render/ParticleSystem.h"

#include <string>
#include <vector>

namespace engine {
class Collider;
}

namespace vehiclephysics {

class VehicleController;

// One wheel's tyre effect this step: where marks are laid and dirt is thrown.
struct TireEffect {
    bool marking = false;   // a tyre mark is being laid
    bool throwing = false;  // dirt particles are thrown
    engine::Vector3 position;
    engine::Vector3 normal;
    engine::Vector3 velocity; // of the contact patch
    float intensity = 0.0f;   // 0..1, from the tyre's slip
};

// Tyre marks and thrown dirt as plain state for the renderer: per wheel, from the
// controller's wheel data (also on remote cars, whose wheel data is streamed).
class VehicleTireEffects final : public engine::Behaviour, public VehicleStepFollower {
public:
    // Slip (m/s) at which marks and dirt start, and at which they are at full strength.
    float minSlip = 1.0f;
    float fullSlip = 6.0f;
    // Dirt is thrown only while this is on (the game's car-mud setting).
    bool throwDirt = true;

    const std::vector<TireEffect>& effects() const { return effects_; }

    void Awake() override;
    // Follows the car's vehicle step of this physics step (VehicleController::FollowStep).
    void FixedUpdate() override;
    void AfterVehicleStep() override;

private:
    VehicleController* controller_ = nullptr;
    std::vector<TireEffect> effects_;
};

// The track's tyre-mark renderer and dirt emitter: the look the time of day picks.
class VehicleTireMarksRenderer final : public engine::Behaviour {
public:
    std::string material;
};

// The track's mud: each car (a root object of the active scene) whose tyres throw dirt emits particles of this colour behind the
// car; they fly, fall and end on the first other car's body they enter, whose particle
// collision listeners are told (the game turns those hits into mud on the car). Looks only:
// nothing here touches the physics or the shared random generators.
class VehicleTireParticleEmitter final : public engine::Behaviour {
public:
    engine::Color color{166.0f / 255.0f, 124.0f / 255.0f, 92.0f / 255.0f, 0.5f};
    // Particles per second from one wheel throwing at full strength.
    float particlesPerSecond = 30.0f;
    // How fast the mud leaves the tyre backwards at full strength, and how high it flies.
    float throwSpeed = 10.0f;
    float liftSpeed = 3.0f;

    render::ParticleSystem& particles() const { return *particles_; }

    void Awake() override;
    void Update() override;

private:
    struct Car {
        engine::Ref<VehicleTireEffects> effects;
        engine::Ref<engine::Collider> body;
        std::vector<float> owed; // fraction of a particle owed per wheel
    };
    void FindCars();
    engine::GameObject* FirstBodyEntered(engine::Vector3 from, engine::Vector3 to, engine::Vector3& point) const;

    engine::Ref<render::ParticleSystem> particles_;
    std::vector<Car> cars_;
    float sinceSearch_ = 1e9f;
};

} // namespace vehiclephysics
