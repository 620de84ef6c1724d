/*
 * Builds the tuning values of the five car classes. Three classes start from the defaults of
 * VehicleTuning, while the crate late model and the B mod copy a sibling and override part of it,
 * so an edit to the sibling reaches them too wherever they set nothing themselves. A shared helper
 * lays out the four wheels from a few axle measures. Each call returns a fresh value, so callers
 * may change theirs freely.
 */
#include "platform/vehiclephysics/VehicleTuning.h"

namespace vehiclephysics {

namespace {

// Four wheels, front pair steered, rear pair driven and on the handbrake (a dirt car's
// locked rear axle). The car's origin sits on the ground between the axles.
void FourWheels(VehicleTuning& tuning, float track, float frontZ, float rearZ, float radius, float travel,
                float frontSpring, float rearSpring, float damperRatio)
{
    // Places the wheel so that it touches the car's ground plane at half travel. With radius 0.35
    // and travel 0.26 the mount is 0.48 high: the tyre's lowest point is 0.13 above the origin
    // when fully compressed and 0.13 below it when fully extended.
    const float mount = radius + travel * 0.5f;
    const auto wheel = [&](float x, float z, bool front) {
        WheelTuning w;
        w.position = {x, mount, z};
        w.radius = radius;
        w.suspensionDistance = travel;
        w.spring = front ? frontSpring : rearSpring;
        // The damper scales with the spring, so a stiffer axle is damped harder: 0.85 * 36000 *
        // 0.1 gives 3060 N s/m in front, and 32000 gives 2720 at the rear.
        w.damper = damperRatio * w.spring * 0.1f;
        w.steer = front;
        w.drive = !front;
        w.handbrake = !front;
        return w;
    };
    // Wheel order: front left, front right, rear left, rear right.
    tuning.wheels = {wheel(-track * 0.5f, frontZ, true), wheel(track * 0.5f, frontZ, true),
                   wheel(-track * 0.5f, rearZ, false), wheel(track * 0.5f, rearZ, false)};
}

} // namespace

VehicleTuning SuperLateModelSpec()
{
    VehicleTuning s;
    s.name = "SuperLateModel";
    s.mass = 1050.0f;
    s.bodyHalfExtents = {0.9f, 0.42f, 2.35f};
    s.bodyCenter = {0, 0.6f, 0.05f};
    s.centerOfMassHeight = 0.42f;
    // Measured from the rear axle: with axles at -1.35 and 1.35 this puts the centre of mass at z
    // = -0.135, a little behind the middle.
    s.centerOfMassPosition = 0.45f;
    FourWheels(s, 1.62f, 1.35f, -1.35f, 0.35f, 0.26f, 36000, 32000, 0.85f);
    s.maxSteerAngle = 32.0f;
    s.lateralGrip = 1.12f;
    s.longitudinalGrip = 1.32f;
    s.slideGrip = 0.82f;
    // Points run in rising rpm and the last one sits at maxRpm; keep both in step when changing
    // either.
    s.torqueCurve = {{1000, 360}, {3000, 520}, {5500, 640}, {7000, 600}, {8200, 500}};
    s.idleRpm = 1100.0f;
    s.maxRpm = 8200.0f;
    s.gearRatios = {2.1f, 1.55f, 1.22f, 1.0f};
    s.finalDrive = 5.4f;
    s.shiftUpRpm = 7800.0f;
    // Must stay below the rpm an upshift lands on, or the box would shift straight back. From 7800
    // rpm, first to second lands at 7800 * 1.55 / 2.1, about 5757, and the later shifts land
    // higher.
    s.shiftDownRpm = 4800.0f;
    s.brakeForce = 17000.0f;
    s.handbrakeForce = 9000.0f;
    s.dragCoefficient = 0.55f;
    s.downforceCoefficient = 0.9f;
    return s;
}

VehicleTuning CrateLateModelSpec()
{
    VehicleTuning s = SuperLateModelSpec();
    s.name = "CrateLateModel";
    s.mass = 1070.0f;
    s.lateralGrip = 1.08f;
    s.longitudinalGrip = 1.24f;
    s.torqueCurve = {{1000, 330}, {3000, 470}, {5000, 540}, {6200, 500}, {7000, 420}};
    s.maxRpm = 7000.0f;
    s.finalDrive = 4.95f;
    // Both shift points come down with maxRpm: the copied 7800 would lie above this engine's 7000.
    s.shiftUpRpm = 6700.0f;
    s.shiftDownRpm = 4200.0f;
    s.downforceCoefficient = 0.8f;
    return s;
}

VehicleTuning AModSpec()
{
    VehicleTuning s;
    s.name = "AMod";
    s.mass = 1100.0f;
    s.bodyHalfExtents = {0.88f, 0.45f, 2.3f};
    s.bodyCenter = {0, 0.62f, 0.0f};
    s.centerOfMassHeight = 0.45f;
    s.centerOfMassPosition = 0.44f;
    FourWheels(s, 1.6f, 1.4f, -1.35f, 0.35f, 0.28f, 34000, 30000, 0.8f);
    s.maxSteerAngle = 32.0f;
    s.lateralGrip = 1.04f;
    s.longitudinalGrip = 1.18f;
    s.slideGrip = 0.8f;
    s.torqueCurve = {{1000, 330}, {3000, 480}, {5500, 560}, {6800, 520}, {7600, 440}};
    s.idleRpm = 1000.0f;
    s.maxRpm = 7600.0f;
    s.gearRatios = {2.2f, 1.6f, 1.25f, 1.0f};
    s.finalDrive = 5.25f;
    s.shiftUpRpm = 7200.0f;
    s.shiftDownRpm = 4400.0f;
    s.brakeForce = 17000.0f;
    s.handbrakeForce = 9000.0f;
    s.dragCoefficient = 0.6f;
    s.downforceCoefficient = 0.4f;
    return s;
}

VehicleTuning BModSpec()
{
    // Body, wheels, steering, gear ratios and brakes stay those of the A mod.
    VehicleTuning s = AModSpec();
    s.name = "BMod";
    s.mass = 1150.0f;
    s.lateralGrip = 1.0f;
    s.longitudinalGrip = 1.1f;
    s.slideGrip = 0.78f;
    s.torqueCurve = {{1000, 280}, {3000, 380}, {4800, 430}, {6000, 400}, {6600, 340}};
    s.maxRpm = 6600.0f;
    s.finalDrive = 5.1f;
    s.shiftUpRpm = 6300.0f;
    s.shiftDownRpm = 3900.0f;
    s.dragCoefficient = 0.62f;
    s.downforceCoefficient = 0.3f;
    return s;
}

VehicleTuning StreetStockSpec()
{
    VehicleTuning s;
    s.name = "StreetStock";
    s.mass = 1450.0f;
    s.bodyHalfExtents = {0.95f, 0.55f, 2.5f};
    s.bodyCenter = {0, 0.75f, 0.1f};
    s.centerOfMassHeight = 0.52f;
    s.centerOfMassPosition = 0.5f;
    FourWheels(s, 1.58f, 1.45f, -1.4f, 0.34f, 0.3f, 42000, 36000, 0.75f);
    s.maxSteerAngle = 30.0f;
    s.steerSpeed = 130.0f;
    s.lateralGrip = 0.95f;
    s.longitudinalGrip = 1.0f;
    s.slideGrip = 0.78f;
    s.torqueCurve = {{1000, 300}, {2500, 400}, {4000, 430}, {5200, 380}, {5800, 320}};
    s.idleRpm = 800.0f;
    s.maxRpm = 5800.0f;
    // Three gears instead of four. Upshifts at 5500 land at 3520 and about 3438 rpm, both above
    // the downshift point of 3000.
    s.gearRatios = {2.5f, 1.6f, 1.0f};
    s.finalDrive = 4.6f;
    s.shiftUpRpm = 5500.0f;
    s.shiftDownRpm = 3000.0f;
    s.shiftTime = 0.3f;
    s.brakeForce = 19000.0f;
    s.handbrakeForce = 10000.0f;
    s.dragCoefficient = 1.0f;
    s.downforceCoefficient = 0.0f;
    s.inertiaScale = 1.1f;
    return s;
}

std::vector<VehicleTuning> CarClassTunings()
{
    // The position in this list stands for the class, and it differs from the order of the
    // functions above: the A mod comes before the crate late model.
    return {SuperLateModelSpec(), AModSpec(), CrateLateModelSpec(), BModSpec(), StreetStockSpec()};
}

} // namespace vehiclephysics
