#include "tools/trackgen/TrackBuilder.h"

#include "foundation/EnumReflection.h"
#include "race/TrackPreprocessing.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace trackgen {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
// Turns tighter than this are curves for the computer drivers ("LFT"); wider bows are straights.
constexpr float kCurveTagRadius = 120.0f;
constexpr int kPitTransitionPoints = 3;

struct Vec2 {
    float u = 0.0f; // engine x
    float v = 0.0f; // engine z
};

Vec2 operator+(Vec2 a, Vec2 b) { return {a.u + b.u, a.v + b.v}; }
Vec2 operator-(Vec2 a, Vec2 b) { return {a.u - b.u, a.v - b.v}; }
Vec2 operator*(Vec2 a, float s) { return {a.u * s, a.v * s}; }
float Norm(Vec2 a) { return std::hypot(a.u, a.v); }

// One piece of the centre line: a straight tangent or an arc of a turn circle.
struct Piece {
    bool arc = false;
    Vec2 start;       // straight
    Vec2 direction;   // straight, unit
    Vec2 centre;      // arc
    float radius = 0.0f;
    float angle0 = 0.0f; // arc: polar angle of the entry point
    float bank = 0.0f;   // arc
    float length = 0.0f;
    float begin = 0.0f;  // loop distance where the piece starts
};

struct Sample {
    Vec2 position;
    Vec2 tangent;
    const Piece* piece = nullptr;
};

class CentreLine {
public:
    CentreLine(const TrackShape& shape, float scale)
    {
        const std::size_t n = shape.circles.size();
        std::vector<TurnCircle> circles;
        for (const TurnCircle& c : shape.circles) {
            circles.push_back({c.x * scale, c.z * scale, c.radius * scale, c.bankDegrees});
        }
        // Left normal of the tangent from circle i to circle i + 1 (both circles on the left).
        std::vector<Vec2> normals;
        for (std::size_t i = 0; i < n; ++i) {
            const TurnCircle& a = circles[i];
            const TurnCircle& b = circles[(i + 1) % n];
            const Vec2 d{b.x - a.x, b.z - a.z};
            const float distance = Norm(d);
            const Vec2 unit = d * (1.0f / distance);
            const float cosine = (b.radius - a.radius) / distance;
            if (std::fabs(cosine) >= 1.0f) {
                return; // one circle lies inside the next: no tangent, the loop does not close
            }
            const float psi = std::acos(cosine);
            normals.push_back({unit.u * std::cos(psi) - unit.v * std::sin(psi),
                               unit.u * std::sin(psi) + unit.v * std::cos(psi)});
        }
        float sweepTotal = 0.0f;
        for (std::size_t i = 0; i < n; ++i) {
            const TurnCircle& a = circles[i];
            const TurnCircle& b = circles[(i + 1) % n];
            const Vec2 from = Vec2{a.x, a.z} - normals[i] * a.radius;
            const Vec2 to = Vec2{b.x, b.z} - normals[i] * b.radius;
            Piece straight;
            straight.start = from;
            straight.length = Norm(to - from);
            straight.direction = (to - from) * (1.0f / straight.length);
            Add(straight);

            const Vec2 outIn = normals[i] * -1.0f;
            const Vec2 outOut = normals[(i + 1) % n] * -1.0f;
            const float angleIn = std::atan2(outIn.v, outIn.u);
            float sweep = std::atan2(outOut.v, outOut.u) - angleIn;
            while (sweep <= 0.0f) {
                sweep += kTwoPi;
            }
            sweepTotal += sweep;
            Piece arc;
            arc.arc = true;
            arc.centre = {b.x, b.z};
            arc.radius = b.radius;
            arc.angle0 = angleIn;
            arc.bank = b.bankDegrees;
            arc.length = sweep * b.radius;
            Add(arc);
        }
        closes_ = std::fabs(sweepTotal - kTwoPi) < 1e-3f;
    }

    bool Closes() const { return closes_; }
    float Length() const { return length_; }
    const std::vector<Piece>& Pieces() const { return pieces_; }

    float Wrap(float s) const
    {
        s = std::fmod(s, length_);
        return s < 0.0f ? s + length_ : s;
    }

    Sample At(float s) const
    {
        s = Wrap(s);
        const Piece* piece = &pieces_.back();
        for (const Piece& candidate : pieces_) {
            if (s < candidate.begin + candidate.length) {
                piece = &candidate;
                break;
            }
        }
        const float along = std::clamp(s - piece->begin, 0.0f, piece->length);
        if (!piece->arc) {
            return {piece->start + piece->direction * along, piece->direction, piece};
        }
        const float angle = piece->angle0 + along / piece->radius;
        return {piece->centre + Vec2{std::cos(angle), std::sin(angle)} * piece->radius,
                {-std::sin(angle), std::cos(angle)}, piece};
    }

private:
    void Add(Piece piece)
    {
        piece.begin = length_;
        length_ += piece.length;
        pieces_.push_back(piece);
    }

    std::vector<Piece> pieces_;
    float length_ = 0.0f;
    bool closes_ = false;
};

// Rotation with the given heading (degrees about y, 0 = +z) and pitch (about x, nose down
// positive), applied as the engine applies Euler angles (x, then y).
engine::Quaternion HeadingRotation(float yawRadians, float pitchRadians)
{
    const float sy = std::sin(yawRadians * 0.5f), cy = std::cos(yawRadians * 0.5f);
    const float sx = std::sin(pitchRadians * 0.5f), cx = std::cos(pitchRadians * 0.5f);
    return {cy * sx, sy * cx, -sy * sx, cy * cx};
}

float SmoothStep(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

class Surface {
public:
    Surface(const CentreLine& line, const TrackShape& shape, const GeneratorParameters& parameters)
        : line_(line), shape_(shape), parameters_(parameters)
    {
    }

    // Banking in degrees: full along a banked turn, easing to flat over the transition beyond it.
    float Bank(float s) const
    {
        s = line_.Wrap(s);
        float bank = 0.0f;
        for (const Piece& piece : line_.Pieces()) {
            if (!piece.arc || piece.bank <= 0.0f) {
                continue;
            }
            const float end = piece.begin + piece.length;
            float outside = 0.0f;
            if (s < piece.begin || s > end) {
                const float before = line_.Wrap(piece.begin - s);
                const float after = line_.Wrap(s - end);
                outside = std::min(before, after);
            }
            bank = std::max(bank, piece.bank * SmoothStep(1.0f - outside / parameters_.bankTransition));
        }
        return bank;
    }

    // Height of the centre line: flat but for the crest.
    float Height(float s) const
    {
        if (shape_.crestPiece < 0) {
            return 0.0f;
        }
        const Piece& crest = line_.Pieces()[shape_.crestPiece];
        const float u = line_.Wrap(s - crest.begin) / crest.length;
        if (u >= 1.0f) {
            return 0.0f;
        }
        return 0.5f * shape_.crestHeight * (1.0f - std::cos(kTwoPi * u));
    }

    // Vertical radius over the convex top of the crest; the largest float elsewhere.
    float HillRadius(float s) const
    {
        constexpr float none = std::numeric_limits<float>::max();
        if (shape_.crestPiece < 0) {
            return none;
        }
        const Piece& crest = line_.Pieces()[shape_.crestPiece];
        const float u = line_.Wrap(s - crest.begin) / crest.length;
        const float w = kTwoPi / crest.length;
        const float curvature = 0.5f * shape_.crestHeight * w * w * std::cos(kTwoPi * u);
        return u < 1.0f && curvature < -1e-6f ? -1.0f / curvature : none;
    }

    float Slope(float s) const { return (Height(s + 0.25f) - Height(s - 0.25f)) / 0.5f; }

    // A point at a lateral offset (right positive) on the banked surface, with the centre
    // line's orientation.
    TrackWaypoint Point(float s, float lateral) const
    {
        const Sample sample = line_.At(s);
        const Vec2 right{sample.tangent.v, -sample.tangent.u};
        const Vec2 flat = sample.position + right * lateral;
        // Every turn is a left turn, so the outside (right) edge is the high one.
        const float y = Height(s) + lateral * std::tan(Bank(s) * std::numbers::pi_v<float> / 180.0f);
        TrackWaypoint point;
        point.position = engine::Vector3(flat.u, y, flat.v);
        point.rotation = HeadingRotation(std::atan2(sample.tangent.u, sample.tangent.v), -std::atan(Slope(s)));
        return point;
    }

    bool IsCurve(float s) const
    {
        const Piece* piece = line_.At(s).piece;
        return piece->arc && piece->radius < kCurveTagRadius;
    }

private:
    const CentreLine& line_;
    const TrackShape& shape_;
    const GeneratorParameters& parameters_;
};

float HorizontalDistance(const engine::Vector3& a, const engine::Vector3& b)
{
    return std::hypot(b.x - a.x, b.z - a.z);
}

void BuildPits(TrackData& track, const Surface& surface, const std::vector<float>& stations, float gap,
               const GeneratorParameters& parameters)
{
    const int count = static_cast<int>(stations.size());
    const float half = track.trackWidth * 0.5f;
    const auto pitPoint = [&](int index, float offset) {
        return surface.Point(stations[(index % count + count) % count], -offset);
    };
    // Grow the stall zone around waypoint 0 until the stalls fit.
    const float needed = parameters.pitStalls * parameters.pitStallLength;
    int back = 0;
    int ahead = 0;
    float length = 0.0f;
    while (length < needed && back + ahead < count - 2 * kPitTransitionPoints - 4) {
        if (ahead <= back) {
            length += HorizontalDistance(pitPoint(ahead, half + gap).position, pitPoint(ahead + 1, half + gap).position);
            ++ahead;
        } else {
            length += HorizontalDistance(pitPoint(-back - 1, half + gap).position, pitPoint(-back, half + gap).position);
            ++back;
        }
    }
    const int first = -back - kPitTransitionPoints;
    const int last = ahead + kPitTransitionPoints;
    track.pitLine.clear();
    for (int index = first; index <= last; ++index) {
        const int fromEnd = std::min(index - first, last - index);
        const float blend = std::min(1.0f, static_cast<float>(fromEnd) / kPitTransitionPoints);
        const float offset = (half - 1.5f) + blend * (gap + 1.5f);
        track.pitLine.push_back(pitPoint(index, offset));
    }
    // Face each pit point along the lane itself (it bends at the entry and the exit).
    const int pitCount = static_cast<int>(track.pitLine.size());
    for (int j = 0; j < pitCount; ++j) {
        const auto& a = track.pitLine[std::max(j - 1, 0)].position;
        const auto& b = track.pitLine[std::min(j + 1, pitCount - 1)].position;
        track.pitLine[j].rotation = HeadingRotation(std::atan2(b.x - a.x, b.z - a.z), 0.0f);
    }
    TrackPitLayout& pits = track.pits;
    pits.pitEntrance1 = (first + count) % count;
    pits.pitExit1 = (last + count) % count;
    pits.numsegmentsPit1 = pitCount;
    pits.initalPitNumber_ = kPitTransitionPoints;
    pits.finalPitNumber_ = pitCount - 1 - kPitTransitionPoints;
    pits.pitStopSector1 = (first + kPitTransitionPoints + count) % count;
    pits.pitoffset1 = 1.5f;
    pits.pitMaxSpeed1 = 10.0f;
}

void BuildWalls(TrackData& track, const Surface& surface, const std::vector<float>& stations,
                const GeneratorParameters& parameters)
{
    const int count = static_cast<int>(stations.size());
    const float offset = track.trackWidth * 0.5f + parameters.wallOffset;
    std::vector<bool> corner(count);
    for (int i = 0; i < count; ++i) {
        corner[i] = surface.IsCurve(stations[i]);
    }
    // Start at a change between straight and corner so that no piece wraps past waypoint 0.
    int start = 0;
    for (int i = 0; i < count; ++i) {
        if (corner[i] != corner[(i + count - 1) % count]) {
            start = i;
            break;
        }
    }
    int fullTrack = 0;
    int corners = 0;
    int i = 0;
    while (i < count) {
        const bool isCorner = corner[(start + i) % count];
        TrackWall wall;
        wall.kind = isCorner ? "Corner" : "FullTrack";
        wall.name = isCorner ? fmt::format("Outside_CornerWall_{0}", corners++)
                             : fmt::format("Outside_FullTrackWall_{0}", fullTrack++);
        wall.height = parameters.wallHeight;
        wall.thickness = parameters.wallThickness;
        // Each piece runs to the first point of the next, so the wall has no gaps.
        while (i < count && corner[(start + i) % count] == isCorner) {
            wall.points.push_back(surface.Point(stations[(start + i) % count], offset).position);
            ++i;
        }
        wall.points.push_back(surface.Point(stations[(start + i) % count], offset).position);
        track.walls.push_back(std::move(wall));
    }
}

} // namespace

float MinimumScale(const TrackShape& shape)
{
    float smallest = shape.circles.front().radius;
    for (const TurnCircle& circle : shape.circles) {
        smallest = std::min(smallest, circle.radius);
    }
    return (shape.width * 0.5f + 7.0f) / smallest;
}

BuiltTrack BuildTrack(const TrackShape& shape, float scale, const GeneratorParameters& parameters)
{
    BuiltTrack built;
    const CentreLine line(shape, scale);
    if (!line.Closes()) {
        built.error = "the turn circles do not make a closed anticlockwise loop";
        return built;
    }
    const Surface surface(line, shape, parameters);
    TrackData& track = built.data;
    track.track = std::string(zorvex::EnumName(shape.track));
    track.trackWidth = shape.width;
    track.AutoClose = true;
    track.pitsActive = true;

    const Piece& startPiece = line.Pieces()[shape.startPiece];
    const float start = startPiece.begin + shape.startFraction * startPiece.length;
    const int count = std::max(8, static_cast<int>(std::lround(line.Length() / parameters.waypointSpacing)));
    const float spacing = line.Length() / static_cast<float>(count);
    built.length = line.Length();

    std::vector<float> stations;
    for (int i = 0; i < count; ++i) {
        stations.push_back(line.Wrap(start + spacing * static_cast<float>(i)));
    }
    const float half = shape.width * 0.5f;
    for (float s : stations) {
        TrackWaypoint waypoint = surface.Point(s, shape.lineOffset);
        waypoint.tag = surface.IsCurve(s) ? "LFT" : "Untagged";
        waypoint.hillRadius = surface.HillRadius(s);
        track.racingLine.push_back(waypoint);
        track.trackLimitRight.push_back(surface.Point(s, half));
        track.trackLimitLeft.push_back(surface.Point(s, -half));
        track.bankedAngle1.push_back(surface.Bank(s));
    }

    float smallestTurn = line.Pieces()[1].radius;
    for (const Piece& piece : line.Pieces()) {
        if (piece.arc) {
            smallestTurn = std::min(smallestTurn, piece.radius);
        }
    }
    const float pitGap = std::clamp(smallestTurn - half - 5.0f, 1.0f, shape.pitGap);
    BuildPits(track, surface, stations, pitGap, parameters);

    track.gridRoot = {track.racingLine[0].position, track.racingLine[0].rotation};
    const float lateral = std::min(3.0f, half - 2.5f);
    for (int slot = 0; slot < parameters.gridSlots; ++slot) {
        const int row = slot / 2;
        const float behind = parameters.gridFirstRow + parameters.gridRowSpacing * static_cast<float>(row);
        // The pole sits on the inside (left) of the front row.
        const TrackWaypoint point = surface.Point(start - behind, slot % 2 == 0 ? -lateral : lateral);
        track.gridSlots.push_back({point.position, point.rotation});
    }

    BuildWalls(track, surface, stations, parameters);
    // Wide enough for any car on the track, far short of the other side of the infield. The
    // gate is centred on the racing line: off the middle it must still reach the wall beyond
    // the farther limit, and no further.
    track.lapCounterWidth = std::max(half + 3.0f, half + std::fabs(shape.lineOffset) + parameters.wallOffset);

    TrackPreprocessing::ProcessTrack(track);
    return built;
}

} // namespace trackgen
