#pragma once

// The racing package's own wheel: one per wheel object of a car that carries the package's car
// stack. Every physics step it finds the ground under the wheel (a ray, or the wheel collider
// with the old suspension), springs the car, spins the wheel, works out its slip and the tyre
// force (TavroTyreModel.cpp) scaled by the surface under it (TavroWheelSurface.cpp), and pushes
// both forces into the car's body.
//
// The car's hub writes brake, handbrake and steering every physics step before the wheels run:
// the hub sits on the car's root and the wheels on its children, and the engine calls FixedUpdate
// in scene order (vehicle/PackageCar.h lists the whole order). A drivetrain writes driveTorque,
// driveFrictionTorque and drivetrainInertia and may overwrite angularVelocity; the wheel's own
// step reads none of driveTorque and driveFrictionTorque.
//
// Units are SI; slip and steering angles are degrees, spin is radians per second, and loads enter
// the tyre formulas in kilonewtons.

#include "platform/engine/Engine.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Physics.h"
#include "platform/physics/WheelCollider.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Rigidbody;
}
class TavroCarControllInput;
class TavroSkidmarks;

class TavroWheel : public engine::Behaviour {
public:
    enum class SuspensionType { Old = 0, Basic = 1, MacPherson = 2, Double_Whishbone = 3 };
    enum class ContactPatchType { Wheel_hub_position = 0, Real_contact_patch = 1 };

    // The hub swings on a circle about a hinge.
    struct TavroBasicSuspension {
        engine::Vector3 hinge_anchor, wheel_hub; // set-up points, in the wheel's local space
        engine::Vector3 hinge_arm, hinge_anchor1;
        float hinge_radius = 0.0f;
        void Init(engine::Vector3 localPos);
        engine::Vector3 GetWheelPosition(float d, float travel) const;
    };

    struct TavroMacPhersonSuspension {
        engine::Vector3 top, end, hinge; // set-up points
        engine::Quaternion mountrot = engine::Quaternion::identity;
        engine::Vector3 hinge_end, end_top, rotaxis, localwheelpos, tempEnd;
        float hinge_end_magnitude = 0.0f;
        void Init();
        engine::Vector3 GetWheelPosition(float d, float travel, engine::Vector3 p, bool isLeft);
    };

    struct TavroWishboneSuspension {
        // The four points that editing tools name.
        enum class pointType { UPPER_CHASSIS = 0, LOWER_CHASSIS = 1, UPPER_HUB = 2, LOWER_HUB = 3 };
        engine::Quaternion mountrot = engine::Quaternion::identity;
        engine::Vector3 up_ch0, up_hub, lo_ch0, lo_hub; // set-up points
        engine::Vector3 rel_uc_uh, rel_lc_lh, rel_lh_uh, localwheelpos, axiswd, rot_lo_hub, rot_up_hub;
        float rel_uc_uh_magnitude = 0.0f;
        float rel_lc_lh_magnitude = 0.0f;
        void Init();
        engine::Vector3 GetWheelPosition(float d, engine::Vector3 p, float travel, bool isLeft);
    };

    // The tables of one wheel's tyre: lateral, longitudinal and (held only) aligning coefficients.
    static std::array<float, 15> DefaultA();
    static std::array<float, 14> DefaultB();
    static std::vector<float> DefaultC();

    engine::Ref<engine::Transform> wheelTransform;
    bool debug = false; // (our engine draws no debug lines; the forces are in the fields)
    std::string wheelPosition;
    float radius = 0.34f;
    float suspensionTravel = 0.2f;
    float damping = 5000.0f;
    float dampingRatio = 0.7f;
    float inertia = 2.2f;
    float grip = 1.0f;
    float ToeAngle = 0.0f;
    float CamberAngle = 0.0f;
    float CamberAngleOld = 0.0f;
    float brakeFrictionTorque = 4000.0f;
    float handbrakeFrictionTorque = 0.0f;
    float frictionTorque = 10.0f;
    float maxSteeringAngle = 28.0f;
    float maxSteeringAngleOld = 0.0f;
    engine::Ref<engine::GameObject> model;
    engine::Ref<engine::GameObject> modelCalliper;
    float massFraction = 0.25f;
    std::vector<float> a;
    std::vector<float> b;
    std::vector<float> cCoefficients;
    float driveTorque = 0.0f;
    float driveFrictionTorque = 0.0f;
    float brake = 0.0f;
    float handbrake = 0.0f;
    float steering = 0.0f;
    float drivetrainInertia = 0.0f;
    float suspensionForceInput = 0.0f;
    float angularVelocity = 0.0f;
    float slipRatio = 0.0f;
    float slipVelo = 0.0f;
    float compression = 0.0f;
    float fullCompressionSpringForce = 5000.0f;
    float springForceRatio = 2.0f;
    engine::Vector3 wheelVelo;
    engine::Vector3 groundNormal;
    float rotation = 0.0f;
    float normalForce = 0.0f;
    engine::Vector3 suspensionForce;
    engine::Vector3 roadForce;
    engine::Vector3 up;
    engine::Quaternion localRotation = engine::Quaternion::identity;
    float slipAngle = 0.0f;
    float friction = 0.0f;
    float friction1 = 0.0f;
    float friction2 = 0.0f;
    float tyreTemp = 0.0f;
    float tyreHardness = 10000.0f;
    float tyreWear = 100.0f;
    bool wear = false;
    float tyreHot = 0.0f;
    float originalB2 = 0.0f;
    float tyreWarm = 0.0f;
    engine::Ref<engine::Rigidbody> body;
    float maxSlip = 0.0f;
    float maxAngle = 0.0f;
    float oldAngle = 0.0f;
    engine::Ref<TavroCarControllInput> carVar;
    engine::WheelHit hit;
    float Fn = 0.0f;
    engine::Vector3 LVelocity;
    engine::Ref<engine::Transform> camberTransform;
    engine::Vector3 velLocal;
    engine::Ref<engine::WheelCollider> wheelCollider;
    float ackermanFactor = 1.5f;
    float camberSteeringFactor = 0.25f;
    float staticFrictionCoefficient = 1.0f;
    float maxSlipLower = 0.0f;
    float maxAngleLower = 0.0f;
    float originala2 = 0.0f;
    float tyreWarma2 = 0.0f;
    std::vector<float> slipR = std::vector<float>(100, 0.0f);
    std::vector<float> slipA = std::vector<float>(100, 0.0f);
    float compresionRatio = 0.0f;
    float torqueDist = 0.0f;
    engine::Vector3 wheelLocalPosition;
    bool isFront = false;
    bool isLeft = false;
    float materialFriction = 1.0f;
    float materialBumpFactor = 0.0f;
    float materialSinkFactor = 0.0f;
    float rollingFriction = 0.0f;
    float tempRadius = 0.0f;
    engine::Ref<TavroSkidmarks> skidmarks;
    int materialIndex = -1;
    float Fy = 0.0f;
    float Fx = 0.0f;
    engine::PhysicMaterialRef currentMaterial;
    engine::PhysicMaterialRef lastMaterial;
    bool oldSuspension = false;
    float newSuspensionRebound = 4000.0f;
    float newSuspensionBounce = 2500.0f;
    float newSuspensionSpring = 50000.0f;
    float newSuspensionBumpStopRate = 150000.0f;
    float newSuspensionSpringFactorMin = 0.1f;
    float newSuspensionSpringFactorMax = 0.2f;
    float newSuspensionDampFactorMin = 0.1f;
    float newSuspensionDampFactorMax = 0.2f;
    engine::RaycastHit hit1;
    bool realTireMode = false;
    float slipRatioClamp = 1.5f;
    float slipAngleClamp = 1.5f;
    float multiplierFY = 1.0f;
    float multiplierFX = 1.0f;
    engine::Vector3 tireAngles;
    float calcCamberAngle = 0.0f;
    float maxCamberAngle = 25.0f;
    SuspensionType suspensionType = SuspensionType::Old;
    TavroBasicSuspension basicSuspension;
    TavroMacPhersonSuspension macPhersonSuspension;
    TavroWishboneSuspension wishBoneSuspension;
    float roadforce = 0.0f;
    float wheelieMultiplier = 0.0f;
    int tyreMode = 0;
    bool isPoweredWheel = false;
    bool engineMajorVersion5 = false;
    ContactPatchType contactPatchType = ContactPatchType::Wheel_hub_position;
    std::uint32_t layers = engine::LayerMask::Everything;
    engine::Ref<engine::Transform> CPTransform;
    float unitSlip = 0.0f;
    float unitAngle = 0.0f;
    engine::Vector3 actualStaticForce;
    float overtravelCompresion = 0.0f;

    TavroWheel();

    // ---- Plain accessors ----
    const engine::WheelHit& GetHit() const { return hit; }
    const engine::RaycastHit& GetRayHit() const { return hit1; }
    engine::Transform* GetTavroWheelTransform() const { return wheelTransform.get(); }
    engine::Transform* GetCamberTransform() const { return camberTransform.get(); }
    engine::GameObject* GetTireModel() const { return model.get(); }
    void SetTireModel(engine::GameObject* value) { model = value; }
    engine::GameObject* GetCaliperModel() const { return modelCalliper.get(); }
    void SetCaliperModel(engine::GameObject* value) { modelCalliper = value; }
    float GetTyreTemp() const { return tyreTemp; }
    float GetTyreWear() const { return tyreWear; }
    bool GetWear() const { return wear; }
    void SetWear(bool value) { wear = value; }
    float GetTyreHardness() const { return tyreHardness; }
    void SetTyreHardness(float value) { tyreHardness = value; }
    float GetNormalForce() const { return normalForce; }
    engine::Vector3 GetLocalVelo() const { return LVelocity; }
    const std::string& GetWheelPosition() const { return wheelPosition; }
    float GetGrip() const { return grip; }
    void SetGrip(float value) { grip = value; }
    float GetRadius() const { return radius; }
    float GetSuspensionTravel() const { return suspensionTravel; }
    float GetDampingRatio() const { return dampingRatio; }
    float GetInertia() const { return inertia; }
    void SetInertia(float value) { inertia = value; }
    float GetToeAngle() const { return ToeAngle; }
    void SetToeAngle(float value) { ToeAngle = value; }
    float GetCurrentCamberAngle() const { return CamberAngle; }
    float GetBrakeFrictionTorque() const { return brakeFrictionTorque; }
    void SetBrakeFrictionTorque(float value) { brakeFrictionTorque = value; }
    float GetHandBrakeFrictionTorque() const { return handbrakeFrictionTorque; }
    void SetHandBrakeFrictionTorque(float value) { handbrakeFrictionTorque = value; }
    float GetFrictionTorque() const { return frictionTorque; }
    void SetFrictionTorque(float value) { frictionTorque = value; }
    float GetMassFraction() const { return massFraction; }
    float GetAngularVelocity() const { return angularVelocity; }
    float GetSlipRatio() const { return slipRatio; }
    float GetSlipAngle() const { return slipAngle; }
    float GetSlipVelo() const { return slipVelo; }
    float GetCompression() const { return compression; }
    engine::Vector3 GetWheelVelo() const { return wheelVelo; }
    float GetSpringForceRatio() const { return springForceRatio; }
    engine::Vector3 GroundNormal() const { return groundNormal; }
    float UnitSlip() const { return unitSlip; }
    float UnitAngle() const { return unitAngle; }

    // ---- Accessors with side effects ----
    bool GetOnGround() const { return compression != 0.0f; }
    void SetRadius(float value);
    void SetSuspensionTravel(float value);
    void SetDampingRatio(float value);
    void SetMassFraction(float value);
    void SetSpringForceRatio(float value);
    float GetCamberAngle() const { return running_ ? CamberAngleOld : CamberAngle; }
    void SetCamberAngle(float value);
    float GetMaxSteeringAngle() const { return running_ ? maxSteeringAngleOld : maxSteeringAngle; }
    void SetMaxSteeringAngle(float value);

    // Derives the spring from the car's mass and rebuilds the peak-slip tables.
    void SetSuspension();

    // ---- Tyre model (TavroTyreModel.cpp) ----
    std::vector<float>& GetACoefficients() { return a; }
    std::vector<float>& GetBCoefficients() { return b; }
    std::vector<float>& GetCCoefficients() { return cCoefficients; }
    void SetACoefficients(const std::vector<float>& coef);
    void SetBCoefficients(const std::vector<float>& coef);
    void SetCCoefficients(const std::vector<float>& coef);
    float CalcLongitudinalForce(float Fz, float slip);
    float CalcLongitudinalForce(float slip) { return CalcLongitudinalForce(2500.0f, slip); }
    float CalcLateralForce(float Fz, float slipAngleDegrees, float camber);
    float CalcLateralForce(float slipAngleDegrees, float camber) { return CalcLateralForce(2500.0f, slipAngleDegrees, camber); }
    float CalcLongitudinalForceUnit(float Fz, float slip) { return CalcLongitudinalForce(Fz, maxSlip * slip); }
    float CalcLateralForceUnit(float Fz, float slipAngleDegrees)
    {
        return CalcLateralForce(Fz, maxAngle * slipAngleDegrees, calcCamberAngle);
    }
    // The tyre force in the contact frame (x lateral, z longitudinal); zero for no slip or a
    // force that is not a number.
    engine::Vector3 CombinedForce(float Fz, float slip, float slipAngleDegrees);
    void InitSlipMaxima();
    // (peak slip angle in degrees, peak slip ratio) at that load.
    std::pair<float, float> CalcMaxLongitudinalLateralSlips(float load);
    void UpdateMaxSlips();

    // ---- Surface match (TavroWheelSurface.cpp) ----
    // From the wheel collider's ground hit, and from the ray hit.
    void UpdatePhysicsMaterialFactors(const engine::WheelHit& groundHit);
    void UpdatePhysicsMaterialFactors(const engine::RaycastHit& rayHit);

    // ---- Geometry helpers ----
    static float angle_from_sides(float a, float h, float o);
    static float side_from_angle(float theta, float a, float h);
    static engine::Vector3 RotatePointAroundPivot(engine::Vector3 point, engine::Vector3 pivot, engine::Vector3 angles);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

private:
    void StartStep();
    bool FindGround();
    void Airborne(float dt);
    engine::Vector3 RoadForce(engine::Vector3 contact, float r, float dt);
    engine::Vector3 SuspensionForce(float travel);
    // The old suspension springs the car through the engine's wheel collider, whose spring our
    // physics leaves to the vehicle layer: the wheel supplies it from the collider's settings.
    float ColliderSpringForce();
    void PhysicsStep(float dt);
    void ApplyTyreForce(engine::Vector3 forceWorld, engine::Vector3 contact, engine::Vector3 hub, float r, float dt);
    void TyreTemperatureAndWear();
    void SlopeHold();
    float HubCarSpeed() const;
    float HubInputTorque() const;
    bool HubDrivetrainInNeutral() const;
    bool HubAbsTriggered() const;

    friend class TavroSkidmarks;
    bool running_ = false;
};
