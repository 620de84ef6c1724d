#pragma once

#include "platform/vehiclephysics/VehicleController.h"

#include "platform/engine/Component.h"
#include "platform/math/Math.h"

#include <string>
#include <vector>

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

class VehicleTireParticleEmitter final : public engine::Behaviour {
public:
    engine::Color color = engine::Color::white;
};

} // namespace vehiclephysics
