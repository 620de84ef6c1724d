#include "platform/vehiclephysics/VehicleTireEffects.h"

#include "platform/engine/GameObject.h"
#include "platform/vehiclephysics/VehicleController.h"

#include <algorithm>

namespace vehiclephysics {

void VehicleTireEffects::Awake()
{
    controller_ = GetComponent<VehicleController>();
}

void VehicleTireEffects::FixedUpdate()
{
    if (controller_ != nullptr) {
        controller_->FollowStep(*this);
    }
}

void VehicleTireEffects::AfterVehicleStep()
{
    const auto& wheels = controller_->wheelData();
    effects_.resize(wheels.size());
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        const WheelData& w = wheels[i];
        TireEffect& e = effects_[i];
        const float range = std::max(0.01f, fullSlip - minSlip);
        e.intensity = w.grounded ? std::clamp((w.combinedTireSlip - minSlip) / range, 0.0f, 1.0f) : 0.0f;
        e.marking = e.intensity > 0.0f;
        e.throwing = e.marking && throwDirt;
        e.position = w.hit.point;
        e.normal = w.hit.normal;
        e.velocity = w.contactVelocity;
    }
}

} // namespace vehiclephysics
