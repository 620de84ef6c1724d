/*
 * Turns the tuning of a car class into a drivable car: a rigid body with a box shell, the wheel
 * objects, the hub that ties them together, and the drivetrain, driver, sound and effects
 * components. RegisterPackageCarTemplates stores a builder per template path, and that builder
 * runs BuildPackageCar and then the caller's add-on. The steps of a build feed each other: axle
 * positions give the centre of mass, that gives the wheel loads, the loads give the springs, and
 * the sound needs the drivetrain's rev limit. InspectPackageCar reads a built car back without
 * changing it.
 */
#include "vehicle/PackageCar.h"

#include "foundation/EnumReflection.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/vehiclephysics/VehicleTuning.h"
#include "race/TavroCarControllInput.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroNavigateTWaypoints.h"
#include "shell/TavroBackFireFinder.h"
#include "vehicle/TavroCarSetup.h"
#include "vehicle/TavroCarVisuals.h"
#include "vehicle/TavroDrivetrain.h"
#include "vehicle/TavroPlayerControls.h"
#include "vehicle/TavroSkidmarks.h"
#include "vehicle/TavroSoundController.h"
#include "vehicle/TavroWheel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kGravity = 9.81f;
// The order matters: the first two are the front axle, the hub's wheel indices 0 to 3 follow it,
// and the two letters after "Wheel" become the wheel's position code.
constexpr const char* kWheelNames[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
constexpr const char* kTireSmoke = "Efectos/TireSmoke";
// The computer driver plans corners from the measured grip over this factor, as it does for
// the game's cars.
constexpr float kReferenceCorneringFactor = 1.5f;
// The default tyre's peak friction: the wheels' grip scales it to the class's tyres.
constexpr float kDefaultTyrePeak = 1.688f;
// The wheels carry their share of the static load at half travel.
constexpr float kRestCompression = 0.5f;

// Finds the measured row whose name equals the tuning's name, case included. A class without a row
// gets the first one, SuperLateModel, which holds the highest figures of the table.
PackageHandling HandlingOf(const std::string& carClass)
{
    for (const PackageHandling& handling : MeasuredPackageHandling()) {
        if (carClass == handling.carClass) return handling;
    }
    return MeasuredPackageHandling().front();
}

// Converts axle-wide tuning figures into one wheel's settings. staticLoad is the weight in newtons
// this wheel carries at rest, share its fraction of the car's mass. The suspension distance must
// be above zero, because both the spring and the dampers divide by it.
void SetUpWheel(TavroWheel& wheel, const vehiclephysics::WheelTuning& layout, const vehiclephysics::VehicleTuning& tuning,
                float staticLoad, float share, bool front)
{
    wheel.radius = layout.radius;
    wheel.suspensionTravel = layout.suspensionDistance;
    wheel.massFraction = share;
    wheel.grip = tuning.lateralGrip / kDefaultTyrePeak;
    wheel.maxSteeringAngle = layout.steer ? tuning.maxSteerAngle : 0.0f;
    wheel.ackermanFactor = 1.2f;
    wheel.isPoweredWheel = layout.drive;
    const float brakeShare = front ? tuning.brakeBalance : 1.0f - tuning.brakeBalance;
    // The tuning gives a force for the whole car. The balance splits it between the axles, the
    // half splits an axle between its two wheels, and the radius turns force into torque: 10000 N
    // at balance 0.6 and radius 0.3 m gives 900 Nm per front wheel and 600 Nm per rear one.
    wheel.brakeFrictionTorque = tuning.brakeForce * brakeShare * 0.5f * layout.radius;
    wheel.handbrakeFrictionTorque = layout.handbrake ? tuning.handbrakeForce * 0.5f * layout.radius : 0.0f;
    // The spring carries the static load at half travel; the dampers are set for about half of
    // critical damping when compressing and four fifths when extending.
    const float travel = layout.suspensionDistance;
    const float c = kRestCompression;
    // The spring stiffens with travel, its factor running linearly from Min to Max. This is the
    // factor at the rest point, halfway between the two.
    const float factor = wheel.newSuspensionSpringFactorMin +
                         (wheel.newSuspensionSpringFactorMax - wheel.newSuspensionSpringFactorMin) * c;
    // Solves spring * (c * travel) * factor = staticLoad for the spring. With a load of 3000 N,
    // 0.2 m of travel and a factor of 1 it gives 3000 / 0.1 = 30000 N/m.
    wheel.newSuspensionSpring = staticLoad / (c * travel * factor);
    // The local stiffness at rest is the derivative of the progressive force, hence the doubled
    // slope term. When Min and Max are equal it is the spring times that factor.
    const float rate = wheel.newSuspensionSpring *
                       (wheel.newSuspensionSpringFactorMin + 2.0f * (wheel.newSuspensionSpringFactorMax - wheel.newSuspensionSpringFactorMin) * c);
    // Critical damping is 2 * sqrt(stiffness * mass), and load over gravity is the mass on this
    // wheel. The example above gives 2 * sqrt(30000 * 305.8), about 6060 Ns/m.
    const float critical = 2.0f * std::sqrt(rate * staticLoad / kGravity);
    // The damper settings are scaled by a factor and by travel, so the wanted damping is divided
    // by the mean factor over travel to arrive at the setting.
    const float perRatio = 0.5f * (wheel.newSuspensionDampFactorMin + wheel.newSuspensionDampFactorMax) / travel;
    wheel.newSuspensionBounce = 0.5f * critical / perRatio;
    wheel.newSuspensionRebound = 0.8f * critical / perRatio;
}

// Puts a lamp on each side of the shell's rear face and lists it in visuals, whose Start looks up
// the renderers; the list has to be filled before then.
void AddBrakeLights(engine::GameObject& root, const vehiclephysics::VehicleTuning& tuning, TavroCarVisuals& visuals)
{
    const engine::Vector3 half = engine::FromBullet(tuning.bodyHalfExtents);
    const engine::Vector3 centre = engine::FromBullet(tuning.bodyCenter);
    for (const float side : {-1.0f, 1.0f}) {
        engine::GameObject& light = engine::GameObject::Create(side < 0 ? "BrakeLightL" : "BrakeLightR", &root.transform());
        // The lamps sit at 70 % of the half width and 1 cm behind the rear face, so the body does
        // not cover them.
        light.transform().SetLocalPosition({side * half.x * 0.7f, centre.y + half.y * 0.4f, centre.z - half.z - 0.01f});
        auto material = std::make_shared<render::Material>(render::shaders::Lit, "BrakeLight");
        material->SetMainColor({0.35f, 0.02f, 0.02f, 1.0f});
        light.AddComponent<render::MeshRenderer>(std::make_shared<render::Mesh>(render::meshes::Box({0.3f, 0.1f, 0.03f})), material);
        visuals.brakeLightsTransform.emplace_back(&light.transform());
    }
    // Our lit shader's emission lights them up.
    visuals.shaderParameterType = TavroCarVisuals::ShaderParameterType::Color;
    visuals.propertyName = "_Emission";
    visuals.brakeOffColor = engine::Color::black;
    visuals.brakeOnColor = {1.0f, 0.1f, 0.05f, 1.0f};
}

// Gives the track an emitter and leaves grass and sand without one, so those two only change
// rolling resistance, bumps and sinking.
void SetUpSurfaces(TavroSkidmarks& surfaces)
{
    TavroSkidmarks::TavroNewParticles smoke;
    // Both settings count for TavroCarVisuals: a non-legacy emitter with a path turns legacy smoke
    // off for the track, and the tyre path makes it create one smoke effect per wheel.
    smoke.useLegacy = false;
    smoke.shuriken = kTireSmoke;
    smoke.shurikenTire = kTireSmoke;
    surfaces.trackPhysicMaterial.newParticlesEmitters.push_back(smoke);
    surfaces.grassPhysicMaterial.rollingResistCoef = 0.02f;
    surfaces.grassPhysicMaterial.bumpFactor = 0.5f;
    surfaces.sandPhysicMaterial.rollingResistCoef = 0.03f;
    surfaces.sandPhysicMaterial.sinkFactor = 0.02f;
    // Ground without a physics material then counts as track in the visual effects, so tyres mark
    // and smoke there too.
    surfaces.defaulNoPhysicMaterial.useTrackParticles = true;
}

// Needs drivetrain.maxRPM to be set already and a non-zero engineLoopRpm.
void SetUpSound(TavroSoundController& sound, const PackageCarSounds& clips, const TavroDrivetrain& drivetrain)
{
    sound.engine = clips.engine;
    sound.wind = clips.wind;
    sound.skid = clips.skid;
    sound.gravel = clips.gravel;
    sound.grass = clips.grass;
    sound.breakSound = clips.brake;
    sound.gears = clips.gears;
    sound.tireBump = clips.tireBump;
    sound.startEngine = clips.startEngine;
    sound.crashLowSpeedSound = clips.crashLow;
    sound.crashHighSpeedSound = clips.crashHigh;
    // The loop plays at its recording speed when pitch = rpm / engineLoopRpm.
    sound.engineMinPitch = 0.0f;
    // The top of the pitch range belongs to the rev limit: 7500 rpm over a loop recorded at 3000
    // rpm gives 2.5.
    sound.engineMaxPitch = drivetrain.maxRPM / clips.engineLoopRpm;
    // A field of cars shares the vehicle group.
    sound.masterVolume = 0.2f;
    sound.windPitchRatio = 2.0f;
    sound.windVolume = 2.0f;
}

} // namespace

// The figures are typed in, not computed, so a change to a class's tyres, brakes or mass calls for
// a new measurement. The names must equal the tuning names, and the first row also serves classes
// that are not listed.
const std::array<PackageHandling, 5>& MeasuredPackageHandling()
{
    // `zorvex vehiclecal --vehicle package`: steady cornering on a 40 m radius, mean braking
    // from 30 m/s.
    static const std::array<PackageHandling, 5> table{{
        {"SuperLateModel", 0.95f, 0.68f},
        {"AMod", 0.87f, 0.52f},
        {"CrateLateModel", 0.91f, 0.57f},
        {"BMod", 0.84f, 0.52f},
        {"StreetStock", 0.78f, 0.43f},
    }};
    return table;
}

// Expects a bare root and wheels ordered front left, front right, rear left, rear right. The
// tuning is only read during the call.
void BuildPackageCar(engine::GameObject& root, const vehiclephysics::VehicleTuning& tuning, const PackageCarSounds* sounds)
{
    root.tag = "Player"; // the tag by which the respawn recognises a car
    auto& body = root.AddComponent<engine::Rigidbody>();
    body.SetMass(tuning.mass);
    body.SetNeverSleep(true);

    // The order of these additions is the physics-step order given in the header; moving the hub
    // below the drivetrain would make the drivetrain work with the previous step's throttle.
    auto& hub = root.AddComponent<TavroCarControllInput>();
    auto& record = root.AddComponent<TavroCarControllerAI>();
    auto& drivetrain = root.AddComponent<TavroDrivetrain>();
    auto& controls = root.AddComponent<TavroPlayerControls>();
    auto& sound = root.AddComponent<TavroSoundController>();
    auto& visuals = root.AddComponent<TavroCarVisuals>();
    auto& surfaces = root.AddComponent<TavroSkidmarks>();
    root.AddComponent<TavroCarSetup>();
    // The placer switches the tracker on once the car is on the grid.
    root.AddComponent<TavroNavigateTWaypoints>().SetEnabled(false);

    engine::GameObject& shell = engine::GameObject::Create("Body", &root.transform());
    shell.transform().SetLocalPosition(engine::FromBullet(tuning.bodyCenter));
    auto& box = shell.AddComponent<engine::BoxCollider>();
    // The collider takes full sizes, the tuning holds half sizes.
    box.SetSize(engine::FromBullet(tuning.bodyHalfExtents * 2.0f));
    box.material().name = "CarBody";
    box.material().staticFriction = box.material().dynamicFriction = 0.3f;

    // Mass properties: the class's centre of mass between the axles.
    float frontZ = 0.0f, rearZ = 0.0f;
    // Both start at zero, so this relies on the axles lying on either side of the car's origin.
    for (const vehiclephysics::WheelTuning& w : tuning.wheels) {
        frontZ = std::max(frontZ, w.position.z());
        rearZ = std::min(rearZ, w.position.z());
    }
    // The tuned position runs from 0 at the rear axle to 1 at the front one. With axles at -1.4
    // and 1.4 and a position of 0.45 the centre lies at -1.4 + 2.8 * 0.45 = -0.14.
    const float comZ = rearZ + (frontZ - rearZ) * tuning.centerOfMassPosition;
    engine::GameObject& com = engine::GameObject::Create("CenterOfMass", &root.transform());
    com.transform().SetLocalPosition({0.0f, tuning.centerOfMassHeight, comZ});
    hub.centerOfMass = &com.transform();
    hub.inertiaFactor = tuning.inertiaScale;

    // The lower limit keeps the next division valid when the axles coincide.
    const float wheelbase = std::max(frontZ - rearZ, 0.1f);
    // The lever rule gives the front axle's part of the weight, halved for one wheel. In the
    // example 1.26 / 2.8 * 0.5 = 0.225 per front wheel and 0.275 per rear wheel, which add up to 1
    // over the four.
    const float frontShare = (comZ - rearZ) / wheelbase * 0.5f;
    for (std::size_t i = 0; i < tuning.wheels.size() && i < 4; ++i) {
        const vehiclephysics::WheelTuning& layout = tuning.wheels[i];
        engine::GameObject& object = engine::GameObject::Create(kWheelNames[i], &root.transform());
        object.transform().SetLocalPosition(engine::FromBullet(layout.position));
        auto& wheel = object.AddComponent<TavroWheel>();
        const bool front = i < 2;
        const float share = front ? frontShare : 0.5f - frontShare;
        SetUpWheel(wheel, layout, tuning, tuning.mass * kGravity * share, share, front);
        wheel.wheelPosition = std::string(kWheelNames[i] + 5);
        // Empty holders that TavroCarVisuals moves each frame; whatever is hung beneath them rides
        // along. The caliper has its own because it steers but must not spin with the tyre.
        wheel.model = &engine::GameObject::Create("Visual", &object.transform());
        wheel.modelCalliper = &engine::GameObject::Create("Caliper", &object.transform());
        hub.wheels.emplace_back(&wheel);
        if (layout.drive) drivetrain.poweredWheels.emplace_back(&wheel);
    }
    // These are positions in hub.wheels, valid because the loop above adds the wheels in that same
    // order.
    hub.wheelFL = 0;
    hub.wheelFR = 1;
    hub.wheelRL = 2;
    hub.wheelRR = 3;
    hub.maxSteerLock = tuning.maxSteerAngle;
    // The driver's look-ahead was tuned against this top speed.
    hub.topSpeed = 150.0f;
    hub.drivetrain = &drivetrain;
    hub.soundController = &sound;
    hub.carVisuals = &visuals;
    hub.playerControls = &controls;

    // Index 0 is reverse, 1 neutral and 2 first gear, so the reverse ratio is stored positive in
    // the tuning and negated here. A reverse of 3.0 with forward gears 2.5 and 1.5 gives {-3.0, 0,
    // 2.5, 1.5}.
    drivetrain.gearRatios = {-tuning.reverseRatio, 0.0f};
    drivetrain.gearRatios.insert(drivetrain.gearRatios.end(), tuning.gearRatios.begin(), tuning.gearRatios.end());
    drivetrain.finalDriveRatio = tuning.finalDrive;
    drivetrain.efficiency = tuning.drivetrainEfficiency;
    drivetrain.torqueCurve.clear();
    for (const vehiclephysics::TorquePoint& point : tuning.torqueCurve) drivetrain.torqueCurve.push_back({point.rpm, point.torque});
    drivetrain.minRPM = tuning.idleRpm;
    drivetrain.maxRPM = tuning.maxRpm;
    drivetrain.shiftUpRpm = tuning.shiftUpRpm;
    drivetrain.shiftDownRpm = tuning.shiftDownRpm;
    drivetrain.shiftTime = tuning.shiftTime;
    // Launches at 45 % of the way from idle to the limit: 3700 rpm for 1000 and 7000.
    drivetrain.launchRpm = tuning.idleRpm + 0.45f * (tuning.maxRpm - tuning.idleRpm);

    const PackageHandling handling = HandlingOf(tuning.name);
    record.isExternalCarPhysics = false;
    // For SuperLateModel the lateral figure becomes 0.95 / 1.5, about 0.63, while braking is
    // passed on undivided.
    record.SetFrictionExtaernalPhysics({handling.lateralG / kReferenceCorneringFactor, handling.brakingG});
    record.SetHFactorExternalPhysics(0.2f);
    record.SetClFactorExternalPhysics(0.0f); // no downforce
    record.SetWingaFactorExternalPhysics(0.0f);
    record.CW = 0.0f; // no aerodynamic drag on these cars
    // A deceleration in m/s²: 0.68 g becomes about 6.67.
    record.tireBrakeForce = handling.brakingG * kGravity;
    record.SetMaxSteerLockExternalPhysics(tuning.maxSteerAngle);

    engine::GameObject& exhaust = engine::GameObject::Create("Exhaust", &root.transform());
    const engine::Vector3 half = engine::FromBullet(tuning.bodyHalfExtents);
    exhaust.transform().SetLocalPosition({half.x * 0.5f, 0.3f, rearZ - 0.6f});
    // Half a turn makes the exhaust point backwards; the flames take over this rotation.
    exhaust.transform().SetLocalRotation(engine::Quaternion::Euler(0.0f, 180.0f, 0.0f));
    exhaust.AddComponent<TavroBackFireFinder>();
    visuals.useBackFireLight = false; // no point lights in our renderer
    visuals.useNitroLight = false;
    AddBrakeLights(root, tuning, visuals);
    SetUpSurfaces(surfaces);
    // Comes after the drivetrain is filled in, as the engine's pitch range is taken from it.
    if (sounds) SetUpSound(sound, *sounds, drivetrain);
}

PackageCarState InspectPackageCar(const engine::GameObject& car)
{
    PackageCarState state;
    const auto* hub = car.GetComponent<TavroCarControllInput>();
    const auto* body = car.GetComponent<engine::Rigidbody>();
    // Both flags are still false here, so a car without hub, body or wheels fails either check.
    if (!hub || !body || hub->wheels.empty()) return state;
    const auto finite = [](engine::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); };
    state.finite = finite(body->position()) && finite(body->velocity()) && finite(body->angularVelocity());
    for (const engine::Ref<TavroWheel>& ref : hub->wheels) {
        const TavroWheel* wheel = ref.get();
        if (!wheel) continue;
        for (const float value : {wheel->angularVelocity, wheel->slipRatio, wheel->slipAngle, wheel->slipVelo,
                                  wheel->compression, wheel->normalForce, wheel->Fx, wheel->Fy, wheel->rotation}) {
            state.finite = state.finite && std::isfinite(value);
        }
        state.finite = state.finite && finite(wheel->suspensionForce) && finite(wheel->roadForce);
    }
    if (const TavroDrivetrain* drivetrain = hub->GetDrivetrain()) state.finite = state.finite && std::isfinite(drivetrain->rpm);
    // The y part of the up axis is the cosine of the tilt, and cos 60° is 0.5: a car leaning 70°
    // has 0.34 and does not count. A NaN fails the comparison as well.
    state.upright = car.transform().up().y > 0.5f;
    return state;
}

// The registration below uses this same function, so a car is found only under paths built here,
// such as "Cars/BModPackageAI" for a computer's BMod.
std::string PackageCarTemplatePath(GameConstants::CarTypes car, bool computer)
{
    return "Cars/" + std::string(zorvex::EnumName(car)) + "Package" + (computer ? "AI" : "");
}

void RegisterPackageCarTemplates(std::function<void(engine::GameObject&, GameConstants::CarTypes)> addOn,
                                 std::function<PackageCarSounds(GameConstants::CarTypes)> sounds)
{
    engine::Templates::Register(TavroCarVisuals::kBackFireResource, [](engine::GameObject& root) {
        auto& fire = root.AddComponent<render::ParticleSystem>();
        fire.playOnAwake = false;
        // With no steady emission the flame stays dark until particles are emitted on request.
        fire.emissionRate = 0.0f;
        fire.startLifetime = 0.15f;
        fire.startSpeed = 4.0f;
        fire.startSize = 0.25f;
        fire.endSize = 0.05f;
        fire.startColor = {1.0f, 0.6f, 0.1f, 1.0f};
        fire.endColor = {1.0f, 0.2f, 0.0f, 0.0f};
    });
    engine::Templates::Register(kTireSmoke, [](engine::GameObject& root) {
        auto& smoke = root.AddComponent<render::ParticleSystem>();
        smoke.playOnAwake = false;
        // At 40 particles a second living 1.2 s, about 48 are in the air while a tyre smokes
        // steadily.
        smoke.emissionRate = 40.0f;
        smoke.startLifetime = 1.2f;
        smoke.startSpeed = 1.5f;
        smoke.spreadAngle = 40.0f;
        smoke.startSize = 0.4f;
        smoke.endSize = 1.6f;
        smoke.startColor = {0.55f, 0.48f, 0.4f, 0.6f};
        smoke.endColor = {0.6f, 0.55f, 0.5f, 0.0f};
        smoke.gravityModifier = -0.02f;
    });
    for (const vehiclephysics::VehicleTuning& tuning : vehiclephysics::CarClassTunings()) {
        const auto type = zorvex::EnumFromName<GameConstants::CarTypes>(tuning.name);
        // A tuning whose name is no CarTypes value gets no templates.
        if (!type) continue;
        // Tuning and callbacks are captured by value, so the builder stays valid after this call
        // returns. The sounds callback runs at each build, not at registration.
        const auto build = [tuning, carType = *type, addOn, sounds](engine::GameObject& root) {
            const PackageCarSounds clips = sounds ? sounds(carType) : PackageCarSounds{};
            // clips lives only for this build, so BuildPackageCar copies its members and keeps no
            // pointer to it. Without a callback it gets null.
            BuildPackageCar(root, tuning, sounds ? &clips : nullptr);
            if (addOn) addOn(root, carType);
        };
        // Both paths share one builder, so the human's and the computer's car differ here only in
        // name.
        engine::Templates::Register(PackageCarTemplatePath(*type, false), build);
        engine::Templates::Register(PackageCarTemplatePath(*type, true), build);
    }
}
