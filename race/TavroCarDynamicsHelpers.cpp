/*
 * Shifts a car's centre of mass with its rotation, sets throttle limits from its squared speed,
 * and times how long the followed car stays below a speed or a wheel-spin threshold. The two
 * physics components fetch their references in Awake and skip a step when either is missing. The
 * two timers ask for the current car on every Update, so they carry on with another car when that
 * changes, and both write their time through Show. The components share no state with each other.
 */
#include "race/TavroCarDynamicsHelpers.h"

#include "platform/physics/Rigidbody.h"
#include "platform/ui/Widgets.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "platform/vehiclephysics/VehicleStandardInput.h"
#include "race/TavroCarControllInput.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroStatistics.h"
#include "vehicle/TavroWheel.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

namespace {

float Lerp(float a, float b, float t)
{
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

void Show(bool hasText, const engine::Ref<ui::Text>& text, float seconds)
{
    if (hasText && text) text->text = fmt::format("{0}", seconds);
}

} // namespace

void CoGController::Awake()
{
    _rigidBodyInstance = GetComponent<engine::Rigidbody>();
    _vehicleControllerInstance = GetComponent<vehiclephysics::VehicleController>();
}

void CoGController::Update()
{
    if (!_rigidBodyInstance || !_vehicleControllerInstance) return;
    const float w = _rigidBodyInstance->angularVelocity().sqrMagnitude();
    vehiclephysics::VehicleController& car = *_vehicleControllerInstance;
    if (w < MinSlideToMoveCOG) {
        car.centerOfMassPosition = DefaultCOGPosition;
        car.centerOfMassHeightOffset = DefaultCOGHeight;
        return;
    }
    // Measured from 0, not from the threshold: the first step past it already moves a share.
    const float t = std::clamp(w / MaxSlideToMoveCOG, 0.0f, 1.0f);
    car.centerOfMassPosition = Lerp(DefaultCOGPosition, TargetCOGPosition, t);
    // With the header's defaults a squared angular speed of 2.5 gives t = 0.5 and a height of 0.4
    // - 0.495 * 0.5 = 0.1525.
    car.centerOfMassHeightOffset = Lerp(DefaultCOGHeight, TargetCOGHeight, t);
}

void ThrottleInputOverride::Awake()
{
    _rigidBody = GetComponent<engine::Rigidbody>();
    _stdInput = GetComponent<vehiclephysics::VehicleStandardInput>();
}

void ThrottleInputOverride::FixedUpdate()
{
    if (!_rigidBody || !_stdInput) return;
    const float v = _rigidBody->velocity().sqrMagnitude();
    _currentVelocity = v;
    // With the defaults a squared speed of 100 picks 0.5 and 200 picks 1. A match returns before
    // the minimum list is read; from 250 up none matches, so maxThrottle stays as it was and the
    // minimum is set.
    for (const engine::Vector2& entry : VelocityVSMaxThrottle) {
        if (v < entry.x) {
            _stdInput->maxThrottle = entry.y;
            return;
        }
    }
    for (const engine::Vector2& entry : VelocityVSMinThrottle) {
        if (v > entry.x) {
            _stdInput->minThrottle = entry.y;
            return;
        }
        _stdInput->minThrottle = 0.0f;
    }
}

void TimeBellowSpeed::Start()
{
    myText = GetComponent<ui::Text>();
    hasText = static_cast<bool>(myText);
}

void TimeBellowSpeed::Update()
{
    TavroCarControllerAI* car = TavroStatistics::GetCurrentCar();
    if (car) {
        const TavroCarControllInput* hub = car->GetCarInputs();
        // A car without a hub restarts the time; with no current car the time stands still.
        if (hub && hub->carSpeed < minSpd) {
            ellapsedTime += engine::Time::deltaTime();
        } else {
            ellapsedTime = 0.0f;
        }
    }
    Show(hasText, myText, ellapsedTime);
}

void TimeWheelSpin::Start()
{
    myText = GetComponent<ui::Text>();
    hasText = static_cast<bool>(myText);
}

void TimeWheelSpin::Update()
{
    TavroCarControllerAI* car = TavroStatistics::GetCurrentCar();
    if (car) {
        // The largest spin over the followed car's package wheels; the game's cars have none.
        float spin = std::numeric_limits<float>::lowest();
        if (const TavroCarControllInput* hub = car->GetCarInputs()) {
            for (const engine::Ref<TavroWheel>& wheel : hub->wheels) {
                if (wheel) spin = std::max(spin, wheel->unitAngle + wheel->unitSlip);
            }
        }
        // Spin is the largest value found, so one wheel at or above the threshold is enough to
        // restart the time.
        if (minWheelSpinPercentage > spin) {
            ellapsedTime += engine::Time::deltaTime();
        } else {
            ellapsedTime = 0.0f;
        }
    }
    Show(hasText, myText, ellapsedTime);
}
