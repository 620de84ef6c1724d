#pragma once

#include "platform/vehiclephysics/VehicleController.h"

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/math/Math.h"
#include "platform/physics/Physics.h"

namespace vehiclephysics {

class VehicleController;

// The car's sound state as plain numbers for the audio layer: engine note and tyre scrub,
// and impacts. On a car whose controller is off (another player's), the numbers come from
// the streamed throttle and wheel slips.
class VehicleAudio final : public engine::Behaviour, public VehicleStepFollower, public engine::CollisionListener {
public:
    float engineRpm() const { return engineRpm_; }
    float engineLoad() const { return engineLoad_; }
    float skidRatio() const { return skidRatio_; }
    int gear() const { return gear_; }

    // Impacts below this summed speed make no sound.
    float minImpactSpeed = 1.0f;
    // Raised with the impact speed (m/s) and the impact velocity (world) of each impact.
    engine::Event<float, engine::Vector3> onImpact;

    void Awake() override;
    // Follows the car's vehicle step of this physics step (VehicleController::FollowStep).
    void FixedUpdate() override;
    void AfterVehicleStep() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    VehicleController* controller_ = nullptr;
    float engineRpm_ = 0.0f;
    float engineLoad_ = 0.0f;
    float skidRatio_ = 0.0f;
    int gear_ = 0;
};

} // namespace vehiclephysics
