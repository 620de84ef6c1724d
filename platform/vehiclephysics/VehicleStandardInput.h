#pragma once

#include "platform/engine/Component.h"

#include <memory>

namespace vehiclephysics {

class VehicleController;

// What a human's hands ask of the car this physics step.
struct VehicleInputReading {
    float steer = 0.0f;     // -1..1
    float throttle = 0.0f;  // -1..1; negative reads as brake, and reverse from a standstill
    float brake = 0.0f;     // 0..1
    float handbrake = 0.0f; // 0..1
};

// Where the standard input reads from: the keyboard, or the game's input manager.
class VehicleInputSource {
public:
    virtual ~VehicleInputSource() = default;
    virtual VehicleInputReading Read() = 0;
};

// A source that returns what it was last given (tests, scripted drivers).
class FixedVehicleInputSource final : public VehicleInputSource {
public:
    VehicleInputReading reading;
    VehicleInputReading Read() override { return reading; }
};

// The standard human input: every physics step, while enabled, it reads its source and writes
// the car's steer, throttle, brake and handbrake inputs. Switched off it writes nothing, so
// that another driver (the computer's adapter) owns the inputs.
class VehicleStandardInput final : public engine::Behaviour {
public:
    // Throttle passed to the car is clamped to this range (the game narrows it by speed).
    float minThrottle = 0.0f;
    float maxThrottle = 1.0f;
    // Holding the brake at a standstill drives backwards.
    bool autoReverse = true;
    // This input's source; without one it reads the default source.
    std::shared_ptr<VehicleInputSource> source;

    // The source every standard input without its own reads: the game's input manager
    // installs itself here.
    static void SetDefaultSource(std::shared_ptr<VehicleInputSource> source);
    static const std::shared_ptr<VehicleInputSource>& DefaultSource();

    void Awake() override;
    void FixedUpdate() override;

private:
    VehicleController* controller_ = nullptr;
};

} // namespace vehiclephysics
