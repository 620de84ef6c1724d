#pragma once

// The state of a car as its owner streams it to the other clients of an online race: one block
// of exactly 104 bytes, 26 little-endian 32-bit floats in a fixed order, with no header.

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct CarStateBlock {
    static constexpr std::size_t SIZE = 104;
    // A sender's round trip beyond this (seconds) is taken as this: the prediction runs ahead by
    // the round trip, so one bad figure would throw the car far along its velocity.
    static constexpr float MAX_REPORTED_PING = 1.0f;

    engine::Vector3 position;     // world, metres
    engine::Quaternion rotation;  // world
    std::array<float, 4> wheelSpin{}; // local Euler x of each wheel's visual (degrees)
    float steeringAngle = 0.0f;   // wheel 0's local Euler y, normalised (SteeringAngle)
    engine::Vector3 wheelVelocity; // wheel 0's contact velocity (metres per second)
    float frontDownforce = 0.0f;  // wheel 0's downforce ratio
    float rearDownforce = 0.0f;   // wheel 2's
    std::array<float, 4> slip{};  // combined tyre slip of each wheel
    float throttle = 0.0f;
    float averagePing = 0.0f;     // the sender's average round trip (seconds)
    engine::Vector3 velocity;     // the body's, world, metres per second

    // The 104 bytes: position, rotation, spins of wheels 0 and 1, steering, spins of wheels 2 and
    // 3, wheel velocity, the two downforce ratios, the four slips, throttle, ping, velocity.
    std::vector<std::uint8_t> Pack() const;
    // A block of any other length, or with a value that is not finite, is no state: nullopt.
    // The reported ping comes back within 0..MAX_REPORTED_PING.
    static std::optional<CarStateBlock> Parse(std::span<const std::uint8_t> data);

    // Wheel 0's local angle y (0 <= y < 360) as it is sent: from 50 up to but not including 230
    // less 180, above 230 less 360, else unchanged.
    static float SteeringAngle(float localY);
};
