#include "race/TavroCarControllInput.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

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
        const float along = std::max(capsule->height() * 0.5f, capsule->radius());
        if (capsule->direction() == 0) half.x = along;
        if (capsule->direction() == 1) half.y = along;
        if (capsule->direction() == 2) half.z = along;
        return true;
    }
    return false;
}

} // namespace

void TavroCarControllInput::setBrakeInput(float value)
{
    brake(std::clamp(value, 0.0f, 1.0f));
}

void TavroCarControllInput::setThrottleInput(float value)
{
    inputTorque(std::clamp(value, 0.0f, 1.0f));
}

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
    engine::Log::Error("No engine");
    return 0.0f;
}

void TavroCarControllInput::StartEngine()
{
    engine::Log::Error("no engine to start");
}

void TavroCarControllInput::ClampTargetGear()
{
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
    engine::Bounds box(engine::Vector3::zero, engine::Vector3::zero);
    for (engine::Collider* collider : GetComponentsInChildren<engine::Collider>(true)) {
        if (collider->isTrigger()) continue;
        engine::Vector3 half;
        if (!LocalHalfSize(*collider, half)) continue;
        const engine::Transform& own = collider->transform();
        for (const engine::Vector3& corner : Corners(collider->center(), half)) {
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

void TavroCarControllInput::Awake()
{
    if (!body) body = GetComponent<engine::Rigidbody>();
    myTransform = &transform();
    carSize = CarSize();
    if (trailer) trailer->transform().SetParent(nullptr);
}

void TavroCarControllInput::Start()
{
    if (topSpeed == 0.0f) topSpeed = 10.0f;
    isThirdPartyPhysics = true;
}

void TavroCarControllInput::FixedUpdate()
{
    if (body) {
        bodyVelocity = transform().InverseTransformDirection(body->velocity());
        carSpeed = std::abs(bodyVelocity.z);
    }
    actualInputTorque = _inputTorque;
    actualBrake = _brake;
}
