/*
 * Describes an oval as a function of distance along its centreline, and builds a mesh, start poses
 * and a simple driver on top of that. Centreline turns a distance into a point and direction, and
 * Progress goes the other way from a world position. Drive chains the two: it finds where the car
 * is, steers at a point further on and looks for turns ahead to set its speed. Nothing is stored
 * between calls.
 */
#include "platform/vehiclephysics/OvalTrack.h"

#include <algorithm>
#include <cmath>

namespace vehiclephysics::oval {

namespace {

constexpr float kPi = 3.14159265f;

float Wrap(float s)
{
    const float lap = LapLength();
    // fmod keeps the sign of s, so a lap is added before the second fmod: -10 becomes about 655.6
    // on a lap of about 665.6.
    return std::fmod(std::fmod(s, lap) + lap, lap);
}

btVector3 Outward(const LinePoint& p)
{
    return {p.direction.z(), 0.0f, -p.direction.x()}; // right of travel
}

} // namespace

float LapLength()
{
    return 2.0f * kStraight + 2.0f * kPi * kTurnRadius;
}

bool InTurn(float s)
{
    s = Wrap(s);
    const float turn = kPi * kTurnRadius;
    // The turns cover about 160 to 332.8 m and 492.8 m to the end of the lap; the start of each
    // counts as turn, its end as straight.
    return (s >= kStraight && s < kStraight + turn) || s >= 2.0f * kStraight + turn;
}

LinePoint Centreline(float s)
{
    s = Wrap(s);
    const float turn = kPi * kTurnRadius;
    const float half = kStraight * 0.5f;
    if (s < kStraight) {
        return {{kTurnRadius, 0, -half + s}, {0, 0, 1}};
    }
    s -= kStraight;
    if (s < turn) {
        const float a = s / kTurnRadius;
        // The first turn circles (0, 80) in x and z. Halfway round, a is pi/2, giving the point
        // (0, 135) and travel towards -x.
        return {{kTurnRadius * std::cos(a), 0, half + kTurnRadius * std::sin(a)}, {-std::sin(a), 0, std::cos(a)}};
    }
    s -= turn;
    if (s < kStraight) {
        return {{-kTurnRadius, 0, half - s}, {0, 0, -1}};
    }
    s -= kStraight;
    const float a = kPi + s / kTurnRadius;
    return {{kTurnRadius * std::cos(a), 0, -half + kTurnRadius * std::sin(a)}, {-std::sin(a), 0, std::cos(a)}};
}

float Progress(const btVector3& p)
{
    const float half = kStraight * 0.5f;
    const float turn = kPi * kTurnRadius;
    if (p.z() > half) {
        return kStraight + std::atan2(p.z() - half, p.x()) * kTurnRadius;
    }
    if (p.z() < -half) {
        // Below the lower turn centre atan2 runs from -pi to 0, so adding pi makes the distance
        // grow from the start of this turn.
        return 2.0f * kStraight + turn + (std::atan2(p.z() + half, p.x()) + kPi) * kTurnRadius;
    }
    return p.x() >= 0.0f ? p.z() + half : kStraight + turn + (half - p.z());
}

float Offset(const btVector3& p)
{
    const LinePoint c = Centreline(Progress(p));
    btVector3 d = p - c.position;
    d.setY(0);
    // Height is dropped first, so banking does not count. A car at x = 60 on the first straight is
    // at +5.
    return d.dot(Outward(c));
}

std::shared_ptr<physics::TriangleMesh> Mesh()
{
    auto mesh = std::make_shared<physics::TriangleMesh>();
    constexpr int kSegments = 240;
    constexpr int kColumns = 5;
    const float offsets[kColumns] = {-kWidth * 0.5f - 8.0f, -kWidth * 0.5f, 0.0f, kWidth * 0.5f, kWidth * 0.5f + 8.0f};
    const float bank = std::tan(kBankDegrees * kPi / 180.0f);
    for (int i = 0; i < kSegments; ++i) {
        const LinePoint p = Centreline(LapLength() * static_cast<float>(i) / kSegments);
        // The banking builds up over the end of the straight and the entry of the turn.
        const float share = std::clamp((std::fabs(p.position.z()) - (kStraight * 0.5f - 30.0f)) / 45.0f, 0.0f, 1.0f);
        for (float o : offsets) {
            // Full banking rises from 0 at the inner edge to about 3.8 m at the outer one (18 m
            // times tan 12 degrees). The clamp keeps the 8 m shoulders level with the edge they
            // join.
            const float height = share * bank * (std::clamp(o, -kWidth * 0.5f, kWidth * 0.5f) + kWidth * 0.5f);
            mesh->vertices.push_back(p.position + Outward(p) * o + btVector3(0, height, 0));
        }
    }
    for (int i = 0; i < kSegments; ++i) {
        const int a = i * kColumns;
        // The modulo joins the last ring of vertices to the first, closing the loop.
        const int b = ((i + 1) % kSegments) * kColumns;
        for (int c = 0; c + 1 < kColumns; ++c) {
            // This winding makes both triangles of a quad face upwards; the ground quad below
            // follows the same rule.
            mesh->indices.insert(mesh->indices.end(), {a + c, b + c, a + c + 1, a + c + 1, b + c, b + c + 1});
        }
    }
    // Flat ground a little below, so that a car leaving the track still lands.
    const int base = static_cast<int>(mesh->vertices.size());
    mesh->vertices.insert(mesh->vertices.end(),
                          {{-400, -0.05f, -400}, {400, -0.05f, -400}, {400, -0.05f, 400}, {-400, -0.05f, 400}});
    mesh->indices.insert(mesh->indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    return mesh;
}

btTransform StartPose(float s, float offset)
{
    const LinePoint p = Centreline(s);
    const float yaw = std::atan2(p.direction.x(), p.direction.z());
    return btTransform(btQuaternion(btVector3(0, 1, 0), yaw), p.position + Outward(p) * offset + btVector3(0, 2.5f, 0));
}

VehicleInput Drive(const btTransform& pose, const btVector3& velocity, float cornerSpeed, float brakeDecel)
{
    const btVector3 position = pose.getOrigin();
    const btVector3 forward = pose.getBasis().getColumn(2);
    const btVector3 right = pose.getBasis().getColumn(0);
    const float speed = velocity.dot(forward);
    const float s = Progress(position);
    const LinePoint ahead = Centreline(s + std::max(12.0f, 0.5f * speed));
    btVector3 to = ahead.position - position;
    to.setY(0);
    VehicleInput in;
    // Steering is full once the aim point is half a radian or more off the nose.
    in.steer = std::clamp(std::atan2(to.dot(right), to.dot(forward)) * 2.0f, -1.0f, 1.0f);
    // The slowest speed any of the next 120 m allows, braking at brakeDecel to reach it.
    float target = 1.0e9f;
    for (float d = 0.0f; d <= 120.0f; d += 10.0f) {
        if (InTurn(s + d)) {
            // From v^2 = vc^2 + 2ad: with a corner speed of 20, a deceleration of 8 and a turn 50
            // m ahead, about 34.6 m/s is still allowed.
            target = std::min(target, std::sqrt(cornerSpeed * cornerSpeed + 2.0f * brakeDecel * d));
        }
    }
    if (speed > target + 0.5f) {
        in.brake = std::clamp((speed - target) * 0.4f, 0.0f, 1.0f);
    } else {
        // Holds 0.3 throttle at the target speed and reaches full 1.4 m/s below it. With no turn
        // in range the huge target gives full throttle.
        in.throttle = std::clamp((target - speed) * 0.5f + 0.3f, 0.0f, 1.0f);
    }
    return in;
}

} // namespace vehiclephysics::oval
