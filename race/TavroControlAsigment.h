#pragma once

// The control set of a human car's own player-controls component, and the small records that
// travel with it. The race configuration carries them; only the racing package's own car stack
// reads them, and only when a car carries that stack.

#include <string>
#include <vector>

// TavroPlayerControls::ControlType.
enum class TavroPlayerControlType { Old_Previus_Version = 0, Analogue = 1, Keyboard = 2, Mobile = 3, External = 4 };

// TavroPlayerControls::TavroAnalogueRawInputs: how one analogue input is filtered.
struct TavroAnalogueRawInputs {
    bool analogRawInputs = false; // filter and shape this axis
    float updateInterval = 1.0f / 60.0f; // seconds
    float deadZone = 0.01f;
    float LowPassKernelWidthInSeconds = 1.0f;
    float sensitivity = 1.0f; // output gain
    float LowPassFilterFactor = 1.0f / 60.0f;
    float lowPassValue = 0.0f; // the filter's state
};

// Key codes are the engine's key-code numbers.
class TavroControlAsigment {
public:
    float throttleTime = 1.0f;
    float throttleTimeTraction = 10.0f;
    float throttleReleaseTime = 0.5f;
    float throttleReleaseTimeTraction = 0.1f;
    float steerTime = 1.2f;
    float veloSteerTime = 0.1f;
    float steerReleaseTime = 0.6f;
    float veloSteerReleaseTime = 0.0f;
    float steerCorrectionFactor = 4.0f;
    TavroPlayerControlType controlType = TavroPlayerControlType::Old_Previus_Version;
    std::string steeringAxis = "Horizontal";
    std::string steeringButtonLeft = "Horizontal";
    std::string steeringButtonRight = "Horizontal";
    std::string throttleAxis = "Vertical1";
    bool overrideThrottleAxis = false;
    std::string throttleButton = "Vertical1";
    std::string brakeAxis = "Vertical2";
    bool overrideBrakeAxis = false;
    std::string brakeButton = "Vertical2";
    std::string shiftUpButton = "ShiftUp";
    std::string shiftDownButton = "ShiftDown";
    std::string handbrakeButton = "Jump";
    std::string clutchAxis = "Clutch";
    std::string clutchButton = "Clutch";
    int throttleKey = 273;    // up arrow
    int altThrottleKey = 304; // left shift
    int brakesKey = 274;      // down arrow
    int leftKey = 276;        // left arrow
    int rightKey = 275;       // right arrow
    int handbrakeKey = 32;    // space
    int shiftUpKey = 97;      // A
    int shiftDownKey = 122;   // Z
    int clutchKey = 115;      // S
    float clutchTime = 1.0f;
    float clutchReleaseTime = 0.5f;
    float handbrakeTime = 1.0f;
    float handbrakeReleaseTime = 1.0f;
    int startEngineKey = 113; // Q
    std::string startEngineButton = "StartEngine";
    int nitroKey = 306; // left control
    std::string nitroButton = "Nitro";
    int activateSirenKey = 101; // E
    std::string activateSirenButton = "Siren";
    TavroAnalogueRawInputs steerRawInput;
    TavroAnalogueRawInputs throttleRawInput;
    TavroAnalogueRawInputs brakeRawInput;
    TavroAnalogueRawInputs clutchRawInput;
    int mobileControlSelected = 0;
    std::vector<std::string> gearShifterButtons;
    bool useGearShifter = false;
    bool useCarInputControls = false;
    bool combinedAxisPedals = false;
};
