/*
 * Looks up physics tuning values by track and car class, or by steering-assist level, in constant
 * tables and switches. The keyless forms fetch the current race or assist level through one of two
 * installed callbacks and pass it to the form with explicit keys, which does the lookup. Keys
 * become array indices through TrackIndex and CarIndex, which reject values outside the tables, so
 * an unknown key ends in a fallback value and not in a bad read. The callbacks are the only
 * mutable state, and nothing looked up is cached, so a change of race or assist shows on the next
 * read.
 */
#include "foundation/TuningTables.h"

#include "foundation/EnumHelpers.h"
#include "platform/engine/Log.h"

#include <array>
#include <optional>
#include <utility>

namespace GameConstants {

namespace {

using KVD::Util::Helpers::EnumHelpers::Description;

// Returned when either the track or the class has no place in kMinLapTime.
constexpr float kDefaultMinLapTime = 5.0f;
constexpr float kDefaultWallFriction = 0.25f;

// Rows by Tracks value; columns by CarTypes value (SuperLateModel, AMod, CrateLateModel, BMod,
// StreetStock).
using ClassRow = std::array<float, 5>;

// The size of this table is also the limit TrackIndex applies for the other two track tables. A
// new track therefore needs a row at the same position in all three, and a row missing at the end
// would read as zeros. Example: ZVM with AMod is row 1, column 1, which gives 12.55.
constexpr std::array<ClassRow, 13> kMinLapTime = {{
    {10.6f, 10.85f, 11.4f, 11.9f, 12.35f},   // CushinPushin
    {12.35f, 12.55f, 13.4f, 13.85f, 14.6f},  // ZVM
    {8.3f, 8.55f, 8.7f, 8.75f, 9.15f},       // ElbowsUp
    {11.82f, 12.1f, 12.7f, 12.9f, 13.6f},    // Floodplains
    {12.15f, 12.5f, 12.9f, 13.2f, 13.85f},   // TheClip
    {10.6f, 10.8f, 11.1f, 11.5f, 11.9f},     // DownUnderSpeedway
    {12.2f, 12.55f, 13.3f, 13.9f, 14.6f},    // AtomicSpeedway
    {12.8f, 13.05f, 14.25f, 15.0f, 15.7f},   // KentuckyLakeSpeedway
    {10.1f, 10.25f, 10.85f, 11.0f, 11.65f},  // SlideJobCity
    {12.7f, 12.9f, 13.6f, 14.15f, 14.75f},   // SniperSpeedway
    {12.7f, 12.95f, 13.5f, 13.8f, 14.4f},    // Brownstown
    {13.5f, 13.8f, 14.0f, 14.2f, 14.4f},     // RichmondRaceway
    {11.6f, 11.8f, 12.2f, 12.5f, 13.0f},     // FairburySpeedway
}};

// Tracks with equal figures still have their own row, because the row is found by position alone.
constexpr std::array<ClassRow, 13> kTireFrictionBalance = {{
    {0.492f, 0.465f, 0.492f, 0.48f, 0.485f},   // CushinPushin
    {0.502f, 0.47f, 0.49f, 0.475f, 0.482f},    // ZVM
    {0.501f, 0.48f, 0.49f, 0.48f, 0.49f},      // ElbowsUp
    {0.486f, 0.46f, 0.488f, 0.478f, 0.475f},   // Floodplains
    {0.5f, 0.47f, 0.49f, 0.483f, 0.485f},      // TheClip
    {0.495f, 0.47f, 0.485f, 0.476f, 0.488f},   // DownUnderSpeedway
    {0.49f, 0.475f, 0.49f, 0.475f, 0.49f},     // AtomicSpeedway
    {0.49f, 0.475f, 0.49f, 0.475f, 0.49f},     // KentuckyLakeSpeedway
    {0.49f, 0.475f, 0.495f, 0.475f, 0.49f},    // SlideJobCity
    {0.49f, 0.475f, 0.49f, 0.475f, 0.49f},     // SniperSpeedway
    {0.49f, 0.475f, 0.49f, 0.475f, 0.49f},     // Brownstown
    {0.49f, 0.475f, 0.49f, 0.475f, 0.49f},     // RichmondRaceway
    {0.49f, 0.475f, 0.49f, 0.475f, 0.49f},     // FairburySpeedway
}};

// Used for a known class on an unknown track: 0.492 for AMod, 0.481 for StreetStock and 0.467 for
// the other three. Its length is the class limit in CarIndex, so it must stay as long as a
// ClassRow.
constexpr ClassRow kTireFrictionClassDefault = {
    DEFAULT_TIRE_FRICTION_BALANCE_WINGED, DEFAULT_TIRE_FRICTION_BALANCE_NON_WINGED,
    DEFAULT_TIRE_FRICTION_BALANCE_WINGED, DEFAULT_TIRE_FRICTION_BALANCE_WINGED,
    DEFAULT_TIRE_FRICTION_BALANCE_MIDGET};

// One track's outer-wall values. The rows of kWallFriction are filled by position, so reordering
// these fields would silently swap their meaning.
struct WallFriction {
    float fullTrackSP;
    float cornerSP;
    float fullTrackMulti;
    float cornerMulti;
};

constexpr std::array<WallFriction, 13> kWallFriction = {{
    {1.0f, 0.1f, 1.0f, 0.25f},    // CushinPushin
    {0.1f, 1.0f, 0.15f, 1.0f},    // ZVM
    {1.0f, 0.02f, 1.0f, 0.35f},   // ElbowsUp
    {0.1f, 1.0f, 0.15f, 1.0f},    // Floodplains
    {1.0f, 0.1f, 1.0f, 0.35f},    // TheClip
    {0.1f, 0.1f, 0.15f, 0.25f},   // DownUnderSpeedway
    {0.1f, 0.1f, 0.25f, 0.25f},   // AtomicSpeedway
    {0.1f, 0.1f, 0.25f, 0.25f},   // KentuckyLakeSpeedway
    {0.1f, 0.1f, 0.2f, 0.25f},    // SlideJobCity
    {0.1f, 0.1f, 0.2f, 0.25f},    // SniperSpeedway
    {0.1f, 0.1f, 0.15f, 0.25f},   // Brownstown
    {0.1f, 0.1f, 0.25f, 0.25f},   // RichmondRaceway
    {0.1f, 0.1f, 0.25f, 0.35f},   // FairburySpeedway
}};

// The callback lives in a function-local static, so it exists from the first call on, even if that
// call comes during static initialisation elsewhere. Returning a reference lets the setter and the
// readers share one object.
std::function<SelectedRace()>& SelectedRaceQuery()
{
    static std::function<SelectedRace()> query;
    return query;
}

std::function<SteeringAssistState()>& SteerAssistQuery()
{
    static std::function<SteeringAssistState()> query;
    return query;
}

// Calling an empty std::function throws, so the callback is tested first and NormalAssist stands
// in when there is none.
SteeringAssistState CurrentAssist()
{
    const auto& query = SteerAssistQuery();
    return query ? query() : SteeringAssistState::NormalAssist;
}

// Table row of a track, or nothing for a value outside the thirteen.
std::optional<std::size_t> TrackIndex(Tracks track)
{
    // The comparison is done in a signed type so that -1, the value for no selected track, fails
    // the lower bound instead of wrapping to a huge index.
    const auto index = static_cast<std::int64_t>(track);
    if (index < 0 || index >= static_cast<std::int64_t>(kMinLapTime.size())) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(index);
}

// Table column of a class, or nothing for a value outside the five; the same signed check as in
// TrackIndex.
std::optional<std::size_t> CarIndex(CarTypes car)
{
    const auto index = static_cast<std::int64_t>(car);
    if (index < 0 || index >= static_cast<std::int64_t>(kTireFrictionClassDefault.size())) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(index);
}

// The member pointer picks the column, so the four wall lookups share one range check and one
// warning. For example, ZVM with cornerSP reads 1.0 from row 1.
float WallFrictionOf(Tracks track, float WallFriction::*wall)
{
    const auto row = TrackIndex(track);
    if (!row) {
        engine::Log::Warning("No wall friction for {0}. Returning {1}.", Description(track),
                             kDefaultWallFriction);
        return kDefaultWallFriction;
    }
    return kWallFriction[*row].*wall;
}

} // namespace

// Replaces the previous callback. Passing an empty function brings back the "nothing selected"
// result of CurrentSelectedRace.
void SetSelectedRaceQuery(std::function<SelectedRace()> query)
{
    SelectedRaceQuery() = std::move(query);
}

SelectedRace CurrentSelectedRace()
{
    const auto& query = SelectedRaceQuery();
    // The -1 keys fail both index checks, so without a callback the keyless lookups reach their
    // fallbacks, such as 5 seconds in MIN_LAP_TIME. The mode keeps its default, SinglePlayer.
    return query ? query() : SelectedRace{static_cast<Tracks>(-1), static_cast<CarTypes>(-1)};
}

void SetSteerAssistQuery(std::function<SteeringAssistState()> query)
{
    SteerAssistQuery() = std::move(query);
}

float MIN_LAP_TIME()
{
    // The race is fetched once, so track and class come from the same answer of the callback.
    const SelectedRace race = CurrentSelectedRace();
    return MIN_LAP_TIME(race.track, race.car);
}

float MIN_LAP_TIME(Tracks track, CarTypes car)
{
    const auto row = TrackIndex(track);
    const auto column = CarIndex(car);
    // Both keys must be known. Unlike TireFrictionBalance, there is no default per class here.
    if (!row || !column) {
        engine::Log::Warning("No minimum lap time for {0} in {1}. Returning {2}.",
                             Description(track), Description(car), kDefaultMinLapTime);
        return kDefaultMinLapTime;
    }
    return kMinLapTime[*row][*column];
}

// The keyless wall lookups use just the track of the current race; the class plays no part in wall
// friction.
float Outside_FullTrackWall_Friction_SP()
{
    return Outside_FullTrackWall_Friction_SP(CurrentSelectedRace().track);
}

float Outside_FullTrackWall_Friction_SP(Tracks track)
{
    return WallFrictionOf(track, &WallFriction::fullTrackSP);
}

float Outside_CornerWall_Friction_SP()
{
    return Outside_CornerWall_Friction_SP(CurrentSelectedRace().track);
}

float Outside_CornerWall_Friction_SP(Tracks track)
{
    return WallFrictionOf(track, &WallFriction::cornerSP);
}

float Outside_FullTrackWall_Friction_MULTI()
{
    return Outside_FullTrackWall_Friction_MULTI(CurrentSelectedRace().track);
}

float Outside_FullTrackWall_Friction_MULTI(Tracks track)
{
    return WallFrictionOf(track, &WallFriction::fullTrackMulti);
}

float Outside_CornerWall_Friction_MULTI()
{
    return Outside_CornerWall_Friction_MULTI(CurrentSelectedRace().track);
}

float Outside_CornerWall_Friction_MULTI(Tracks track)
{
    return WallFrictionOf(track, &WallFriction::cornerMulti);
}

float TireFrictionBalance()
{
    const SelectedRace race = CurrentSelectedRace();
    return TireFrictionBalance(race.car, race.track);
}

// Takes the class before the track, the reverse of MIN_LAP_TIME. The class is resolved first
// because it decides which fallback applies: AMod on an unknown track gives 0.492, while an
// unknown class gives 0.467 whatever the track.
float TireFrictionBalance(CarTypes car, Tracks track)
{
    float value = DEFAULT_TIRE_FRICTION_BALANCE_WINGED;
    if (const auto column = CarIndex(car)) {
        const auto row = TrackIndex(track);
        value = row ? kTireFrictionBalance[*row][*column] : kTireFrictionClassDefault[*column];
    }
    engine::Log::Message("<color=#EE99DD>Setting tire friction. {0} @ {1} ==> {2}</color>",
                         Description(car), Description(track), value);
    return value;
}

float SteerAssistRatio()
{
    return SteerAssistRatio(CurrentAssist());
}

float SteerAssistRatio(SteeringAssistState assist)
{
    // There is no default label, so a value outside the four levels drops out of the switch to the
    // warning, and compilers can still point out an enumerator without a case.
    switch (assist) {
    case SteeringAssistState::FullAssist: return FullAssistSteerRatio;
    case SteeringAssistState::NormalAssist: return NormalAssistSteerRatio;
    case SteeringAssistState::LimitedAssist: return LimitedAssistSteerRatio;
    case SteeringAssistState::NoAssist: return NoAssistSteerRatio;
    }
    engine::Log::Warning("No assist values for {0}. Returning full assist.", Description(assist));
    return FullAssistSteerRatio;
}

float TractionControlRatio()
{
    return TractionControlRatio(CurrentAssist());
}

// Full assist gives 0.5 and the other three levels 0.4, so the fallback equals what any level
// below full assist gets.
float TractionControlRatio(SteeringAssistState assist)
{
    switch (assist) {
    case SteeringAssistState::FullAssist: return FullAssistTractionRatio;
    case SteeringAssistState::NormalAssist: return NormalAssistTractionRatio;
    case SteeringAssistState::LimitedAssist: return LimitedAssistTractionRatio;
    case SteeringAssistState::NoAssist: return NoAssistTractionRatio;
    }
    engine::Log::Warning("No traction control value for {0}. Returning {1}.", Description(assist),
                         NormalAssistTractionRatio);
    return NormalAssistTractionRatio;
}

float AeroDrag()
{
    return AeroDrag(CurrentAssist());
}

// Just full assist adds drag, 0.75; the fallback of 0 matches the other levels.
float AeroDrag(SteeringAssistState assist)
{
    switch (assist) {
    case SteeringAssistState::FullAssist: return FullAssistAeroDrag;
    case SteeringAssistState::NormalAssist: return NormalAssistAeroDrag;
    case SteeringAssistState::LimitedAssist: return LimitedAssistAeroDrag;
    case SteeringAssistState::NoAssist: return NoAssistAeroDrag;
    }
    engine::Log::Warning("No aero drag value for {0}. Returning {1}.", Description(assist),
                         NoAssistAeroDrag);
    return NoAssistAeroDrag;
}

float SteerLimitRatio()
{
    return SteerLimitRatio(CurrentAssist());
}

// The fallback of 0 is a value that none of the four levels uses: full assist gives 0.5 and the
// others 0.2.
float SteerLimitRatio(SteeringAssistState assist)
{
    switch (assist) {
    case SteeringAssistState::FullAssist: return FullSteeringLimit;
    case SteeringAssistState::NormalAssist: return NormalAssistSteeringLimit;
    case SteeringAssistState::LimitedAssist: return LimitedAssistSteeringLimit;
    case SteeringAssistState::NoAssist: return NoAssistSteeringLimit;
    }
    engine::Log::Warning("No steering limit for {0}. Returning {1}.", Description(assist), 0.0f);
    return 0.0f;
}

} // namespace GameConstants
