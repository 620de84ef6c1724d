/*
 * Takes the requested inputs, measures the car's speed and collider box, and spreads steering and
 * braking over the package's wheels when the car has any. FixedUpdate starts with MeasureStep,
 * which copies the requested pedals into the actual ones that the later steps use. The order
 * matters: SteerHelp may zero actualBrake before the wheels receive it, and escFilter replaces the
 * brake of a rear wheel afterwards. Awake measures carSize, which SetCenterOfMass needs for the
 * inertia.
 */
#include "race/TavroCarControllInput.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/TavroDrivetrain.h"
#include "vehicle/TavroWheel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

// The corners of a collider's local shape box, in its own frame.
std::array<engine::Vector3, 8> Corners(engine::Vector3 center, engine::Vector3 half)
{
    std::array<engine::Vector3, 8> corners;
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks the sign on one axis, so i = 5 (binary 101) gives +x, -y, +z.
        corners[i] = center + engine::Vector3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                                              (i & 4) ? half.z : -half.z);
    }
    return corners;
}

// Half size of a collider's shape in its own frame; none for shapes without a local box.
bool LocalHalfSize(const engine::Collider& collider, engine::Vector3& half)
{
    if (auto* box = dynamic_cast<const engine::BoxCollider*>(&collider)) {
        half = box->size() * 0.5f;
        return true;
    }
    if (auto* sphere = dynamic_cast<const engine::SphereCollider*>(&collider)) {
        half = engine::Vector3::one * sphere->radius();
        return true;
    }
    if (auto* capsule = dynamic_cast<const engine::CapsuleCollider*>(&collider)) {
        half = engine::Vector3::one * capsule->radius();
        // The half length never drops below the radius. Height 2, radius 0.5 and direction 1 give
        // a half size of (0.5, 1, 0.5).
        const float along = std::max(capsule->height() * 0.5f, capsule->radius());
        if (capsule->direction() == 0) half.x = along;
        if (capsule->direction() == 1) half.y = along;
        if (capsule->direction() == 2) half.z = along;
        return true;
    }
    return false;
}

} // namespace

// Stores the request only; brake() returns the old actual value until the next MeasureStep.
void TavroCarControllInput::setBrakeInput(float value)
{
    brake(std::clamp(value, 0.0f, 1.0f));
}

void TavroCarControllInput::setThrottleInput(float value)
{
    inputTorque(std::clamp(value, 0.0f, 1.0f));
}

// Unlike the pedals, the handbrake has no separate requested value, so the change is visible at
// once; clutch and steering work the same way.
void TavroCarControllInput::setHandBrakeInput(float value)
{
    handbrake = std::clamp(value, 0.0f, 1.0f);
}

void TavroCarControllInput::setClutchInput(float value)
{
    inputClutch = std::clamp(value, 0.0f, 1.0f);
}

void TavroCarControllInput::setSteerInput(float value)
{
    inputSteer = std::clamp(value, -1.0f, 1.0f);
}

float TavroCarControllInput::GetMaxRpms() const
{
    if (drivetrain) return drivetrain->maxRPM;
    engine::Log::Error("No engine");
    return 0.0f;
}

void TavroCarControllInput::StartEngine()
{
    if (!drivetrain) {
        engine::Log::Error("no engine to start");
        return;
    }
    drivetrain->StartEngine();
    lastEngineStart = engine::Time::time();
}

void TavroCarControllInput::findTavroWheelsPosition()
{
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        TavroWheel* wheel = wheels[i].get();
        if (!wheel) continue;
        // In the car's frame x is right and z is forward, so (-0.8, 0, -1.3) is rear left. A wheel
        // exactly on either axis matches no case and keeps its old label.
        const engine::Vector3 p = transform().InverseTransformPoint(wheel->transform().position());
        if (p.x < 0.0f && p.z > 0.0f) wheel->wheelPosition = "FL";
        if (p.x > 0.0f && p.z > 0.0f) wheel->wheelPosition = "FR";
        if (p.x < 0.0f && p.z < 0.0f) {
            wheel->wheelPosition = "RL";
            wheelRL = static_cast<int>(i);
        }
        if (p.x > 0.0f && p.z < 0.0f) {
            wheel->wheelPosition = "RR";
            wheelRR = static_cast<int>(i);
        }
    }
}

void TavroCarControllInput::ClampTargetGear()
{
    // Three gears give a top index of 2. Until the adapter's Start has set the count it is 0, and
    // drive serves as the limit.
    const int top = gearRatiosLengthExternalPhysics > 0 ? gearRatiosLengthExternalPhysics - 1 : kDriveGear;
    targetGearExtarnelPhysics = std::clamp(targetGearExtarnelPhysics, kReverseGear, top);
}

void TavroCarControllInput::shiftUp()
{
    if (isThirdPartyPhysics) {
        ++targetGearExtarnelPhysics;
        ClampTargetGear();
    } else {
        lastShiftTime = engine::Time::timeSinceLevelLoad();
    }
}

void TavroCarControllInput::shiftDown()
{
    if (isThirdPartyPhysics) {
        --targetGearExtarnelPhysics;
        ClampTargetGear();
    } else {
        lastShiftTime = engine::Time::timeSinceLevelLoad();
    }
}

engine::Bounds TavroCarControllInput::CarSize() const
{
    // Measured from the colliders' own shapes in the car's frame, which needs no physics step
    // and no moving of the car to the origin.
    const engine::Transform& car = transform();
    // The box starts as a point at the car's origin, so it always contains that origin, and a car
    // without usable colliders gets a zero size.
    engine::Bounds box(engine::Vector3::zero, engine::Vector3::zero);
    for (engine::Collider* collider : GetComponentsInChildren<engine::Collider>(true)) {
        if (collider->isTrigger()) continue;
        engine::Vector3 half;
        if (!LocalHalfSize(*collider, half)) continue;
        const engine::Transform& own = collider->transform();
        for (const engine::Vector3& corner : Corners(collider->center(), half)) {
            // Goes through world space, so a collider that is rotated or nested deeper still lands
            // in the car's frame; all eight corners are needed because rotation can make any of
            // them the outermost.
            box.Encapsulate(car.InverseTransformPoint(own.TransformPoint(corner)));
        }
    }
    return box;
}

void TavroCarControllInput::SetCenterOfMass()
{
    if (!body) return;
    if (centerOfMass) {
        body->SetCenterOfMass(engine::Vector3::Scale(centerOfMass->localPosition(), transform().localScale()));
    }
    const float m = body->mass();
    const engine::Vector3 s = carSize.size();
    // The inertia of a solid box: each axis uses the two sizes across it. A mass of 1200 and a
    // size of (2, 1, 4) give (1700, 2000, 500) before inertiaFactor.
    const engine::Vector3 inertia(m / 12.0f * (s.y * s.y + s.z * s.z), m / 12.0f * (s.x * s.x + s.z * s.z),
                                  m / 12.0f * (s.y * s.y + s.x * s.x));
    body->SetInertiaTensor(inertia * inertiaFactor);
}

float TavroCarControllInput::tractionFilter(float accel)
{
    tclTriggered = false;
    if (carSpeed < TCLminSPD) return accel;
    const float a = (1.0f - TCLSlip) * std::numeric_limits<float>::lowest();
    if (a > 1.0f) {
        tclTriggered = true;
        return std::clamp(1.5f - a, 0.0f, 1.0f);
    }
    return accel;
}

float TavroCarControllInput::SteerHelp(float steer)
{
    // onGround still holds the previous step's result here, because FixedUpdate refreshes it
    // later. Off the ground the steering comes back unclamped and the flags keep their values.
    if (!onGround) return steer;
    steerHelpTriggered = false;
    absTriggered = false;
    for (const engine::Ref<TavroWheel>& ref : wheels) {
        const TavroWheel* wheel = ref.get();
        if (!wheel || ABSSlip == 0.0f || !absEnable || actualBrake == 0.0f) continue;
        // With ABSSlip at 0.45 the slip has to pass about 1.82 times maxSlip: a ratio of 2 gives
        // 1.1 and releases the brake, a ratio of 1.5 gives 0.825 and does not.
        const float locking = std::fabs(wheel->slipRatio / wheel->maxSlip) * (1.0f - ABSSlip);
        if (locking > 1.0f && carSpeed > 6.0f && actualBrake > 0.0f) {
            absTriggered = true;
            // Releases the brake for the whole car, and the loop then skips the remaining wheels.
            // The request in _brake is untouched, so the next MeasureStep restores it.
            actualBrake = 0.0f;
        }
    }
    return std::clamp(steer, -1.0f, 1.0f);
}

void TavroCarControllInput::escFilter()
{
    escTriggered = false;
    // The angle in degrees between the car's nose and its motion, positive when sliding right: 1
    // m/s sideways at 10 m/s forward is about 5.7. It is updated even when stability control is
    // off.
    driftAngle = std::atan2(bodyVelocity.x, bodyVelocity.z) * 57.29578f;
    if (escFactor == 0.0f || !escEnable || carSpeed <= 8.0f) return;
    // Relies on findTavroWheelsPosition having set the rear indices, since both start at 0. Bad
    // indices and empty references are skipped.
    const auto brakeRear = [this](int index) {
        if (index < 0 || index >= static_cast<int>(wheels.size()) || !wheels[static_cast<std::size_t>(index)]) return;
        TavroWheel& wheel = *wheels[static_cast<std::size_t>(index)];
        wheel.brake = std::clamp(escFactor, 0.0f, 2000.0f / wheel.brakeFrictionTorque);
        escTriggered = true;
    };
    if (driftAngle > 3.0f) brakeRear(wheelRR);
    if (driftAngle < -3.0f) brakeRear(wheelRL);
}

void TavroCarControllInput::Awake()
{
    if (!body) body = GetComponent<engine::Rigidbody>();
    myTransform = &transform();
    carSize = CarSize();
    if (trailer) trailer->transform().SetParent(nullptr);
}

void TavroCarControllInput::Start()
{
    // Replaces an unset top speed, so it is not left at zero.
    if (topSpeed == 0.0f) topSpeed = 10.0f;
    isThirdPartyPhysics = true;
    // A car on the package's own wheels takes its mass properties from its marker and box.
    if (!wheels.empty()) SetCenterOfMass();
}

void TavroCarControllInput::MeasureStep()
{
    if (body) {
        bodyVelocity = transform().InverseTransformDirection(body->velocity());
        // Speed has no sign, so reversing also counts as positive; bodyVelocity.z keeps the
        // direction.
        carSpeed = std::abs(bodyVelocity.z);
    }
    actualInputTorque = _inputTorque;
    actualBrake = _brake;
}

void TavroCarControllInput::FixedUpdate()
{
    MeasureStep();
    if (wheels.empty()) return;

    const float steer = SteerHelp(inputSteer);
    onGround = true;
    allTiresOffGround = true;
    onTrack = false;
    if (useSimplePhysics) return;
    float slip = 0.0f;
    for (const engine::Ref<TavroWheel>& ref : wheels) {
        TavroWheel* wheel = ref.get();
        if (!wheel) continue;
        wheel->brake = actualBrake;
        wheel->handbrake = handbrake;
        // Clamped again because SteerHelp returns the raw value while the car is off the ground.
        wheel->steering = std::clamp(steer, -1.0f, 1.0f);
        slip += wheel->slipVelo;
        if (wheel->materialFriction == 1.0f) onTrack = true;
        // One wheel without compression clears onGround, while one compressed wheel is enough to
        // clear allTiresOffGround.
        if (wheel->compression == 0.0f) {
            onGround = false;
        } else {
            allTiresOffGround = false;
        }
    }
    // Has to follow the loop, which would otherwise overwrite the wheel brake set here with
    // actualBrake.
    escFilter();
    slipVelo = slip / static_cast<float>(wheels.size());
}
