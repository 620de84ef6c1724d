/*
 * Builds a compile-time table that pairs the spelling of each float tuning field with a pointer to
 * that member, so code that has a field name as text can reach the matching value in a
 * DriversSettings object. The table holds no tuning values: a caller applies an entry's member
 * pointer to a record of its own. FloatFields() hands out a view of this one table.
 * subTrackChoosedMode stays outside it because it is an enumeration, not a float.
 */
#include "foundation/DriversSettings.h"

#include <array>

namespace {

// Text and pointer come from one token, so they cannot disagree: humanErrorMin gives
// {"humanErrorMin", &DriversSettings::humanErrorMin}. Renaming a field therefore also changes the
// text that lookups must use, odd spellings included.
#define ZORVEX_FIELD(name) DriversSettings::FloatField{#name, &DriversSettings::name}

// The array size follows from the entries, but the entries are kept by hand. A float added to the
// class stays out of FloatFields() until it is listed here, and the build does not report the
// omission.
constexpr std::array kFloatFields = {
    ZORVEX_FIELD(AggressivenessOnBrakeMin),     ZORVEX_FIELD(AggressivenessOnBrakeMax),
    ZORVEX_FIELD(speedSteeringFactorMin),       ZORVEX_FIELD(speedSteeringFactorMax),
    ZORVEX_FIELD(LOOKAHEAD_FACTORMin),          ZORVEX_FIELD(LOOKAHEAD_FACTORMax),
    ZORVEX_FIELD(LookAheadConst),               ZORVEX_FIELD(CorneringSpeedFactorMin),
    ZORVEX_FIELD(CorneringSpeedFactorMax),      ZORVEX_FIELD(maxDriftAngleMin),
    ZORVEX_FIELD(maxDriftAngleMax),             ZORVEX_FIELD(driftingThrotleFactorMin),
    ZORVEX_FIELD(driftingThrotleFactorMax),     ZORVEX_FIELD(steeringDriftFactorMin),
    ZORVEX_FIELD(steeringDriftFactorMax),       ZORVEX_FIELD(sideAvoidingFactorMin),
    ZORVEX_FIELD(sideAvoidingFactorMax),        ZORVEX_FIELD(collisionSideFactorMin),
    ZORVEX_FIELD(collisionSideFactorMax),       ZORVEX_FIELD(overtakeFactorMin),
    ZORVEX_FIELD(overtakeFactorMax),            ZORVEX_FIELD(humanErrorMin),
    ZORVEX_FIELD(humanErrorMax),                ZORVEX_FIELD(overtakeSpeedDiferenceMin),
    ZORVEX_FIELD(overtakeSpeedDiferenceMax),    ZORVEX_FIELD(overtakeOffsetIncrementMinMin),
    ZORVEX_FIELD(overtakeOffsetIncrementMinMax), ZORVEX_FIELD(overtakeOffsetIncrementMaxMin),
    ZORVEX_FIELD(overtakeOffsetIncrementMaxMax), ZORVEX_FIELD(backToLineIncrementMin),
    ZORVEX_FIELD(backToLineIncrementMax),       ZORVEX_FIELD(shifFactorMin),
    ZORVEX_FIELD(shifFactorMax),                ZORVEX_FIELD(shiftUpFactorMin),
    ZORVEX_FIELD(shiftUpFactorMax),             ZORVEX_FIELD(tyrechangePorcentageMin),
    ZORVEX_FIELD(tyrechangePorcentageMax),      ZORVEX_FIELD(fuelloadPorcentageMin),
    ZORVEX_FIELD(fuelloadPorcentageMax),        ZORVEX_FIELD(FullAccelMaringMin),
    ZORVEX_FIELD(FullAccelMaringMax),           ZORVEX_FIELD(frontCollDistMin),
    ZORVEX_FIELD(frontCollDistMax),             ZORVEX_FIELD(backCollDistMin),
    ZORVEX_FIELD(backCollDistMax),              ZORVEX_FIELD(sideMarginMin),
    ZORVEX_FIELD(sideMarginMax),                ZORVEX_FIELD(heightMarginMin),
    ZORVEX_FIELD(heightMarginMax),              ZORVEX_FIELD(LENGTH_MARGINMin),
    ZORVEX_FIELD(LENGTH_MARGINMax),             ZORVEX_FIELD(SIDE_MARGINMin),
    ZORVEX_FIELD(SIDE_MARGINMax),               ZORVEX_FIELD(offTrackThrottleMulpilierMin),
    ZORVEX_FIELD(offTrackThrottleMulpilierMax), ZORVEX_FIELD(jumpThrottleMulpilierMin),
    ZORVEX_FIELD(jumpThrottleMulpilierMax),     ZORVEX_FIELD(jumpThrottleTimeMin),
    ZORVEX_FIELD(jumpThrottleTimeMax),          ZORVEX_FIELD(trgtDistFromPlayerMin),
    ZORVEX_FIELD(trgtDistFromPlayerMax),        ZORVEX_FIELD(trgtDistPlayerThresholdMin),
    ZORVEX_FIELD(trgtDistPlayerThresholdMax),   ZORVEX_FIELD(minAgressOnBrkDACMin),
    ZORVEX_FIELD(minAgressOnBrkDACMax),         ZORVEX_FIELD(maxAgressOnBrkDACMin),
    ZORVEX_FIELD(maxAgressOnBrkDACMax),         ZORVEX_FIELD(minCornerSpdFctrDACMin),
    ZORVEX_FIELD(minCornerSpdFctrDACMax),       ZORVEX_FIELD(maxCornerSpdFctrDACMin),
    ZORVEX_FIELD(maxCornerSpdFctrDACMax),
};

#undef ZORVEX_FIELD

} // namespace

// The span stays valid for the whole run because the array behind it has static storage.
std::span<const DriversSettings::FloatField> DriversSettings::FloatFields()
{
    return kFloatFields;
}
