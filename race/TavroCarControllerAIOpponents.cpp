// How a computer driver senses the other cars: a scan that refreshes the per-opponent state and
// picks the car to brake for, the car alongside and the car to overtake; the overtaking and
// side-car offsets of the aim point; and the brake filter that keeps it off the car ahead.

#include "race/TavroCarControllerAI.h"

#include "platform/physics/Rigidbody.h"
#include "race/TavroCarControllInput.h"
#include "race/TavroNavigateTWaypoints.h"
#include "race/TavroStatistics.h"
#include "race/TavroWPManager.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Stands for "no limit" where a speed table has no entry, and as the starting value of the
// searches for a minimum, so the first real candidate wins.
constexpr float kLargest = std::numeric_limits<float>::max();

// An index of -1, which the scan returns for "no such car", fails here, so the callers need no
// test of their own for it.
template <typename T>
bool InRange(const std::vector<T>& list, int index)
{
    return index >= 0 && index < static_cast<int>(list.size());
}

// Lands exactly on the target once it is within a step, so a caller may compare the result with
// ==. From 0.25 towards 0 in steps of 0.1 it gives 0.15, 0.05, then 0.
float MoveTowards(float value, float target, float step)
{
    if (std::abs(target - value) <= step) return target;
    return value + (target > value ? step : -step);
}

// Only for an index already known not to be negative: -1 would become a huge position.
std::size_t At(int i)
{
    return static_cast<std::size_t>(i);
}

} // namespace

engine::Vector3 TavroCarControllerAI::RotateAroundPoint(engine::Vector3 point, engine::Vector3 pivot,
                                                        engine::Quaternion angle)
{
    return angle * (point - pivot) + pivot;
}

// The last entry of the running distances is the whole lap. Without a navigator or with an empty
// table it gives 0.
float TavroCarControllerAI::LapLength() const
{
    if (!_navigateToWaypoints || _navigateToWaypoints->SegmentDistanceFromStart.empty()) return 0.0f;
    return _navigateToWaypoints->SegmentDistanceFromStart.back();
}

// Needs _navigateToWaypoints to be set, as it is read without a test. The car's own heading stands
// in when the waypoint index is out of range or its entry is empty.
engine::Vector3 TavroCarControllerAI::WidthAxis() const
{
    const auto& list = _navigateToWaypoints->waypoints;
    const int s = _navigateToWaypoints->currentWaypointS;
    return InRange(list, s) && list[At(s)] ? list[At(s)]->forward() : transform().forward();
}

inline float TavroCarControllerAI::WidthAcross(engine::Vector3 along, const TavroCarControllerAI& other, const View& them)
{
    const float d = std::abs(engine::Vector3::Dot(along, them.forward));
    return std::abs(d * other._carWidth + (1.0f - d) * other._carDepth);
}

// Refreshes one stored width outside the full check. It takes the running scan's axis if there is
// one; a bad index or an empty entry leaves the old width in place.
void TavroCarControllerAI::GetOpponentWidth(int i)
{
    if (!InRange(OpponentsVar, i) || !InRange(_width, i)) return;
    const TavroCarControllerAI* other = OpponentsVar[At(i)].get();
    if (!other) return;
    const engine::Vector3 along = _scan && _scan->widthAxis ? *_scan->widthAxis : WidthAxis();
    _width[At(i)] = WidthAcross(along, *other, ViewOf(*other));
}

// Gathers once what is the same for every opponent of a scan, so that each pair costs little. The
// frame holds for this moment only: it must be dropped before the car moves or steers again.
TavroCarControllerAI::ScanFrame& TavroCarControllerAI::TakeScanFrame(std::optional<ScanFrame>& slot) const
{
    ScanFrame& scan = slot.emplace();
    if (_navigateToWaypoints) scan.widthAxis = WidthAxis();
    scan.position = transform().position();
    scan.centre = GetCenter();
    if (scan.centre) {
        scan.centreFrame.emplace(*scan.centre);
        // The quick test for cars behind measures in world units, which agree with the local ones
        // only in a frame that does not scale, so the axis is left out for any other scale.
        if (scan.centre->lossyScale() == engine::Vector3::one) scan.centreAxis.emplace(scan.centre->position(), scan.centre->forward());
    }
    scan.step = ViewStep();
    scan.now = engine::Time::timeSinceLevelLoad();
    scan.lap = LapLength();
    scan.speed = GetCarSpeed();
    scan.wheelsAngle = -(_steering * _maxSteerLock);
    return scan;
}

// centrePosition means something only while centre is set, so readers must test centre first.
TavroCarControllerAI::Stance TavroCarControllerAI::StanceOf(const TavroCarControllerAI& car)
{
    Stance stance;
    stance.position = car.transform().position();
    stance.centre = car.GetCenter();
    if (stance.centre) stance.centrePosition = stance.centre->position();
    stance.carDepth = car._carDepth;
    return stance;
}

// Compares squares, which spares a root per car. With ranges of 40 and 10 and both cars 4.5 deep,
// a car more than 49 away is dropped.
inline bool TavroCarControllerAI::WithinWatch(const ScanFrame& scan, const Reach& reach, engine::Vector3 theirPosition, float theirDepth)
{
    // Cars farther apart than either watched range (and their lengths) cannot pass the range
    // test of the check: leave them before the transforms.
    const float watched = std::max(reach.frontCollDist, reach.backCollDist) + reach.carDepth + theirDepth;
    return (theirPosition - scan.position).sqrMagnitude() <= watched * watched;
}

// Sorts the other car into Missing, Behind or Near. offset and distance are filled in only for
// Near, so the kind must be tested before they are read.
inline TavroCarControllerAI::Sight TavroCarControllerAI::SeeCentre(const ScanFrame& scan, const Reach& reach, bool theyHaveCentre,
                                                            engine::Vector3 theirCentre)
{
    using Kind = Sight::Kind;
    Sight sight;
    if (!scan.centre || !theyHaveCentre) {
        sight.kind = Kind::Missing;
        return sight;
    }
    // A car clearly behind and beyond the rear range fails the range test: in a frame that does
    // not scale, its distance and side are those of the offset, to far less than the centimetre
    // of slack.
    if (scan.centreAxis) {
        const engine::Vector3 offset = theirCentre - scan.centreAxis->first;
        const float rear = reach.backCollDist + 0.01f;
        if (engine::Vector3::Dot(offset, scan.centreAxis->second) < -0.01f && offset.sqrMagnitude() > rear * rear) {
            sight.kind = Kind::Behind;
            return sight;
        }
    }
    sight.kind = Kind::Near;
    sight.offset = scan.centreFrame ? scan.centreFrame->Point(theirCentre) : scan.centre->InverseTransformPoint(theirCentre);
    sight.distance = sight.offset.magnitude();
    return sight;
}

// Checks a single opponent. The flags are cleared first, so an empty entry does not keep those of
// an earlier check.
void TavroCarControllerAI::CheckOpponentState(int i)
{
    if (!InRange(_opponentInFront, i) || !InRange(OpponentsVar, i)) return;
    const auto slot = At(i);
    StoreFlags(slot, PairFlags{});
    const TavroCarControllerAI* otherCar = OpponentsVar[slot].get();
    if (!otherCar) return;
    if (!_scan) {
        // Outside a scan: a frame of its own for this one check.
        TakeScanFrame(_scan);
        // This second call finds _scan set and goes straight to the check, so the recursion is one
        // level deep.
        CheckOpponentState(i);
        _scan.reset();
        return;
    }
    StoreFlags(slot, CheckPair(slot, *otherCar, ViewOf(*otherCar, _scan->step), *_scan));
}

// Works out one opponent's flags and returns them, but writes the distances, speed, width and
// overtake time straight into the lists at this slot. Those lists must therefore reach as far as
// the slot; only _width is tested. An early return leaves the numbers of an earlier check in
// place, so they are to be read only under the flags that go with them.
inline TavroCarControllerAI::PairFlags TavroCarControllerAI::CheckPair(std::size_t slot, const TavroCarControllerAI& other, const View& them,
                                                                      ScanFrame& scan)
{
    PairFlags flags;
    const Reach reach = ReachOf();
    if (!WithinWatch(scan, reach, them.stance.position, them.stance.carDepth)) return flags;
    const Sight sight = SeeCentre(scan, reach, them.stance.centre != nullptr, them.stance.centrePosition);
    const TavroNavigateTWaypoints* nav = _navigateToWaypoints.get();
    if (sight.kind != Sight::Kind::Near || !nav) return flags;
    // Taken before this check can overwrite it, because the two-second test further down needs the
    // time of the previous overtaking chance.
    const float t0 = lastOvertakeTime[slot];
    const float now = scan.now;

    const float length = other._carDepth * 0.5f + halfCarDepth;
    const engine::Vector3 r = sight.offset;
    const float distance = sight.distance;
    // The straight distance, with a minus when the other car is behind this car's centre.
    const float sd = r.z < 0.0f ? -distance : distance;

    // The gap along the lap, the shorter way round, positive ahead.
    const float lap = scan.lap;
    // The straight distance serves wherever the distances along the lap cannot be compared: the
    // other car has no navigator, is on another track, or this car is off the track.
    float f = sd;
    if (them.onNav) {
        float x;
        float y;
        if (nav->currentWaypointS < them.waypointS) {
            x = myDistance - them.distance;
            y = lap + them.distance - myDistance;
        } else {
            x = lap + myDistance - them.distance;
            y = them.distance - myDistance;
        }
        // With a lap of 1000, myDistance 900, theirs 850 and their waypoint the higher, x is 50
        // and y is 950, so f is 50. Across the lap's end, with 20 against 980 and their waypoint
        // the lower, x is 40 and y is 960, so f is 40.
        f = y < x ? -y : x;
        if (them.track != nav->currentTrack) f = sd;
    }
    if (!_onTrack) f = sd;

    // Both measures must be in range. The straight one drops cars that are near along the lap
    // only, the lap one drops cars that are near across a bend but far by road.
    if (sd > frontCollDist || sd < -backCollDist) return flags;
    if (!(f > -backCollDist && f < frontCollDist)) return flags;

    const float vj = them.speed;
    const float v = scan.speed;
    _sidedist[slot] = r.x;
    _oppSpeed[slot] = vj;
    const engine::Vector3 n = distance > 0.0f ? r / distance : engine::Vector3::zero;
    // From here f is the gap between the cars' ends, no longer between their centres: centres 6
    // apart with a length of 4 leave 2, and a negative value means they overlap lengthwise or the
    // other is behind.
    f -= length;
    _frontDistance[slot] = f;
    const float width = WidthAcross(scan.widthAxis ? *scan.widthAxis : WidthAxis(), other, them);
    if (slot < _width.size()) _width[slot] = width;

    // The surplus of speed beyond what an overtake asks for, at least 1.5, stretches the margins.
    // At v 30, vj 20 and a difference of 3, k is 7.
    const float k = std::max(1.5f, v - (vj + overtakeSpeedDiference));
    const float margin = v < 5.0f ? 20.0f : LENGTH_MARGIN * k;
    const float need = vj < 2.0f ? 0.0f : vj + overtakeSpeedDiference;
    // The first term has the form of a braking distance, the difference of the squared speeds over
    // twice a deceleration, with _c in that place. With _c 10, slowing from 30 to 20 gives 500 /
    // 20 = 25.
    const float closingRange = (_currentSpeedSqr - vj * vj) / (2.0f * _c) + k * LENGTH_MARGIN;
    const bool closing = f > 0.0f && (f < closingRange || f < margin);
    if (closing) {
        const int theirS = them.onNav ? them.waypointS : 0;
        const float limitThere = InRange(maxSpeed, theirS) ? maxSpeed[At(theirS)] : kLargest;
        const int mySteer = nav->currentWaypoint;
        const float limitHere = InRange(maxSpeed, mySteer) ? maxSpeed[At(mySteer)] : kLargest;
        // A car is worth passing if it keeps within the limit at its own waypoint, if this car
        // already has the speed needed, or if this car is held below its own limit on part
        // throttle. A missing limit counts as no limit, so the first test then passes.
        const bool worth = vj <= limitThere || need <= v || (_carInputs->actualInputTorque < 0.9f && limitHere > v);
        if (worth) {
            const bool pastTheStart = now - _startTime > 10.0f || _lapIndex > 1;
            // In the first ten seconds of the first lap only a human's car is marked for
            // overtaking here, though the car still counts as in front.
            if (pastTheStart || them.drivenByHuman) flags.overtake = true;
            flags.inFront = true;
            lastOvertakeTime[slot] = now;
            _catchdist[slot] = r.x;
        }
    }

    // Three cases by the gap between ends: ahead, clearly behind, alongside. With halfCarDepth 2
    // and length 4, centres at least 2 ahead are "ahead", more than 4 behind are "clearly behind",
    // and the rest are alongside.
    if (f >= -halfCarDepth) {
        flags.inFront = true;
        // The turn about this car's own centre: adding the pivot at the origin back could only
        // change the sign of a zero, which the absolute value drops.
        if (!scan.wheelsTurn) scan.wheelsTurn = engine::Quaternion::Euler(0.0f, scan.wheelsAngle, 0.0f);
        // Turning the offset against the steering angle shows where the other car lies from the
        // way the front wheels point, so in a bend the test follows the steered direction and not
        // the nose.
        const float turnedX = (*scan.wheelsTurn * r).x;
        if (n.z > 0.0f && std::abs(turnedX) < halfCarWidth + width / 2.0f) {
            // For a car in the path, the straight gap replaces the one along the lap, since the
            // choice of the car to brake for and the brake filter both read this value.
            const float gap = sd - length;
            _frontDistance[slot] = gap;
            flags.coll = true;
            if (gap < 3.0f * LENGTH_MARGIN) {
                flags.overtake = true;
                lastOvertakeTime[slot] = now;
            }
        } else {
            flags.coll = false;
            // t0 is older than this check's own write. At the first chance after more than two
            // seconds the flag set above is dropped again; from the next check on the fresh time
            // lets it stand.
            if (now - t0 > 2.0f) flags.overtake = false;
        }
    } else if (f < -2.0f * length) {
        flags.coll = false;
        flags.inFront = false;
        // With inFront false, this flag counts only under a blue flag, where the scan looks for
        // cars of a higher lap coming from behind.
        flags.overtake = true;
    } else {
        flags.overtake = true;
        // The sideways distance between centres: the scan picks the nearest car alongside by it,
        // and the side filter later turns it into a clearance. An offset of exactly 0 sets neither
        // side.
        _catchdist[slot] = r.x;
        _sidedist[slot] = n.x;
        if (n.x < 0.0f) {
            flags.inLeft = true;
            flags.inRight = false;
        } else if (n.x > 0.0f) {
            flags.inRight = true;
            flags.inLeft = false;
        }
    }
    return flags;
}

// Returns three indices into OpponentsVar, each -1 for none: the car to brake for, the car
// alongside, the car to overtake. Along the way it refreshes every slot's flags and distances, so
// it must run before the offset and brake methods that read them.
std::array<int, 3> TavroCarControllerAI::GetOpponentsAvoidance()
{
    std::array<int, 3> result{-1, -1, -1};
    copPatrolMode = false;
    if (_carInputs) _carInputs->activatePoliceSiren = false;
    if (OpponentsVar.empty()) return result;

    const float v = GetCarSpeed();
    float nearestAhead = kLargest;
    float nearestSide = kLargest;
    float bestOvertake = kLargest;
    // Drops the scan's frame however the method is left, by an exception too. A frame left behind
    // would be taken for a current one by the next single check.
    struct ScanScope {
        TavroCarControllerAI& car;
        ~ScanScope() { car._scan.reset(); }
    } scope{*this};
    ScanFrame& scan = TakeScanFrame(_scan);
    const std::size_t opponents = OpponentsVar.size();
    const std::size_t slots = _opponentInFront.size();
    for (std::size_t slot = 0; slot < opponents; ++slot) {
        if (slot >= slots) continue;
        const TavroCarControllerAI* otherCar = OpponentsVar[slot].get();
        if (!otherCar) {
            StoreFlags(slot, PairFlags{});
            continue;
        }
        const TavroCarControllerAI& other = *otherCar;
        const View& them = ViewOf(other, scan.step);
        const PairFlags flags = CheckPair(slot, other, them, scan);
        StoreFlags(slot, flags);
        const int i = static_cast<int>(slot);
        // The opponent's speed, read only where a score needs it (nothing in the scan changes it).
        const auto vjSafe = [&them] { return them.speed == 0.0f ? 0.001f : them.speed; };
        if (flags.inFront && flags.coll && _frontDistance[slot] < nearestAhead) {
            nearestAhead = _frontDistance[slot];
            result[0] = i;
        }
        if ((flags.inRight || flags.inLeft) && std::abs(_catchdist[slot]) < nearestSide) {
            nearestSide = std::abs(_catchdist[slot]);
            result[1] = i;
        }
        if (flags.inFront && flags.overtake && !yellowFlag) {
            // The lowest score wins, which favours near and slow cars. At v 29, a car doing 15 at
            // 20 away scores 10 and beats one doing 27 at 12 away, which scores 10.8.
            const float score = vjSafe() / (v + 1.0f) * _frontDistance[slot];
            if (score < bestOvertake) {
                bestOvertake = score;
                result[2] = i;
                _opponentToOvertake = true;
            }
        }
        if (blueFlag && !flags.inFront && flags.overtake && them.lap > _lapIndex) {
            // The gap of a car not in front is negative here, so for a car moving forwards the
            // score is too, and it beats any car ahead with a positive gap.
            const float score = (v + 1.0f) / vjSafe() * _frontDistance[slot];
            if (score < bestOvertake) {
                bestOvertake = score;
                result[2] = i;
                _opponentToOvertake = true;
            }
        }
    }
    return result;
}

// The five lists must be equally long: callers test the slot against _opponentInFront alone.
void TavroCarControllerAI::StoreFlags(std::size_t slot, const PairFlags& flags)
{
    _opponentInFront[slot] = flags.inFront;
    _opponentInRight[slot] = flags.inRight;
    _opponentInLeft[slot] = flags.inLeft;
    _opponentColl[slot] = flags.coll;
    _overTakeOP[slot] = flags.overtake;
}

// Moves the lasting sideways offset by a step per call and returns it: away from the car to
// overtake while there is room, otherwise back to the line. It needs the indices and flags of the
// latest scan.
float TavroCarControllerAI::OpponentOvertake(const std::array<int, 3>& o)
{
    TavroNavigateTWaypoints& nav = *_navigateToWaypoints;
    const int j = o[2];
    float& X = _overtakeOffsetX;
    float i = _overtakeOffsetIncrement;
    const float h = halfCarWidth;
    _overlapSideways = false;
    const bool haveTarget = !OpponentsVar.empty() && InRange(OpponentsVar, j) && OpponentsVar[At(j)] && InRange(_width, j);

    if (haveTarget) {
        const TavroCarControllerAI& other = *OpponentsVar[At(j)];
        const View& them = ViewOf(other);
        if (_opponentToOvertake && RaceOpen()) {
            if (!them.knownPhysics) {
                // Neither on the vehicle physics nor on the package's drivetrain: straight to
                // the clamp below.
            } else if (!them.onTrack && !copMode) {
                // Leave the offset while the other car is off the track.
            } else if (them.onNav) {
                const float w0 = _width[At(j)] / 2.0f;
                // The room beside the other car, less half its width. The left edge counts
                // positive and the right negative, so each is cut off at 0 from its own side.
                const float roomL = std::max(0.0f, them.leftOnCar - w0);
                const float roomR = std::min(0.0f, w0 + them.rightOnCar);
                _opponentToOvertake = false;
                const float vj = them.speed;
                const float v = GetCarSpeed();
                // Slow cars are passed with larger steps: at speed 0 the step is five times as
                // large, at 4 it is unchanged, both before the clamp.
                if (vj < 5.0f) i = std::clamp(i * 5.0f / (vj + 1.0f), overtakeOffsetIncrementMin, 2.0f * overtakeOffsetIncrementMax);
                const float w = std::max(w0, other.halfCarWidth);
                if (copMode && !them.copMode) {
                    copCurrentTarget = OpponentsVar[At(j)];
                    if (v > vj + 5.0f) {
                        _resetTimer1 = 0.0f;
                        i *= copAgressivenessMultiplier;
                        // A police car that is fast enough aims straight at its target's place
                        // across the track, and returns before the track's clamp.
                        X = them.sideways;
                        return X;
                    }
                }
                const float sideways = them.sideways - nav.RelativeWaypointPositionSideways.x;
                // Negative when the cars' widths and the margin overlap sideways. With h and w
                // both 1 and a SIDE_MARGIN of 0.5, places 2 apart give -0.5.
                const float gap = std::abs(sideways) - (h + SIDE_MARGIN + w);
                _overlapSideways = gap < 0.0f;
                if (gap < h || h + SIDE_MARGIN + w > std::abs(_catchdist[At(j)])) {
                    const float m = h + sideMargin;
                    const bool rightOk = std::abs(roomR) > sideMargin + _carDepth && nav.relativeRWPosition.x < -m &&
                                         nav.RelativeWaypointPositionRightOnCar.x < -m;
                    const bool leftOk = std::abs(roomL) > sideMargin + _carDepth && nav.relativeLWPosition.x > m &&
                                        nav.RelativeWaypointPositionLeftOnCar.x > m;
                    // While the offset is still on the wrong side or at 0 and the other car is
                    // nearly standing, the step is at least the normal maximum, to get across in
                    // time.
                    const auto goRight = [&] { X += (X <= 0.0f && vj < 5.0f) ? std::max(i, overtakeOffsetIncrementMax) : i; };
                    const auto goLeft = [&] { X -= (X >= 0.0f && vj < 5.0f) ? std::max(i, overtakeOffsetIncrementMax) : i; };
                    // The first choice is to move away from the other car's side; the side it is
                    // on is taken only if the first lacks room. With no room on either, the offset
                    // stays.
                    if (sideways > 0.0f) {
                        if (leftOk) goLeft();
                        else if (rightOk) goRight();
                    } else {
                        if (rightOk) goRight();
                        else if (leftOk) goLeft();
                    }
                }
            }
        } else {
            X = MoveTowards(X, 0.0f, backToLineIncrement);
            if (X == 0.0f) _opponentToOvertake = false;
        }
    } else if (!(threeWideStyle && _startTime >= 10.0f)) {
        // Stops within one step of the line, as a further step would carry the offset past 0 and
        // back again on each call.
        if (std::abs(X) > backToLineIncrement) X += X > 0.0f ? -backToLineIncrement : backToLineIncrement;
    }

    float upper = nav.clampOffsetR;
    float lower = -nav.clampOffsetL;
    if (haveTarget) {
        const View& them = ViewOf(*OpponentsVar[At(j)]);
        if (!them.knownPhysics) return X;
        float hi = upper;
        float lo = lower;
        if (_overlapSideways && them.speed >= 5.0f && them.onNav) {
            const float theirSide = them.sideways;
            // Limits the offset to just beside the other car. At their place 3, width 2, h 1 and a
            // margin of 0.5, the window runs from 0.5 to 5.5.
            hi = theirSide + _width[At(j)] / 2.0f + h + SIDE_MARGIN;
            lo = theirSide - (_width[At(j)] / 2.0f + h) - SIDE_MARGIN;
        }
        if (InRange(_opponentInLeft, o[1])) {
            // A car alongside widens the window on its side by one car's width; the track's own
            // limits still apply afterwards.
            if (_opponentInLeft[At(o[1])]) lo -= _carWidth;
            if (_opponentInRight[At(o[1])]) hi += _carWidth;
        }
        upper = std::min(upper, hi);
        lower = std::max(lower, lo);
    }
    // std::clamp needs its lower bound not above the upper. If the limits cross, both become
    // upper.
    X = std::clamp(X, std::min(lower, upper), upper);
    return X;
}

// Keeps a second lasting offset that pushes this car away from the one alongside, and lets it fade
// when there is none or the race is not open, a rolling start excepted.
float TavroCarControllerAI::SteerFilterSCollition(int s)
{
    TavroNavigateTWaypoints& nav = *_navigateToWaypoints;
    float& X1 = _overtakeOffsetX1;
    if (OpponentsVar.empty()) {
        X1 = 0.0f;
    } else if (!InRange(OpponentsVar, s) || !InRange(_catchdist, s) || !OpponentsVar[At(s)] || (!RaceOpen() && !rollingStart)) {
        X1 = MoveTowards(X1, 0.0f, backToLineIncrement);
    } else {
        const View& them = ViewOf(*OpponentsVar[At(s)]);
        const float h = halfCarWidth;
        // Overwrites the distance between centres with the clearance between sides: -2.6 with h 1
        // and width 2 becomes 0.6. OpponentOvertake reads the same entry as a distance between
        // centres, and a second call after one scan would take the widths off twice.
        _catchdist[At(s)] = std::max(0.0f, std::abs(_catchdist[At(s)]) - (h + _width[At(s)] / 2.0f));
        const float clearance = _catchdist[At(s)];
        // A clearance of 0 takes the largest step.
        const float ratio = clearance > 0.0f ? std::abs(SIDE_MARGIN / clearance) : kLargest;
        const float step = std::clamp(_overtakeOffsetIncrement * ratio, overtakeOffsetIncrementMin, overtakeOffsetIncrementMax);
        engine::Vector3 mine;
        if (_rigidBodyRef) mine = _rigidBodyRef->velocity();
        // Tells whether the paths converge. With this car at (0, 0, 20) and the other at (-1, 0,
        // 20), the result is -20: a car on the right drifting left, which calls for a move to the
        // left.
        const float cy = engine::Vector3::Cross(mine, them.velocity).y;
        const float m = sideMargin + h;
        const bool ignored = copMode && waypointscharged && waypointscharged->copModeActive && !them.copMode;
        if (!ignored) {
            if (_opponentInRight[At(s)] && nav.relativeLWPosition.x > m && nav.RelativeWaypointPositionLeftOnCar.x > m &&
                (clearance < SIDE_MARGIN || cy < -5.0f)) {
                X1 -= step;
            } else if (_opponentInLeft[At(s)] && (cy > 5.0f || clearance < SIDE_MARGIN) && nav.relativeRWPosition.x < -m &&
                       nav.RelativeWaypointPositionRightOnCar.x < -m) {
                X1 += step;
            }
        }
    }
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    X1 = std::clamp(X1, -nav.clampOffsetL, std::max(-nav.clampOffsetL, nav.clampOffsetR));
    return X1;
}

// Returns the brake to use for the car ahead, and also cuts _throttle in place, even where the
// brake is handed back unchanged.
float TavroCarControllerAI::CollisionPreventBrakeFilter(float brake, const std::array<int, 3>& o)
{
    const int j = o[0];
    if (OpponentsVar.empty() || !InRange(OpponentsVar, j) || !OpponentsVar[At(j)] || !InRange(_frontDistance, j)) return brake;
    const View& them = ViewOf(*OpponentsVar[At(j)]);
    if (copMode && waypointscharged && waypointscharged->copModeActive && !them.copMode) return brake;

    const float v = GetCarSpeed();
    const float vj = them.speed;
    float D;
    if (_d > 0.0f && std::isfinite(_d)) {
        // The distance to slow to the other's speed if the deceleration is _c + _d times the
        // squared speed. As _d nears 0 it turns into the plain formula below, which also avoids
        // dividing by 0.
        D = LENGTH_MARGIN + std::log((_c + _d * them.speedSqr) / (_c + _d * _currentSpeedSqr)) / (-2.0f * _d);
    } else {
        D = LENGTH_MARGIN + (_currentSpeedSqr - them.speedSqr) / (2.0f * _c);
    }
    // Fast closing, or a slow car ahead, adds distance that grows with speed: at v 40 it is 0.5 *
    // 40 = 20, and from 80 on it is v itself.
    if (v - vj > 10.0f || (vj < 10.0f && v > 1.0f)) D += std::clamp(v / 80.0f, 0.0f, 1.0f) * v;
    const float e = _frontDistance[At(j)];
    // A zero (or negative) distance would divide by zero below; nothing to brake for then.
    if (!(D > 0.0f) || e > D) return brake;

    // The term is 1 where v / vj is exactly 0: this car at rest behind a moving one. A car
    // ahead at rest makes the ratio infinite (or undefined, both at rest), so the term is vj, 0.
    const bool ratioIsZero = v == 0.0f && vj != 0.0f;
    float g = 1.0f - e / D + (ratioIsZero ? 1.0f : vj);
    if (vj < 5.0f && v > 10.0f) g *= 2.0f;
    if (g > 0.0f) {
        // At e 10, D 40, vj 0 and v 15, g is 0.75 and doubles to 1.5, so a full throttle drops to
        // 1 / 15, about 0.07.
        _throttle = std::clamp(_throttle / (10.0f * g), 0.0f, 1.0f);
    } else if (_throttle > 0.0f) {
        // g is 0 only for a car ahead at rest exactly D away: a throttle divided by nothing
        // clamps to full, and a closed one stays closed (0 / 0 would reach the car as no number).
        _throttle = 1.0f;
    }
    // With less than 5 of closing speed, easing the throttle has to do; the brake stays as asked.
    if (v - vj < 5.0f) return brake;
    const float upper = tireBrakeForce > 0.0f ? _c / tireBrakeForce : kLargest;
    // The stronger of the two demands wins, up to the ceiling. Without a positive tireBrakeForce
    // there is no ceiling.
    return std::clamp(std::max(brake, g), 0.0f, upper);
}
