#pragma once

// One computer driver's tuning: a range per tuning value, from which grid placement draws the
// driver's actual values. The balance table holds one record per track, car class and
// difficulty.

#include "foundation/EnumReflection.h"

#include <cstdint>
#include <span>
#include <string_view>

// How a computer driver picks among alternative lines. It is the race component's
// TavroCarControllerAI::SubTrackChooseModes; it lives here because this record carries it and
// the foundation sits below the race engine.
ZORVEX_ENUM(SubTrackChooseModes, std::int32_t,
            Randomly = 0, Fastest = 1, Shortest = 2, Fastest_and_Shortest = 3, All = 4)

class DriversSettings {
public:
    SubTrackChooseModes subTrackChoosedMode = SubTrackChooseModes::Fastest;
    float AggressivenessOnBrakeMin = 1.0f, AggressivenessOnBrakeMax = 1.2f;
    float speedSteeringFactorMin = 2.0f, speedSteeringFactorMax = 3.5f;
    float LOOKAHEAD_FACTORMin = 1.0f, LOOKAHEAD_FACTORMax = 1.0f;
    float LookAheadConst = 10.0f;
    float CorneringSpeedFactorMin = 1.5f, CorneringSpeedFactorMax = 1.6f;
    float maxDriftAngleMin = 0.8f, maxDriftAngleMax = 5.0f;
    float driftingThrotleFactorMin = 0.3f, driftingThrotleFactorMax = 0.5f;
    float steeringDriftFactorMin = 0.1f, steeringDriftFactorMax = 0.35f;
    float sideAvoidingFactorMin = 1.5f, sideAvoidingFactorMax = 1.5f;
    float collisionSideFactorMin = 1.2f, collisionSideFactorMax = 1.2f;
    float overtakeFactorMin = 1.0f, overtakeFactorMax = 1.0f;
    float humanErrorMin = 0.0f, humanErrorMax = 0.0f;
    float overtakeSpeedDiferenceMin = -3.0f, overtakeSpeedDiferenceMax = 1.0f;
    float overtakeOffsetIncrementMinMin = 0.015f, overtakeOffsetIncrementMinMax = 0.03f;
    float overtakeOffsetIncrementMaxMin = 0.03f, overtakeOffsetIncrementMaxMax = 0.035f;
    float backToLineIncrementMin = 0.01f, backToLineIncrementMax = 0.012f;
    float shifFactorMin = 0.35f, shifFactorMax = 0.55f;
    float shiftUpFactorMin = 0.95f, shiftUpFactorMax = 0.95f;
    float tyrechangePorcentageMin = 0.1f, tyrechangePorcentageMax = 0.25f;
    float fuelloadPorcentageMin = 0.1f, fuelloadPorcentageMax = 0.25f;
    float FullAccelMaringMin = 1.0f, FullAccelMaringMax = 2.0f;
    float frontCollDistMin = 50.0f, frontCollDistMax = 100.0f;
    float backCollDistMin = 25.0f, backCollDistMax = 50.0f;
    float sideMarginMin = 0.2f, sideMarginMax = 0.3f;
    float heightMarginMin = 5.0f, heightMarginMax = 10.0f;
    float LENGTH_MARGINMin = 0.5f, LENGTH_MARGINMax = 1.0f;
    float SIDE_MARGINMin = 0.2f, SIDE_MARGINMax = 0.25f;
    float offTrackThrottleMulpilierMin = 1.0f, offTrackThrottleMulpilierMax = 1.0f;
    float jumpThrottleMulpilierMin = 1.0f, jumpThrottleMulpilierMax = 1.0f;
    float jumpThrottleTimeMin = 0.5f, jumpThrottleTimeMax = 0.5f;
    float trgtDistFromPlayerMin = -25.0f, trgtDistFromPlayerMax = 25.0f;
    float trgtDistPlayerThresholdMin = 25.0f, trgtDistPlayerThresholdMax = 50.0f;
    float minAgressOnBrkDACMin = 0.5f, minAgressOnBrkDACMax = 0.8f;
    float maxAgressOnBrkDACMin = 1.0f, maxAgressOnBrkDACMax = 2.0f;
    float minCornerSpdFctrDACMin = 0.8f, minCornerSpdFctrDACMax = 1.1f;
    float maxCornerSpdFctrDACMin = 1.5f, maxCornerSpdFctrDACMax = 2.0f;

    // The float fields by their exact names, in declaration order, for the balance table.
    struct FloatField {
        std::string_view name;
        float DriversSettings::*member;
    };
    static std::span<const FloatField> FloatFields();
};
