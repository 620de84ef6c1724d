#pragma once

#include "platform/physics/PhysicsBody.h"
#include "platform/vehiclephysics/VehicleModel.h"

#include <memory>

namespace vehiclephysics::oval {

// A short dirt oval for calibration and benchmarks: two 160 m straights, turns of 55 m
// centreline radius banked at 12 degrees, 18 m wide, with flat ground all round. The lap runs
// anticlockwise seen from above (left turns), starting at the beginning of the +z straight.
constexpr float kStraight = 160.0f;
constexpr float kTurnRadius = 55.0f;
constexpr float kWidth = 18.0f;
constexpr float kBankDegrees = 12.0f;

struct LinePoint {
    btVector3 position;
    btVector3 direction;
};

float LapLength();
// The centreline at distance s along the lap (any s; it wraps).
LinePoint Centreline(float s);
// Distance along the lap of the centreline point nearest to p.
float Progress(const btVector3& p);
// Signed distance from the centreline, positive towards the outside of the oval.
float Offset(const btVector3& p);
bool InTurn(float s);
std::shared_ptr<physics::TriangleMesh> Mesh();
// The pose of a car at distance s, offset sideways, a little above the surface.
btTransform StartPose(float s, float offset);

// A plain driver: pure pursuit of the centreline, full throttle where it can, braking at
// brakeDecel (m/s^2) in time for cornerSpeed in the turns.
VehicleInput Drive(const btTransform& pose, const btVector3& velocity, float cornerSpeed, float brakeDecel);

} // namespace vehiclephysics::oval
