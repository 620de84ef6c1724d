/*
 * Each fixed step turns one reading from the component's own source, or else the shared default,
 * into bounded controller inputs, with a held brake becoming reverse throttle at low speed.
 */
#include "platform/vehiclephysics/VehicleStandardInput.h"

#include "platform/engine/GameObject.h"
#include "platform/vehiclephysics/VehicleController.h"

#include <algorithm>
#include <cmath>

namespace vehiclephysics {

namespace {

// Speed below which a held brake selects reverse.
constexpr float kReverseSpeed = 1.0f;

std::shared_ptr<VehicleInputSource>& DefaultSourceSlot()
{
    static std::shared_ptr<VehicleInputSource> slot;
    return slot;
}

float Finite(float v)
{
    // NaN would pass straight through std::clamp, so it becomes zero first.
    return std::isfinite(v) ? v : 0.0f;
}

} // namespace

void VehicleStandardInput::SetDefaultSource(std::shared_ptr<VehicleInputSource> source)
{
    DefaultSourceSlot() = std::move(source);
}

const std::shared_ptr<VehicleInputSource>& VehicleStandardInput::DefaultSource()
{
    return DefaultSourceSlot();
}

void VehicleStandardInput::Awake()
{
    controller_ = GetComponent<VehicleController>();
}

void VehicleStandardInput::FixedUpdate()
{
    VehicleInputSource* from = source ? source.get() : DefaultSource().get();
    if (controller_ == nullptr || from == nullptr) {
        // The controller's inputs keep their previous values.
        return;
    }
    const VehicleInputReading r = from->Read();
    const float axis = Finite(r.throttle);
    // A negative throttle axis also brakes: axis -0.6 with brake 0.2 gives 0.6.
    float brake = std::clamp(std::max(Finite(r.brake), -axis), 0.0f, 1.0f);
    // The inner min keeps the lower bound from exceeding the upper, which std::clamp requires.
    float throttle = std::clamp(axis, std::min(minThrottle, maxThrottle), maxThrottle);
    // Negative speeds pass too; brake 0.6 becomes throttle -0.6, not bounded by minThrottle.
    if (autoReverse && brake > 0.0f && throttle <= 0.0f && controller_->speed() < kReverseSpeed) {
        throttle = -brake;
        brake = 0.0f;
    }
    controller_->steerInput = std::clamp(Finite(r.steer), -1.0f, 1.0f);
    controller_->throttleInput = throttle;
    controller_->brakeInput = brake;
    controller_->handbrakeInput = std::clamp(Finite(r.handbrake), 0.0f, 1.0f);
}

} // namespace vehiclephysics
