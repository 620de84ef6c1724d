/*
 * Turns track files into TrackData and back. ReadTrackFile loads the text and hands it to
 * ParseTrackJson, which checks the nesting, parses, lets ReadTrack convert the fields and runs
 * CheckTrackConsistency on the result. The readers throw FieldError at the first bad field, and
 * ParseTrackJson turns it into an error text, so callers look at the result instead of catching.
 * TrackToJson is the mirror of ReadTrack: a required member added to one must be added to the
 * other. WriteTrackFile writes that text beside the target and renames it into place.
 */
#include "race/TrackFile.h"

#include "platform/storage/JsonRecord.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <system_error>

namespace {

using nlohmann::json;

// Stands for a waypoint without a hill. It must equal the default of TrackWaypoint::hillRadius,
// because LineJson leaves out exactly this value and ReadLine then relies on the default.
constexpr float kNoHill = std::numeric_limits<float>::max();

// A field that is missing or has the wrong shape; caught once at the top of the parse.
struct FieldError {
    // Path of the value from the top of the file, such as walls[2].kind.
    std::string field;
    // The rest of a sentence that begins with the field name, such as "is missing".
    std::string problem;
};

// field is the path of object itself and is empty for the top of the file. A value of the wrong
// kind is reported under that path, a missing key under the path extended by the key: pits without
// pitExit1 gives pits.pitExit1. The returned reference points into object, which must outlive it.
const json& Member(const json& object, const std::string& field, const std::string& key)
{
    if (!object.is_object()) {
        throw FieldError{field, "is not an object"};
    }
    const auto it = object.find(key);
    if (it == object.end()) {
        throw FieldError{field.empty() ? key : field + "." + key, "is missing"};
    }
    return *it;
}

std::string Path(const std::string& parent, const std::string& key)
{
    return parent.empty() ? key : parent + "." + key;
}

// Whole numbers are accepted as well. The value is narrowed from double, so 1e39, which is valid
// JSON but above the largest float, becomes infinite and is turned down.
float ReadFloat(const json& value, const std::string& field)
{
    if (!value.is_number()) {
        throw FieldError{field, "is not a number"};
    }
    const float number = static_cast<float>(value.get<double>());
    if (!std::isfinite(number)) {
        throw FieldError{field, "is out of the float range"};
    }
    return number;
}

// Only numbers written as integers pass: 25 does, 25.0 does not.
int ReadInt(const json& value, const std::string& field)
{
    if (!value.is_number_integer()) {
        throw FieldError{field, "is not an integer"};
    }
    // A count past the signed range is held unsigned and would wrap when read signed.
    if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::numeric_limits<int>::max()) {
        throw FieldError{field, "is out of the integer range"};
    }
    const auto number = value.get<std::int64_t>();
    // In parsed text a positive value is known to fit by now, so this catches those below the
    // lowest int, such as -3000000000.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        throw FieldError{field, "is out of the integer range"};
    }
    return static_cast<int>(number);
}

bool ReadBool(const json& value, const std::string& field)
{
    if (!value.is_boolean()) {
        throw FieldError{field, "is not true or false"};
    }
    return value.get<bool>();
}

std::string ReadString(const json& value, const std::string& field)
{
    if (!value.is_string()) {
        throw FieldError{field, "is not a text"};
    }
    return value.get<std::string>();
}

// Hands back the same reference, so it can wrap a Member call without copying the list.
const json& ReadArray(const json& value, const std::string& field)
{
    if (!value.is_array()) {
        throw FieldError{field, "is not a list"};
    }
    return value;
}

engine::Vector3 ReadVector(const json& value, const std::string& field)
{
    if (!value.is_array() || value.size() != 3) {
        throw FieldError{field, "is not a list of three numbers"};
    }
    return {ReadFloat(value[0], field + "[0]"), ReadFloat(value[1], field + "[1]"),
            ReadFloat(value[2], field + "[2]")};
}

engine::Quaternion ReadRotation(const json& value, const std::string& field)
{
    if (!value.is_array() || value.size() != 4) {
        throw FieldError{field, "is not a list of four numbers (x, y, z, w)"};
    }
    const engine::Quaternion q(ReadFloat(value[0], field + "[0]"), ReadFloat(value[1], field + "[1]"),
                               ReadFloat(value[2], field + "[2]"), ReadFloat(value[3], field + "[3]"));
    // This is the squared length, and the tolerance leaves room for rounded files: two parts of
    // 0.7071 give 0.99998 and pass, two of 0.7 give 0.98 and fail. The rotation is returned as
    // read, without normalising.
    const float norm = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (std::fabs(norm - 1.0f) > 1e-3f) {
        throw FieldError{field, "is not a unit rotation"};
    }
    return q;
}

TrackPose ReadPose(const json& value, const std::string& field)
{
    return {ReadVector(Member(value, field, "position"), Path(field, "position")),
            ReadRotation(Member(value, field, "rotation"), Path(field, "rotation"))};
}

std::vector<TrackWaypoint> ReadLine(const json& root, const std::string& name)
{
    const json& list = ReadArray(Member(root, "", name), name);
    std::vector<TrackWaypoint> line;
    line.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string field = fmt::format("{0}[{1}]", name, i);
        const TrackPose pose = ReadPose(list[i], field);
        TrackWaypoint waypoint;
        waypoint.position = pose.position;
        waypoint.rotation = pose.rotation;
        // tag and hillRadius are optional. Without them the waypoint keeps "Untagged" and the
        // no-hill radius, the two values LineJson leaves out.
        if (const auto tag = list[i].find("tag"); tag != list[i].end()) {
            waypoint.tag = ReadString(*tag, field + ".tag");
        }
        if (const auto hill = list[i].find("hillRadius"); hill != list[i].end()) {
            waypoint.hillRadius = ReadFloat(*hill, field + ".hillRadius");
        }
        line.push_back(std::move(waypoint));
    }
    return line;
}

// Only the shape is checked here. Whether the table has one entry per waypoint is left to
// CheckTrackConsistency, which sees the lines as well.
std::vector<float> ReadFloats(const json& root, const std::string& name)
{
    const json& list = ReadArray(Member(root, "", name), name);
    std::vector<float> values;
    values.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        values.push_back(ReadFloat(list[i], fmt::format("{0}[{1}]", name, i)));
    }
    return values;
}

std::vector<int> ReadInts(const json& root, const std::string& name)
{
    const json& list = ReadArray(Member(root, "", name), name);
    std::vector<int> values;
    values.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        values.push_back(ReadInt(list[i], fmt::format("{0}[{1}]", name, i)));
    }
    return values;
}

// Converts the fields one by one and stops at the first bad one by throwing FieldError. The
// top-level members are all required, so the pit data must be present even when pitsActive is
// false; members with unknown names are ignored. Rules that link one field to another are left to
// CheckTrackConsistency.
TrackData ReadTrack(const json& root)
{
    TrackData track;
    track.track = ReadString(Member(root, "", "track"), "track");
    track.trackWidth = ReadFloat(Member(root, "", "trackWidth"), "trackWidth");
    track.AutoClose = ReadBool(Member(root, "", "AutoClose"), "AutoClose");
    track.pitsActive = ReadBool(Member(root, "", "pitsActive"), "pitsActive");
    track.dataNotProcessed = ReadBool(Member(root, "", "dataNotProcessed"), "dataNotProcessed");
    track.numSegments = ReadInt(Member(root, "", "numSegments"), "numSegments");
    track.lapCounterWidth = ReadFloat(Member(root, "", "lapCounterWidth"), "lapCounterWidth");

    const json& pits = Member(root, "", "pits");
    // One key serves both the lookup and the error path, so the two cannot drift apart.
    const auto pitInt = [&](const char* key) { return ReadInt(Member(pits, "pits", key), Path("pits", key)); };
    const auto pitFloat = [&](const char* key) {
        return ReadFloat(Member(pits, "pits", key), Path("pits", key));
    };
    track.pits.pitEntrance1 = pitInt("pitEntrance1");
    track.pits.pitExit1 = pitInt("pitExit1");
    track.pits.numsegmentsPit1 = pitInt("numsegmentsPit1");
    track.pits.pitoffset1 = pitFloat("pitoffset1");
    track.pits.pitMaxSpeed1 = pitFloat("pitMaxSpeed1");
    track.pits.pitStopSector1 = pitInt("pitStopSector1");
    track.pits.initalPitNumber_ = pitInt("initalPitNumber_");
    track.pits.finalPitNumber_ = pitInt("finalPitNumber_");

    track.racingLine = ReadLine(root, kRacingLineName);
    track.trackLimitRight = ReadLine(root, kTrackLimitRightName);
    track.trackLimitLeft = ReadLine(root, kTrackLimitLeftName);
    track.pitLine = ReadLine(root, kPitLineName);

    track.SegmentDistanceFromStart1 = ReadFloats(root, "SegmentDistanceFromStart1");
    track.radius1 = ReadFloats(root, "radius1");
    track.radiusHill1 = ReadFloats(root, "radiusHill1");
    track.radiusPit1 = ReadFloats(root, "radiusPit1");
    track.bankedAngle1 = ReadFloats(root, "bankedAngle1");
    track.currentWaypointLeft1 = ReadInts(root, "currentWaypointLeft1");
    track.currentWaypointRight1 = ReadInts(root, "currentWaypointRight1");

    const json& grid = Member(root, "", "GridPositions");
    track.gridRoot = ReadPose(Member(grid, "GridPositions", "root"), "GridPositions.root");
    const json& slots = ReadArray(Member(grid, "GridPositions", "slots"), "GridPositions.slots");
    // An empty list passes here and is turned down later by CheckTrackConsistency.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        track.gridSlots.push_back(ReadPose(slots[i], fmt::format("GridPositions.slots[{0}]", i)));
    }

    const json& walls = ReadArray(Member(root, "", "walls"), "walls");
    for (std::size_t i = 0; i < walls.size(); ++i) {
        const std::string field = fmt::format("walls[{0}]", i);
        TrackWall wall;
        wall.name = ReadString(Member(walls[i], field, "name"), Path(field, "name"));
        wall.kind = ReadString(Member(walls[i], field, "kind"), Path(field, "kind"));
        // The match is exact, letter case included, so "corner" is turned down.
        if (wall.kind != "FullTrack" && wall.kind != "Corner") {
            throw FieldError{Path(field, "kind"), "is neither \"FullTrack\" nor \"Corner\""};
        }
        wall.height = ReadFloat(Member(walls[i], field, "height"), Path(field, "height"));
        wall.thickness = ReadFloat(Member(walls[i], field, "thickness"), Path(field, "thickness"));
        const json& points = ReadArray(Member(walls[i], field, "points"), Path(field, "points"));
        if (points.size() < 2) {
            throw FieldError{Path(field, "points"), "holds fewer than two points"};
        }
        for (std::size_t p = 0; p < points.size(); ++p) {
            wall.points.push_back(ReadVector(points[p], fmt::format("{0}.points[{1}]", field, p)));
        }
        track.walls.push_back(std::move(wall));
    }
    return track;
}

// The shortest decimal form of the float, so the files stay small and read back exactly.
json Number(float value)
{
    // Dumped directly, 0.1f would widen to the double 0.10000000149011612; its shortest form
    // "0.1", read back as a double, is dumped as 0.1. The 32 characters are ample for a float, and
    // std::to_chars adds no terminator, hence the string built from the range.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::strtod(std::string(buffer, result.ptr).c_str(), nullptr);
}

json VectorJson(const engine::Vector3& v)
{
    return json::array({Number(v.x), Number(v.y), Number(v.z)});
}

json PoseJson(const engine::Vector3& position, const engine::Quaternion& q)
{
    return {{"position", VectorJson(position)},
            {"rotation", json::array({Number(q.x), Number(q.y), Number(q.z), Number(q.w)})}};
}

// Writes tag and hillRadius only where they differ from the defaults, so a plain waypoint is just
// its position and rotation.
json LineJson(const std::vector<TrackWaypoint>& line)
{
    json list = json::array();
    for (const TrackWaypoint& waypoint : line) {
        json entry = PoseJson(waypoint.position, waypoint.rotation);
        if (waypoint.tag != "Untagged") {
            entry["tag"] = waypoint.tag;
        }
        if (waypoint.hillRadius != kNoHill) {
            entry["hillRadius"] = Number(waypoint.hillRadius);
        }
        list.push_back(std::move(entry));
    }
    return list;
}

json FloatsJson(const std::vector<float>& values)
{
    json list = json::array();
    for (float value : values) {
        list.push_back(Number(value));
    }
    return list;
}

// One member per line and one list entry per line: small files whose diffs read well.
std::string Layout(const json& root)
{
    std::string text = "{\n";
    bool firstMember = true;
    // The json object keeps its keys sorted, so members appear in key order, whatever order
    // TrackToJson sets them in, and equal tracks give equal text.
    for (const auto& [key, value] : root.items()) {
        text += firstMember ? " " : ",\n ";
        firstMember = false;
        text += json(key).dump() + ": ";
        // Lists of objects or of lists, and objects other than pits, are spread one entry per
        // line. Number tables, empty lists, pits and plain values stay on one line. The emptiness
        // test must come before front(), which needs an element.
        const bool nested = (value.is_array() && !value.empty() && value.front().is_structured()) ||
                            (value.is_object() && key != "pits");
        if (!nested) {
            text += value.dump();
            continue;
        }
        const bool isArray = value.is_array();
        text += isArray ? "[\n" : "{\n";
        bool firstEntry = true;
        for (const auto& [entryKey, entry] : value.items()) {
            text += firstEntry ? "  " : ",\n  ";
            firstEntry = false;
            // For a list, items() gives the index as the key, which must not reach the text.
            if (!isArray) {
                text += json(entryKey).dump() + ": ";
            }
            text += entry.dump();
        }
        text += isArray ? "\n ]" : "\n }";
    }
    return text + "\n}\n";
}

// Uses the same wording as the FieldError message, so both kinds of fault read alike.
std::string Problem(const char* field, std::string problem)
{
    return fmt::format("field '{0}' {1}", field, problem);
}

// Entry i of a table belongs to waypoint i, so the lengths must match exactly. An empty text means
// the check passed, as in the other checks.
template <typename T>
std::string CheckLength(const char* field, const std::vector<T>& table, std::size_t expected)
{
    if (table.size() != expected) {
        return Problem(field, fmt::format("holds {0} entries for {1} waypoints", table.size(), expected));
    }
    return {};
}

// The indices point into a limit line, whose point count may differ from the racing line's. For a
// limit line of 500 points, 0 to 499 pass and 500 fails.
std::string CheckIndices(const char* field, const std::vector<int>& indices, std::size_t lineSize)
{
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] < 0 || static_cast<std::size_t>(indices[i]) >= lineSize) {
            return Problem(field, fmt::format("entry {0} ({1}) is outside the line of {2} points", i,
                                              indices[i], lineSize));
        }
    }
    return {};
}

// Zero and negative radii, NaN and infinity are turned down. The largest float, used where there
// is no hill, is finite and passes.
std::string CheckRadii(const char* field, const std::vector<float>& radii)
{
    for (std::size_t i = 0; i < radii.size(); ++i) {
        if (!std::isfinite(radii[i]) || radii[i] <= 0.0f) {
            return Problem(field, fmt::format("entry {0} is not a positive radius", i));
        }
    }
    return {};
}

} // namespace

// Checks the counts, indices and ranges that tie the fields together. Returns the first problem
// found, or an empty text when the track holds together. The order matters: the loops further down
// index the tables up to count and depend on the length checks before them.
std::string CheckTrackConsistency(const TrackData& track)
{
    const std::size_t count = track.racingLine.size();
    if (count < 2) {
        return Problem(kRacingLineName, "holds fewer than two waypoints");
    }
    if (track.numSegments != static_cast<int>(count)) {
        return Problem("numSegments", fmt::format("is {0} but the racing line holds {1} waypoints",
                                                  track.numSegments, count));
    }
    if (track.trackLimitRight.size() < 2) {
        return Problem(kTrackLimitRightName, "holds fewer than two points");
    }
    if (track.trackLimitLeft.size() < 2) {
        return Problem(kTrackLimitLeftName, "holds fewer than two points");
    }
    // All of these checks run while the list is built, and the first text that is not empty is
    // returned, so a wrong length is reported ahead of a bad index or radius.
    for (const auto& check : {CheckLength("SegmentDistanceFromStart1", track.SegmentDistanceFromStart1, count),
                              CheckLength("radius1", track.radius1, count),
                              CheckLength("radiusHill1", track.radiusHill1, count),
                              CheckLength("bankedAngle1", track.bankedAngle1, count),
                              CheckLength("currentWaypointLeft1", track.currentWaypointLeft1, count),
                              CheckLength("currentWaypointRight1", track.currentWaypointRight1, count),
                              CheckIndices("currentWaypointLeft1", track.currentWaypointLeft1,
                                           track.trackLimitLeft.size()),
                              CheckIndices("currentWaypointRight1", track.currentWaypointRight1,
                                           track.trackLimitRight.size()),
                              CheckRadii("radius1", track.radius1), CheckRadii("radiusHill1", track.radiusHill1)}) {
        if (!check.empty()) {
            return check;
        }
    }
    if (track.SegmentDistanceFromStart1[0] != 0.0f) {
        return Problem("SegmentDistanceFromStart1", "does not start at 0");
    }
    for (std::size_t i = 1; i < count; ++i) {
        // Equal neighbours are allowed, a step back is not: 0, 4, 4, 9 passes, while 0, 5, 4 fails
        // at entry 2. The comparison is negated so that NaN fails too.
        if (!(track.SegmentDistanceFromStart1[i] >= track.SegmentDistanceFromStart1[i - 1])) {
            return Problem("SegmentDistanceFromStart1", fmt::format("decreases at entry {0}", i));
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Both signs are allowed, so -89.5 passes, while 90 and NaN fail.
        if (!(std::fabs(track.bankedAngle1[i]) < 90.0f)) {
            return Problem("bankedAngle1", fmt::format("entry {0} is not an angle below 90 degrees", i));
        }
    }
    // Without active pits the pit line may be empty and the layout numbers are not looked at. With
    // them, the default pitEntrance1 of 1990 would fail on a line of 1000 waypoints.
    if (track.pitsActive) {
        const std::size_t pitCount = track.pitLine.size();
        if (pitCount < 2) {
            return Problem(kPitLineName, "holds fewer than two points while pits are active");
        }
        if (auto check = CheckLength("radiusPit1", track.radiusPit1, pitCount); !check.empty()) {
            return check;
        }
        if (auto check = CheckRadii("radiusPit1", track.radiusPit1); !check.empty()) {
            return check;
        }
        const TrackPitLayout& pits = track.pits;
        if (pits.numsegmentsPit1 != static_cast<int>(pitCount)) {
            return Problem("pits.numsegmentsPit1", fmt::format("is {0} but the pit line holds {1} points",
                                                               pits.numsegmentsPit1, pitCount));
        }
        // The same test serves two lines: entrance, exit and stop sector are racing-line indices,
        // while initalPitNumber_ and finalPitNumber_ are pit-line indices.
        const auto onLine = [](int index, std::size_t size) {
            return index >= 0 && static_cast<std::size_t>(index) < size;
        };
        if (!onLine(pits.pitEntrance1, count)) {
            return Problem("pits.pitEntrance1", "is not a racing-line waypoint");
        }
        if (!onLine(pits.pitExit1, count)) {
            return Problem("pits.pitExit1", "is not a racing-line waypoint");
        }
        if (!onLine(pits.pitStopSector1, count)) {
            return Problem("pits.pitStopSector1", "is not a racing-line waypoint");
        }
        if (!onLine(pits.initalPitNumber_, pitCount)) {
            return Problem("pits.initalPitNumber_", "is not a pit-line point");
        }
        // The final number may equal the initial one, which leaves a range of one point.
        if (!onLine(pits.finalPitNumber_, pitCount) || pits.finalPitNumber_ < pits.initalPitNumber_) {
            return Problem("pits.finalPitNumber_", "is not a pit-line point after initalPitNumber_");
        }
    }
    if (track.gridSlots.empty()) {
        return Problem("GridPositions.slots", "is empty");
    }
    // Zero is accepted; NaN is turned down because the comparison is negated.
    if (!(track.lapCounterWidth >= 0.0f)) {
        return Problem("lapCounterWidth", "is negative");
    }
    return {};
}

// fileName is used only in the messages. The track is set only after the conversion and the
// consistency check have both passed; otherwise the result carries an error text.
TrackFileResult ParseTrackJson(std::string_view text, std::string_view fileName)
{
    TrackFileResult result;
    // Measured on the raw text, before the parser builds a tree from it.
    if (storage::JsonNestingDepth(text) > storage::MAX_JSON_NESTING) {
        result.error = fmt::format("Track file '{0}' is nested more than {1} levels deep", fileName,
                                   storage::MAX_JSON_NESTING);
        return result;
    }
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& error) {
        // Not only malformed text: a number past the double range (1e400) fails here too.
        result.error = fmt::format("Track file '{0}' is not complete JSON: {1}", fileName, error.what());
        return result;
    }
    try {
        TrackData track = ReadTrack(root);
        if (const std::string problem = CheckTrackConsistency(track); !problem.empty()) {
            result.error = fmt::format("Track file '{0}': {1}", fileName, problem);
            return result;
        }
        result.track = std::move(track);
    } catch (const FieldError& error) {
        // FieldError has no base class, so the json::exception handler would not catch it.
        result.error = fmt::format("Track file '{0}': field '{1}' {2}", fileName, error.field, error.problem);
    } catch (const json::exception& error) {
        // Every shape is checked before it is read; this only keeps a missed one from ending the game.
        result.error = fmt::format("Track file '{0}' cannot be read: {1}", fileName, error.what());
    }
    return result;
}

TrackFileResult ReadTrackFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        TrackFileResult result;
        result.error = fmt::format("Track file '{0}' cannot be opened", path.string());
        return result;
    }
    std::ostringstream text;
    // An empty file leaves the text empty, and ParseTrackJson then reports it as incomplete JSON.
    text << file.rdbuf();
    return ParseTrackJson(text.str(), path.string());
}

// Builds the members ReadTrack requires. Nothing is checked here, so a track that breaks the rules
// of CheckTrackConsistency is still written and is turned down when it is read.
std::string TrackToJson(const TrackData& track)
{
    json root;
    root["track"] = track.track;
    root["trackWidth"] = Number(track.trackWidth);
    root["AutoClose"] = track.AutoClose;
    root["pitsActive"] = track.pitsActive;
    root["dataNotProcessed"] = track.dataNotProcessed;
    root["numSegments"] = track.numSegments;
    root["lapCounterWidth"] = Number(track.lapCounterWidth);
    const TrackPitLayout& pits = track.pits;
    root["pits"] = {{"pitEntrance1", pits.pitEntrance1},       {"pitExit1", pits.pitExit1},
                    {"numsegmentsPit1", pits.numsegmentsPit1}, {"pitoffset1", Number(pits.pitoffset1)},
                    {"pitMaxSpeed1", Number(pits.pitMaxSpeed1)}, {"pitStopSector1", pits.pitStopSector1},
                    {"initalPitNumber_", pits.initalPitNumber_}, {"finalPitNumber_", pits.finalPitNumber_}};
    root[kRacingLineName] = LineJson(track.racingLine);
    root[kTrackLimitRightName] = LineJson(track.trackLimitRight);
    root[kTrackLimitLeftName] = LineJson(track.trackLimitLeft);
    root[kPitLineName] = LineJson(track.pitLine);
    // Float tables go through Number for their short form; the integer tables below need no such
    // step and are assigned directly.
    root["SegmentDistanceFromStart1"] = FloatsJson(track.SegmentDistanceFromStart1);
    root["radius1"] = FloatsJson(track.radius1);
    root["radiusHill1"] = FloatsJson(track.radiusHill1);
    root["radiusPit1"] = FloatsJson(track.radiusPit1);
    root["bankedAngle1"] = FloatsJson(track.bankedAngle1);
    root["currentWaypointLeft1"] = track.currentWaypointLeft1;
    root["currentWaypointRight1"] = track.currentWaypointRight1;
    json slots = json::array();
    for (const TrackPose& slot : track.gridSlots) {
        slots.push_back(PoseJson(slot.position, slot.rotation));
    }
    root["GridPositions"] = {{"root", PoseJson(track.gridRoot.position, track.gridRoot.rotation)},
                             {"slots", std::move(slots)}};
    json walls = json::array();
    for (const TrackWall& wall : track.walls) {
        json points = json::array();
        for (const auto& point : wall.points) {
            points.push_back(VectorJson(point));
        }
        walls.push_back({{"name", wall.name},
                         {"kind", wall.kind},
                         {"height", Number(wall.height)},
                         {"thickness", Number(wall.thickness)},
                         {"points", std::move(points)}});
    }
    root["walls"] = std::move(walls);
    return Layout(root);
}

// Returns an empty text on success. The target is touched only by the final rename, so a failed
// write leaves the earlier file as it was, though the temporary file may remain.
std::string WriteTrackFile(const std::filesystem::path& path, const TrackData& track)
{
    const std::filesystem::path temporary = path.string() + ".tmp";
    {
        // The inner block closes the stream before the rename, as some platforms refuse to rename
        // an open file.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) {
            return fmt::format("Track file '{0}' cannot be written", temporary.string());
        }
        file << TrackToJson(track);
        // Flushing first brings buffered write errors, such as a full disk, into the stream state
        // tested next.
        file.flush();
        if (!file) {
            return fmt::format("Track file '{0}' could not be written completely", temporary.string());
        }
    }
    std::error_code error;
    // The overload with an error code reports failure without throwing. An existing file at path
    // is replaced.
    std::filesystem::rename(temporary, path, error);
    if (error) {
        return fmt::format("Track file '{0}' cannot be replaced: {1}", path.string(), error.message());
    }
    return {};
}

// Only builds the path, without looking whether the file exists: "assets" and "Oval" give
// assets/tracks/Oval.json.
std::filesystem::path TrackFilePath(const std::filesystem::path& assetsDir, std::string_view trackName)
{
    return assetsDir / "tracks" / (std::string(trackName) + ".json");
}
