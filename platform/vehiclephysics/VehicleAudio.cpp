/*
 * Refreshes the car's sound numbers once per physics step and reports hard impacts. FixedUpdate
 * only asks the controller for a callback, so the numbers are taken after the vehicle step has
 * been written back; impacts arrive separately through the collision callback.
 */
#include "platform/vehiclephysics/VehicleAudio.h"

#include "platform/engine/GameObject.h"
#include "platform/vehiclephysics/VehicleController.h"

#include <algorithm>
#include <cmath>

namespace vehiclephysics {

void VehicleAudio::Awake()
{
    controller_ = GetComponent<VehicleController>();
    if (controller_ != nullptr) {
        engineRpm_ = controller_->tuning.idleRpm;
    }
}

void VehicleAudio::FixedUpdate()
{
    if (controller_ != nullptr) {
        controller_->FollowStep(*this);
    }
}

void VehicleAudio::AfterVehicleStep()
{
    if (controller_->isActiveAndEnabled() && controller_->model() != nullptr) {
        const VehicleAudioState state = controller_->audio();
        engineRpm_ = state.engineRpm;
        engineLoad_ = state.engineLoad;
        skidRatio_ = state.skidRatio;
        gear_ = state.gear;
        return;
    }
    // A remote copy: rev with the streamed throttle, scrub with the streamed slips.
    const VehicleTuning& tuning = controller_->tuning;
    const float throttle = std::fabs(controller_->throttleInput);
    engineLoad_ = throttle;
    // Full throttle revs to 85% of the range above idle: idle 1000 and maximum 8000 give 6950.
    engineRpm_ = tuning.idleRpm + (tuning.maxRpm - tuning.idleRpm) * 0.85f * throttle;
    float skid = 0.0f;
    const std::vector<WheelData>& wheels = controller_->wheelData();
    for (const WheelData& w : wheels) {
        // Slip up to 1 is silent and 6 or more counts fully, so 3.5 adds 0.5 before averaging over
        // the wheels.
        skid += std::clamp((w.combinedTireSlip - 1.0f) / 5.0f, 0.0f, 1.0f);
    }
    skidRatio_ = wheels.empty() ? 0.0f : skid / static_cast<float>(wheels.size());
}

void VehicleAudio::OnCollisionEnter(const engine::Collision& collision)
{
    const float speed = collision.relativeVelocity.magnitude();
    // An impact exactly at the threshold stays silent.
    if (speed > minImpactSpeed) {
        onImpact.Invoke(speed, collision.relativeVelocity);
    }
}

} // namespace vehiclephysics
