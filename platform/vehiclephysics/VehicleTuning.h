#pragma once

#include <btBulletDynamicsCommon.h>

#include <string>
#include <vector>

namespace vehiclephysics {

// One wheel of a car, in the car's own frame (x right, y up, z forward).
struct WheelTuning {
    // Wheel centre with the suspension fully compressed; the ray starts here.
    btVector3 position{0, 0, 0};
    float radius = 0.34f;
    float suspensionDistance = 0.25f; // travel, metres
    float spring = 40000.0f;          // N/m
    float damper = 3500.0f;           // N s/m
    bool steer = false;
    bool drive = false;
    bool handbrake = false;
};

struct TorquePoint {
    float rpm;
    float torque; // N m
};

// Everything that makes one car class: body, suspension, tyres, engine and gearbox.
struct VehicleTuning {
    std::string name;
    float mass = 1200.0f;
    btVector3 bodyHalfExtents{0.9f, 0.45f, 2.3f};
    btVector3 bodyCenter{0, 0.55f, 0};
    float centerOfMassHeight = 0.45f; // car-frame y
    float centerOfMassPosition = 0.45f; // 0 rear axle .. 1 front axle
    std::vector<WheelTuning> wheels;

    float maxSteerAngle = 30.0f; // degrees at full lock
    float steerSpeed = 160.0f;   // degrees per second

    // Tyres on dirt: a friction circle whose grip falls off once the tyre slides.
    float lateralGrip = 1.0f;
    float longitudinalGrip = 1.05f;
    float peakSlipAngle = 8.0f; // degrees
    float slideGrip = 0.8f;     // fraction of the peak left at a full slide
    float slideRange = 1.2f;    // how far past the peak the grip has fallen to slideGrip
    float rollingResistance = 0.015f;
    float rollInfluence = 0.45f; // 1 applies tyre forces at the contact, 0 at the centre of mass height

    std::vector<TorquePoint> torqueCurve{{1000, 300}, {4000, 420}, {6000, 400}, {7000, 340}};
    float idleRpm = 900.0f;
    float maxRpm = 7000.0f;
    std::vector<float> gearRatios{2.4f, 1.7f, 1.3f, 1.0f};
    float reverseRatio = 2.8f;
    float finalDrive = 4.5f;
    float drivetrainEfficiency = 0.9f;
    float shiftUpRpm = 6600.0f;
    float shiftDownRpm = 3600.0f;
    float shiftTime = 0.2f;

    float brakeForce = 18000.0f;    // N, all wheels at full brake
    float brakeBalance = 0.6f;      // front share
    float handbrakeForce = 8000.0f; // N, handbrake wheels together

    float dragCoefficient = 0.5f;      // N per (m/s)^2
    float downforceCoefficient = 0.5f; // N per (m/s)^2
    float inertiaScale = 1.0f;
};

// The five car classes, tuned for a 15 to 20 m wide banked dirt oval.
VehicleTuning SuperLateModelSpec();
VehicleTuning AModSpec();
VehicleTuning CrateLateModelSpec();
VehicleTuning BModSpec();
VehicleTuning StreetStockSpec();
// The five in the order of the game's car classes.
std::vector<VehicleTuning> CarClassTunings();

} // namespace vehiclephysics
