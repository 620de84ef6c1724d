/*
 * Simulates one wheel. Awake builds the helper transforms, finds the body and the car, and fills
 * the slip tables through SetSuspension. After that, every physics step finds the ground, derives
 * compression, turns slip into a tyre force in the contact frame, and applies it to the body with
 * the suspension force. Compression, slips, spin, load and the sunken radius carry over from one
 * step to the next, so the order inside PhysicsStep matters. The setters store values before Awake
 * and also act on the live suspension once running_ is set.
 */
#include "vehicle/TavroWheel.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "race/TavroCarControllInput.h"
#include "vehicle/TavroCarVisuals.h"
#include "vehicle/TavroDrivetrain.h"
#include "vehicle/TavroSkidmarks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 0.017453292f;
constexpr float kEpsilon = engine::Mathf::Epsilon;

using engine::Mathf::Clamp01;
using engine::Mathf::Lerp;
using engine::Mathf::Sign;

float SmoothStep(float from, float to, float t)
{
    t = Clamp01(t);
    // Flat at both ends: from 0 to 1, t = 0.25 gives 0.156 and t = 0.5 gives 0.5.
    return from + (to - from) * (3.0f * t * t - 2.0f * t * t * t);
}

// One step of friction against a spin: towards 0 by k, never past it.
float SpinDown(float omega, float k)
{
    // With k = 2, a spin of 5 becomes 3 and a spin of -1 becomes 0, so friction cannot reverse the
    // wheel.
    return std::fabs(omega) > k ? omega - k * Sign(omega) : 0.0f;
}

// Resets the local pose, so the new child starts exactly on its parent.
engine::GameObject& Child(engine::Transform& parent, const char* name)
{
    engine::GameObject& child = engine::GameObject::Create(name, &parent);
    child.transform().SetLocalPosition(engine::Vector3::zero);
    child.transform().SetLocalRotation(engine::Quaternion::identity);
    child.transform().SetLocalScale(engine::Vector3::one);
    return child;
}

} // namespace

TavroWheel::TavroWheel()
{
    const auto defaultA = DefaultA();
    const auto defaultB = DefaultB();
    a.assign(defaultA.begin(), defaultA.end());
    b.assign(defaultB.begin(), defaultB.end());
}

// ---------------------------------------------------------------- setters

void TavroWheel::SetRadius(float value)
{
    radius = value;
    // Before Awake the value is only stored; SetSuspension hands it to the collider later.
    if (running_ && wheelCollider) wheelCollider->SetRadius(value);
}

void TavroWheel::SetSuspensionTravel(float value)
{
    suspensionTravel = value;
    if (running_ && wheelCollider) wheelCollider->SetSuspensionDistance(value);
}

void TavroWheel::SetDampingRatio(float value)
{
    dampingRatio = value;
    if (running_) SetSuspension();
}

void TavroWheel::SetMassFraction(float value)
{
    massFraction = value;
    if (running_) SetSuspension();
}

void TavroWheel::SetSpringForceRatio(float value)
{
    springForceRatio = value;
    if (running_) SetSuspension();
}

void TavroWheel::SetCamberAngle(float value)
{
    // RoadForce rewrites CamberAngle from this base when the wheel steers, so a live change must
    // reach the base or it would be lost.
    if (running_) CamberAngleOld = value;
    CamberAngle = value;
}

void TavroWheel::SetMaxSteeringAngle(float value)
{
    if (running_) {
        // RoadForce rebuilds maxSteeringAngle from this base, with the Ackermann factor on the
        // inner wheel, so a live change goes to the base.
        maxSteeringAngleOld = value;
    } else {
        maxSteeringAngle = value;
    }
}

// Derives the spring and damper figures from the share of the car's weight on this wheel, then
// rebuilds the slip tables, which are spaced by the full spring force. Anything that changes mass
// share, spring ratio or damping has to come through here.
void TavroWheel::SetSuspension()
{
    if (!body) body = transform().root().GetComponent<engine::Rigidbody>();
    const float mass = body ? body->mass() : 0.0f;
    // Gravity's y is negative, so Fn comes out positive: 1200 kg * 0.25 * 9.81 = 2943 N. Without a
    // body it is 0.
    Fn = -(mass * massFraction * engine::Physics::gravity().y);
    fullCompressionSpringForce = springForceRatio * Fn;
    damping = springForceRatio * Fn * dampingRatio;
    // A disabled wheel still gets its figures, but neither the collider nor the tables are
    // touched.
    if (!enabled()) return;
    if (oldSuspension && wheelCollider) {
        wheelCollider->SetRadius(radius);
        wheelCollider->SetSuspensionDistance(suspensionTravel);
        // The collider gives no tyre force: the wheel computes it.
        if (engineMajorVersion5) {
            wheelCollider->SetSuspensionSpring({10.0f * fullCompressionSpringForce, damping, 0.5f});
        } else {
            wheelCollider->SetSuspensionSpring({fullCompressionSpringForce, damping / 10.0f, 0.0f});
        }
    }
    InitSlipMaxima();
}

// ---------------------------------------------------------------- lifecycle

void TavroWheel::Awake()
{
    // Our engine's version string does not begin with "5", so the collider's spring takes the
    // older scaling.
    engineMajorVersion5 = false;
    basicSuspension.Init(transform().localPosition());
    macPhersonSuspension.Init();
    wishBoneSuspension.Init();
    if (!transform().parent()) wear = false;
    wheelLocalPosition = transform().localPosition();
    // Any other text leaves isLeft and isFront as they were set.
    if (wheelPosition == "FL") {
        isLeft = true;
        isFront = true;
    } else if (wheelPosition == "FR") {
        isLeft = false;
        isFront = true;
    } else if (wheelPosition == "RL") {
        isLeft = true;
        isFront = false;
    } else if (wheelPosition == "RR") {
        isLeft = false;
        isFront = false;
    }
    // The inertia divides the torques in Airborne and RoadForce; the floor keeps spin changes
    // bounded.
    inertia = std::clamp(inertia, 2.2f, std::numeric_limits<float>::max());
    if (cCoefficients.size() < 18) cCoefficients = DefaultC();

    engine::Transform& own = transform();
    engine::GameObject& camber = Child(own, "CamberTransform");
    camberTransform = &camber.transform();
    // Attached without keeping the world pose, so the model follows the camber transform by its
    // local offset.
    if (model) model->transform().SetParent(&camber.transform(), false);
    engine::GameObject& caliperParent = Child(own, "CaliperParent");
    caliperParent.transform().SetLocalEulerAngles(tireAngles);
    if (modelCalliper) modelCalliper->transform().SetParent(&caliperParent.transform(), false);
    engine::GameObject& contact = Child(own, "CPTransform");
    // Starts one radius below the hub; RoadForce then moves it to the contact point.
    contact.transform().SetLocalPosition({0.0f, -radius, 0.0f});
    CPTransform = &contact.transform();

    // Taken before wear lowers entry 2, as the reference for the cold, warm and worn grip.
    originalB2 = b.size() > 2 ? b[2] : 0.0f;
    originala2 = a.size() > 2 ? a[2] : 0.0f;
    wheelTransform = &own;
    engine::Transform& root = own.root();
    if (&root != &own) {
        body = root.GetComponent<engine::Rigidbody>();
        carVar = root.GetComponent<TavroCarControllInput>();
    }
    if (carVar) {
        const engine::Vector3 com =
            carVar->centerOfMass ? carVar->centerOfMass->position()
                                 : (body ? body->worldCenterOfMass() : root.position());
        // Height of the centre of mass above the hub in the wheel's own space, held between 0.05
        // and 1.
        torqueDist = std::clamp(own.InverseTransformPoint(com).y, 0.05f, 1.0f);
    }
    // Set before the enabled test, so the setters treat a disabled wheel as live too.
    running_ = true;
    if (!enabled()) return;

    wheelCollider = GetComponent<engine::WheelCollider>();
    if (oldSuspension) {
        if (!wheelCollider) wheelCollider = &gameObject().AddComponent<engine::WheelCollider>();
    } else if (wheelCollider) {
        engine::Destroy(*wheelCollider);
        // The reference is dropped as well, so later null tests see no collider under the ray
        // suspension.
        wheelCollider.Reset();
    }
    // Both bases must be saved before the trial step below, which already overwrites the live
    // angles.
    maxSteeringAngleOld = maxSteeringAngle;
    CamberAngleOld = CamberAngle;
    SetSuspension();
    // Raises a light wheel to an inertia in proportion to its radius: 0.34 with 2.2 gives 0.34 /
    // 2.2 / 0.095 = 1.63, above 1, so inertia becomes 2.8.
    if (radius / inertia / 0.095f > 1.0f) inertia = radius * 2.8f / 0.34f;
    // FindGround measures with tempRadius, so it needs a value before the first step.
    tempRadius = radius;

    if (wear) {
        // One step on the ground's load sets the peak slips; the tyre then starts cold at 90 %
        // of its peak friction.
        wear = false;
        PhysicsStep(engine::Time::fixedDeltaTime());
        wear = true;
        if (b.size() > 2) b[2] -= 0.1f * originalB2;
        if (a.size() > 2) a[2] -= 0.1f * originala2;
        // The grip still to be gained by warming, a tenth of the original: 168.8 for 1688.
        tyreWarm = originalB2 - (b.size() > 2 ? b[2] : 0.0f);
        // The full-grip peaks are saved before the cold reduction to 90 %.
        maxSlipLower = maxSlip;
        maxAngleLower = maxAngle;
        maxSlip *= 0.9f;
        maxAngle *= 0.9f;
        tyreWarma2 = originala2 - (a.size() > 2 ? a[2] : 0.0f);
    }
}

void TavroWheel::Start()
{
    StartStep();
}

// Prefers the skidmarks of the car's visuals, then those on the parent. With neither, the earlier
// reference stays. The coefficient setters run it again while the wheel is live.
void TavroWheel::StartStep()
{
    if (carVar && carVar->carVisuals && carVar->carVisuals->skid) {
        skidmarks = carVar->carVisuals->skid;
    } else if (engine::Transform* parent = transform().parent()) {
        if (auto* visuals = parent->gameObject().GetComponent<TavroCarVisuals>()) skidmarks = visuals->skid;
    }
}

// ---------------------------------------------------------------- hub reads

float TavroWheel::HubCarSpeed() const
{
    return carVar ? carVar->carSpeed : 0.0f;
}

float TavroWheel::HubInputTorque() const
{
    // Without a car the torque reads 0, so the wheel counts as undriven.
    return carVar ? carVar->actualInputTorque : 0.0f;
}

bool TavroWheel::HubDrivetrainInNeutral() const
{
    const TavroDrivetrain* drivetrain = carVar ? carVar->GetDrivetrain() : nullptr;
    return drivetrain && drivetrain->gear == TavroDrivetrain::kNeutral;
}

bool TavroWheel::HubAbsTriggered() const
{
    return carVar && carVar->absTriggered;
}

// ---------------------------------------------------------------- the physics step

bool TavroWheel::FindGround()
{
    // Relies on up, which PhysicsStep sets just before the call.
    const engine::Vector3 origin = transform().position();
    if (oldSuspension) {
        return wheelCollider && wheelCollider->GetGroundHit(hit);
    }
    // A trigger volume never carries a wheel, and the ray never stops on the car itself.
    const engine::Rigidbody* own = body.get();
    if (engine::Physics::RaycastIgnoring(own, origin, -up, hit1, suspensionTravel + tempRadius, layers,
                                         engine::QueryTriggerInteraction::Ignore)) {
        return true;
    }
    // Second try, through all hits along the ray: triggers and the car's own colliders are
    // dropped, and best shrinks to the nearest one accepted.
    float best = suspensionTravel + radius;
    bool found = false;
    for (const engine::RaycastHit& candidate : engine::Physics::RaycastAll(origin, -up, best, layers)) {
        const engine::Collider* collider = candidate.collider.get();
        if (!collider || collider->isTrigger()) continue;
        if (own && collider->attachedRigidbody() == own) continue;
        if (candidate.distance > best) continue;
        best = candidate.distance;
        hit1 = candidate;
        found = true;
    }
    return found;
}

void TavroWheel::Airborne(float dt)
{
    // Clears the contact results so that no old load or force outlives the contact. With
    // compression at 0, the next landing measures its compression speed from full extension.
    Fy = Fx = calcCamberAngle = normalForce = compresionRatio = compression = 0.0f;
    suspensionForce = roadForce = engine::Vector3::zero;
    // The spin lost in this step, in rad/s: a torque of 300 on an inertia of 3 over 0.02 s takes
    // off 2.
    const float k = dt * (frictionTorque + brakeFrictionTorque * brake + handbrakeFrictionTorque * handbrake) /
                    (inertia + drivetrainInertia);
    angularVelocity = SpinDown(angularVelocity, k);
    slipAngle = slipRatio = slipVelo = 0.0f;
    rotation += angularVelocity * dt;
    if (wheelCollider) wheelCollider->SetLastForce(0.0f);
}

void TavroWheel::FixedUpdate()
{
    PhysicsStep(engine::Time::fixedDeltaTime());
}

void TavroWheel::PhysicsStep(float dt)
{
    engine::Transform& own = transform();
    const float r0 = radius;
    const float s = own.lossyScale().y;
    const engine::Vector3 P = own.position();
    // Must be set before FindGround, which casts along it; SuspensionForce pushes along it too.
    up = camberTransform ? camberTransform->up() : own.up();

    if (!FindGround()) {
        Airborne(dt);
        return;
    }

    if (suspensionType != SuspensionType::Old && camberTransform) {
        const float side = isLeft ? -1.0f : 1.0f;
        // A right angle minus the angle between the ground normal and the wheel's side axis:
        // upright on flat ground the dot product is 0, which gives 0 degrees. The side factor
        // mirrors the sign for left wheels.
        calcCamberAngle =
            side * (engine::Mathf::PI / 2.0f - std::acos(engine::Vector3::Dot(groundNormal, -camberTransform->right()))) * kRadToDeg;
    } else {
        calcCamberAngle = CamberAngle;
    }
    const float T = suspensionTravel * s;
    // Saved before compression is overwritten, since the damper needs the difference.
    const float previous = compression;

    engine::Vector3 C;
    const engine::Vector3 wheelUp = own.up();
    if (oldSuspension) {
        UpdatePhysicsMaterialFactors(hit);
        groundNormal = hit.normal;
        C = hit.point;
        normalForce = std::fabs(hit.force);
        // 0 is fully extended and 1 fully compressed: with travel 0.2 and radius 0.34, a hub 0.44
        // above the contact gives 1 - 0.10 / 0.2 = 0.5.
        compression = 1.0f - (engine::Vector3::Dot(P - C, wheelUp) - tempRadius) / T;
    } else {
        UpdatePhysicsMaterialFactors(hit1);
        C = hit1.point;
        groundNormal = hit1.normal;
        // Bumps grow with forward speed up to 10 m/s, vanish in reverse, and cannot exceed the
        // travel.
        const float m = std::clamp(SmoothStep(0.0f, materialBumpFactor, velLocal.z / 10.0f), 0.0f, T);
        // No bump, no draw: a smooth surface leaves the shared random sequence alone.
        const float u = m != 0.0f ? engine::Random::Range(-m, m) : 0.0f;
        compression = 1.0f - (engine::Vector3::Dot(P - C, wheelUp) - tempRadius - 0.1f * u) / T;
    }
    tempRadius *= s;

    if (compression < 0.0f) {
        compression = 0.0f;
        overtravelCompresion = 0.0f;
    } else if (compression > 1.0f) {
        // The excess goes to the bump stop: 1.15 becomes a compression of 1 and an overtravel of
        // 0.15.
        overtravelCompresion = compression - 1.0f;
        compression = 1.0f;
    } else {
        overtravelCompresion = 0.0f;
    }
    // At level start there is no earlier compression, so the speed is taken as 0 and the damper
    // gives no kick.
    const float before = engine::Time::timeSinceLevelLoad() == 0.0f ? compression : previous;
    compresionRatio = (compression - before) / dt;

    // Has to precede RoadForce, where CombinedForce divides by these peaks.
    UpdateMaxSlips();
    const engine::Vector3 contact = contactPatchType == ContactPatchType::Real_contact_patch ? C : P;
    const float r = r0 * s;
    // Under the ray suspension, the load used here is the one SuspensionForce left in the previous
    // step. On the first step after a landing it is still 0, so the tyre force starts one step
    // later.
    roadForce = RoadForce(contact, r, dt);
    suspensionForce = SuspensionForce(T);
    const engine::Vector3 forceWorld = CPTransform ? CPTransform->TransformDirection(roadForce) : roadForce;

    ApplyTyreForce(forceWorld, C, P, r, dt);
    if (body) body->AddForceAtPosition(suspensionForce, own.position());
    TyreTemperatureAndWear();
    SlopeHold();
    rotation += angularVelocity * dt;
}

// Returns the tyre force in the contact transform's frame and updates the spin. It works out brake
// and bearing drag, steering, free rolling, slip velocity, the two smoothed slips, and last the
// road's reaction on the wheel.
engine::Vector3 TavroWheel::RoadForce(engine::Vector3 contact, float r, float dt)
{
    wheelVelo = body ? body->GetPointVelocity(contact) : engine::Vector3::zero;
    if (CPTransform) CPTransform->SetPosition(contact);
    velLocal = CPTransform ? CPTransform->InverseTransformDirection(wheelVelo) : wheelVelo;
    // Slip is judged in the contact plane only; vertical motion belongs to the suspension.
    velLocal.y = 0.0f;
    const float w = velLocal.magnitude();

    float bearing = frictionTorque;
    // Shifts from plain bearing friction to rolling resistance under load as the car speed nears
    // 15; at 7.5 it is halfway.
    if (rollingFriction != 0.0f) bearing = Lerp(frictionTorque, rollingFriction * normalForce, HubCarSpeed() / 15.0f);
    float brakeTorque = brakeFrictionTorque;
    float handbrakeTorque = handbrakeFrictionTorque;
    // Brakes bite twice as hard at 3 m/s and below.
    if (w <= 3.0f) {
        brakeTorque *= 2.0f;
        handbrakeTorque *= 2.0f;
    }

    if (maxSteeringAngle != 0.0f) {
        // Ackermann: the inner wheel turns further; steering also leans the wheel.
        const float lean = (std::fabs(CamberAngleOld) + 3.5f) * camberSteeringFactor;
        if (isLeft) {
            // Toe is given in degrees and steering as a fraction of the maximum angle: 1 degree
            // with a maximum of 25 adds 0.04.
            steering += ToeAngle / maxSteeringAngle;
            maxSteeringAngle = steering < 0.0f ? maxSteeringAngleOld * ackermanFactor : maxSteeringAngleOld;
            CamberAngle = steering != 0.0f ? CamberAngleOld - lean * steering : CamberAngleOld;
        } else {
            steering -= ToeAngle / maxSteeringAngle;
            maxSteeringAngle = steering > 0.0f ? maxSteeringAngleOld * ackermanFactor : maxSteeringAngleOld;
            CamberAngle = steering != 0.0f ? CamberAngleOld + lean * steering : CamberAngleOld;
        }
    }
    localRotation = engine::Quaternion::AngleAxis(maxSteeringAngle * steering, engine::Vector3::up);

    const bool unbraked = (brake == 0.0f || brakeFrictionTorque == 0.0f) && (handbrake == 0.0f || handbrakeFrictionTorque == 0.0f);
    const float I = inertia + drivetrainInertia;
    const float k = dt * (bearing + brakeTorque * brake + handbrakeTorque * handbrake) / I;

    bool free = false;
    // An unpowered wheel rolls freely whenever unbraked; a powered one only with no input torque
    // and below 11 m/s.
    if (unbraked && ((HubInputTorque() == 0.0f && w < 11.0f) || !isPoweredWheel)) {
        // The wheel rolls with the ground.
        const float delta = maxSteeringAngle * steering * kDegToRad;
        // Ground speed along the wheel's heading, over the radius: straight ahead, 10 m/s with r =
        // 0.34 gives 29.4 rad/s.
        const float omega = (std::cos(delta) * velLocal.z + std::sin(delta) * velLocal.x) / r;
        angularVelocity = SpinDown(omega, k);
        free = true;
    }

    // The patch's velocity over the ground, 0 in pure rolling. At 10 m/s with a spin of 32 and r =
    // 0.34, z is 10 - 10.88 = -0.88.
    LVelocity = velLocal + localRotation * engine::Vector3(0.0f, 0.0f, -1.0f) * (angularVelocity * r);
    // Shrinks slip when creeping undriven, so a nearly stopped wheel does not jitter.
    if (w < 1.0f && HubInputTorque() == 0.0f) LVelocity = LVelocity * (w / 5.0f);

    // Both slips are smoothed at walking pace and taken as they come from 2 m/s on.
    const float stepScale = 0.02f / engine::Time::fixedDeltaTime();
    float ratio = 0.0f;
    if (velLocal.z != 0.0f) {
        // Positive when the wheel turns faster than the ground passes: 0.88 / 10 gives 0.088. With
        // a step of 0.02 s it fades in up to 8 m/s, and kEpsilon guards the division.
        ratio = Clamp01(std::fabs(velLocal.z) / (8.0f / stepScale)) * (-LVelocity.z / std::max(w, kEpsilon));
    }
    ratio = std::clamp(ratio, -1.0f, 1.0f);
    // The part of the change held back: 85 % at rest, 42.5 % at 1 m/s, none from 2 m/s.
    const float correction = (ratio - slipRatio) * 0.85f * Lerp(1.0f, 0.0f, velLocal.z * 0.5f);
    slipRatio = ratio - correction;

    const float g = Clamp01(w / (2.0f / stepScale));
    float e = LVelocity.z - angularVelocity * radius;
    // Keeps the quotient below from becoming 0 / 0.
    if (e == 0.0f) e = kEpsilon;
    const float angle = std::clamp(g * g * std::atan(LVelocity.x / e) * kRadToDeg, -90.0f, 90.0f);
    slipAngle = angle - 0.95f * (angle - slipAngle) * Lerp(1.0f, 0.0f, velLocal.z * 0.5f);

    const engine::Vector3 F = CombinedForce(normalForce, slipRatio, slipAngle) * grip;
    // An angular impulse, so dividing by the inertia gives the change in spin. A force that drives
    // the car forward slows the wheel.
    roadforce = dt * F.z * r;
    if (!HubAbsTriggered()) angularVelocity -= roadforce / I;
    // A freely rolling wheel has already lost k above, so friction is not applied twice.
    if (!free) angularVelocity = SpinDown(angularVelocity, k);
    slipVelo = LVelocity.magnitude();
    angularVelocity -= correction;
    return F;
}

float TavroWheel::ColliderSpringForce()
{
    // The collider's spring pushes by its rate times the compression beyond its target
    // position, plus its damper times the compression speed; it never pulls.
    if (!wheelCollider) return 0.0f;
    const engine::JointSpring spring = wheelCollider->suspensionSpring();
    const float travel = wheelCollider->suspensionDistance();
    // compresionRatio is a fraction of travel per second, so travel turns both terms into metres.
    // A spring of 30000 at compression 0.5, target 0 and travel 0.2 gives 3000 N at rest.
    const float force = std::max(0.0f, spring.spring * (compression - spring.targetPosition) * travel +
                                           spring.damper * compresionRatio * travel);
    wheelCollider->SetLastForce(force);
    return force;
}

engine::Vector3 TavroWheel::SuspensionForce(float travel)
{
    if (oldSuspension) {
        const float m = std::clamp(Lerp(0.0f, materialBumpFactor, velLocal.z / 10.0f), 0.0f, travel);
        // Sinks the wheel into soft ground and replaces the scaled value left by PhysicsStep; the
        // next step measures ground distance with it.
        tempRadius = radius - materialSinkFactor;
        if (wheelCollider) {
            if (m != 0.0f) {
                engine::JointSpring spring = wheelCollider->suspensionSpring();
                // A random target within m of the rest position makes the spring shake the car on
                // rough ground.
                spring.targetPosition = engineMajorVersion5 ? Clamp01(engine::Random::Range(0.5f - m, 0.5f + m))
                                                            : Clamp01(engine::Random::Range(-m, m));
                wheelCollider->SetSuspensionSpring(spring);
            }
            if (wheelCollider->radius() != tempRadius) wheelCollider->SetRadius(tempRadius);
        }
        return up * (ColliderSpringForce() + suspensionForceInput);
    }
    const float D = compresionRatio < 0.0f ? newSuspensionRebound : newSuspensionBounce;
    // The damping factor slides from its maximum to its minimum as the ratio goes from -0.5 to
    // 0.5, so fast compression is damped by the smaller factor.
    const float fd = Lerp(newSuspensionDampFactorMax, newSuspensionDampFactorMin, compresionRatio + 0.5f);
    // The spring stiffens from its minimum to its maximum factor as it is compressed.
    const float fs = Lerp(newSuspensionSpringFactorMin, newSuspensionSpringFactorMax, compression);
    float spring = compression * travel * fs * newSuspensionSpring;
    const float bumpStop = overtravelCompresion * travel * newSuspensionBumpStopRate;
    if (bumpStop > 0.0f) spring += bumpStop;
    const float total = D * fd * compresionRatio + spring;
    // The tyre load of the next step, floored at 0 because the ground cannot pull.
    // suspensionForceInput is added to the push below but not to this load.
    normalForce = std::max(total, 0.0f);
    tempRadius = radius - materialSinkFactor;
    return up * (total + suspensionForceInput);
}

void TavroWheel::ApplyTyreForce(engine::Vector3 forceWorld, engine::Vector3 contact, engine::Vector3 hub, float r, float dt)
{
    if (!body) return;
    const engine::Vector3 v = body->velocity();
    const bool driven = HubInputTorque() != 0.0f && !HubDrivetrainInNeutral();
    // Moving means faster than about 0.32 m/s; drive or steering also selects the slip-based
    // force, so the car can pull away.
    if (v.sqrMagnitude() > 0.1f || driven || steering != 0.0f) {
        engine::Transform& own = transform();
        if (contactPatchType == ContactPatchType::Real_contact_patch) {
            body->AddForceAtPosition(forceWorld, contact);
        } else {
            body->AddForceAtPosition(forceWorld, hub);
            // The lateral force acts at the contact patch, a radius below the hub.
            body->AddTorque(own.forward() * (roadForce.x * (r + torqueDist) - roadForce.x * torqueDist));
        }
        // The reaction to the drive or brake force pitches the body around the axle, scaled by
        // wheelieMultiplier.
        body->AddTorque(own.right() * (-roadForce.z) * radius * wheelieMultiplier);
        return;
    }
    // Standing still with no drive and no steering: hold the car where it is.
    const float g = -engine::Physics::gravity().y;
    const engine::Vector3 flat(wheelVelo.x, 0.0f, wheelVelo.z);
    // Load over gravity is the mass carried, so this is the force that would stop it in one step:
    // 2943 N is 300 kg, and 0.1 m/s over 0.02 s asks for 1500 N.
    const engine::Vector3 target = -flat.normalized() * (velLocal.magnitude() / dt * normalForce / g);
    // A light load follows the target almost at once (3000 N gives a weight of 0.02 + 0.97 =
    // 0.99); a heavier one blends in more slowly.
    actualStaticForce = engine::Vector3::Lerp(actualStaticForce, target, dt + 1.0f - std::min(normalForce / 100000.0f, 1.0f));
    body->AddForceAtPosition(actualStaticForce, hub);
}

void TavroWheel::TyreTemperatureAndWear()
{
    // Tyres heat and wear only on surfaces with a friction of at least 1.
    if (materialFriction < 1.0f || !wear || a.size() < 3 || b.size() < 3) return;
    tyreTemp = std::clamp(tyreTemp + std::fabs(slipVelo * 0.25f) / (tyreHardness * 100.0f), 0.0f, 1.0f);
    // Warming comes first and wear starts once tyreHot has reached the original grip. The wear
    // branch leaves tyreHot alone, so the tyre does not go back to warming.
    if (tyreHot >= originalB2) {
        tyreWear = std::fabs(slipVelo * 0.5f) / tyreHardness;
        // Grip lost to wear stops at a tenth of the original, and the peak slip shrinks in the
        // same proportion.
        b[2] = std::clamp(b[2] - tyreWear, 0.1f * originalB2, originalB2);
        maxSlip = maxSlipLower * b[2] / originalB2;
        a[2] = std::clamp(a[2] - tyreWear, 0.1f * originala2, originala2);
        maxAngle = maxAngleLower * a[2] / originala2;
    } else {
        // From 90 % upwards with temperature: for 1688 at half heat, 1519.2 + 0.5 * 168.8 =
        // 1603.6.
        b[2] = 0.9f * originalB2 + tyreTemp * tyreWarm;
        tyreHot = b[2];
        maxSlip = maxSlipLower * b[2] / originalB2;
        a[2] = 0.9f * originala2 + tyreTemp * tyreWarma2;
        maxAngle = maxAngleLower * a[2] / originala2;
    }
}

void TavroWheel::SlopeHold()
{
    // Acts only below about 0.45 m/s, so it does not hold back a rolling car.
    if (!body || body->velocity().sqrMagnitude() > 0.2f) return;
    const engine::Vector3 n = groundNormal;
    const float theta = engine::Vector3::Angle(n, engine::Vector3::up) * engine::Mathf::Deg2Rad;
    // The inner product is the horizontal axis across the slope, the outer one points downhill.
    // The force below therefore pushes uphill with the load's share along the slope: 3000 N at 10
    // degrees gives about 521 N.
    const engine::Vector3 d = engine::Vector3::Cross(n, engine::Vector3::Cross(n, engine::Vector3::up).normalized()).normalized();
    body->AddForceAtPosition(-d * std::sin(theta) * normalForce, transform().position());
}
