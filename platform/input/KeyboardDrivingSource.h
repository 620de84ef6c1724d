#pragma once

// The keyboard as a car's hands: left/right arrows or A/D steer, up arrow or W throttle, down
// arrow or S brake (and reverse from a standstill, through the standard input), space the
// handbrake. Digital and immediate; the touch rigs add the sensitivity ramps.

#include "platform/vehiclephysics/VehicleStandardInput.h"

namespace input {

class KeyboardDrivingSource final : public vehiclephysics::VehicleInputSource {
public:
    vehiclephysics::VehicleInputReading Read() override;
};

} // namespace input
