/*
 * Checks the track reader against the shipped JSON files and against inputs damaged on purpose.
 * ReadText supplies raw text, ReadTrackFile and ParseTrackJson turn a path or a text into a
 * TrackFileResult, and TrackToJson closes the round trip. Damaged inputs are built in memory from
 * a good file or a literal, so the assets on disk are just read. A refusal counts as correct when
 * the result tests false and its error carries the file name.
 */
#include "race/TrackFile.h"

#include "foundation/EnumReflection.h"
#include "foundation/GameConstants.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

namespace {

// A file that cannot be opened yields an empty string, not an error, so a wrong path shows up
// later as a failed comparison or a parse exception.
std::string ReadText(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

const std::filesystem::path kAssets = ZORVEX_ASSETS_DIR;

TEST(TrackFile, EveryShippedTrackLoadsAndWritesBackUnchanged)
{
    for (const auto& member : zorvex::EnumMembers<GameConstants::Tracks>()) {
        const auto path = TrackFilePath(kAssets, member.name);
        const TrackFileResult loaded = ReadTrackFile(path);
        // ASSERT rather than EXPECT, because the lines below dereference loaded.track.
        ASSERT_TRUE(loaded) << loaded.error;
        // The name inside the file must equal the enum member's name, which also chose the path.
        EXPECT_EQ(loaded.track->track, member.name);
        EXPECT_EQ(loaded.track->numSegments, static_cast<int>(loaded.track->racingLine.size()));
        // The comparison is exact text, so key order, number formatting and whitespace must all
        // survive the round trip.
        EXPECT_EQ(TrackToJson(*loaded.track), ReadText(path)) << member.name;
    }
}

TEST(TrackFile, MissingFileIsRefusedNamingIt)
{
    const TrackFileResult loaded = ReadTrackFile("/nonexistent/NoSuchTrack.json");
    EXPECT_FALSE(loaded);
    EXPECT_NE(loaded.error.find("NoSuchTrack.json"), std::string::npos) << loaded.error;
}

TEST(TrackFile, TruncatedFileIsRefused)
{
    const std::string text = ReadText(TrackFilePath(kAssets, "ZVM"));
    // Half the text ends inside an open object, so the parse cannot complete. The second argument
    // is the name the error has to carry.
    const TrackFileResult loaded = ParseTrackJson(text.substr(0, text.size() / 2), "ZVM.json");
    EXPECT_FALSE(loaded);
    EXPECT_NE(loaded.error.find("ZVM.json"), std::string::npos) << loaded.error;
}

// Each case breaks one thing in a good file; the error must name the file and the field.
TEST(TrackFile, InconsistentFilesAreRefusedNamingTheField)
{
    using nlohmann::json;
    const json good = json::parse(ReadText(TrackFilePath(kAssets, "Brownstown")));
    struct Case {
        const char* field;
        std::function<void(json&)> breakIt;
    };
    // Names are paths into the JSON: a dot enters an object and an index picks an array element.
    // The numSegments row leaves every table one short of the count, and the error must still
    // blame the count. Other rows make a table too short or too long, put an index out of range,
    // give a rotation of length 3, or use a wrong type, such as 1 for a boolean.
    const std::vector<Case> cases = {
        {"numSegments", [](json& j) { j["numSegments"] = j["numSegments"].get<int>() + 1; }},
        {"radius1", [](json& j) { j["radius1"].erase(j["radius1"].size() - 1); }},
        {"radius1", [](json& j) { j["radius1"][4] = -3.0; }},
        {"bankedAngle1", [](json& j) { j["bankedAngle1"].push_back(0.0); }},
        {"SegmentDistanceFromStart1", [](json& j) { j["SegmentDistanceFromStart1"][5] = 0.5; }},
        {"currentWaypointLeft1", [](json& j) { j["currentWaypointLeft1"][2] = 100000; }},
        {"currentWaypointRight1", [](json& j) { j["currentWaypointRight1"][0] = -1; }},
        {"radiusPit1", [](json& j) { j["radiusPit1"] = json::array(); }},
        {"pits.numsegmentsPit1", [](json& j) { j["pits"]["numsegmentsPit1"] = 3; }},
        {"pits.pitEntrance1", [](json& j) { j["pits"]["pitEntrance1"] = 1990; }},
        {"pits.finalPitNumber_", [](json& j) { j["pits"]["finalPitNumber_"] = 100000; }},
        {"trackLimitLeft", [](json& j) { j["trackLimitLeft"] = json::array(); }},
        {"RacingLine[3].rotation", [](json& j) { j["RacingLine"][3]["rotation"] = {0, 0, 0, 3}; }},
        {"RacingLine[1].position", [](json& j) { j["RacingLine"][1].erase("position"); }},
        {"RacingLine[2].position[1]", [](json& j) { j["RacingLine"][2]["position"][1] = "high"; }},
        {"lapCounterWidth", [](json& j) { j.erase("lapCounterWidth"); }},
        {"GridPositions.slots", [](json& j) { j["GridPositions"]["slots"] = json::array(); }},
        {"walls[0].kind", [](json& j) { j["walls"][0]["kind"] = "Inner"; }},
        {"pitsActive", [](json& j) { j["pitsActive"] = 1; }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case keeps one breakage from leaking into the next.
        json broken = good;
        c.breakIt(broken);
        const TrackFileResult loaded = ParseTrackJson(broken.dump(), "Brownstown.json");
        EXPECT_FALSE(loaded) << c.field;
        EXPECT_NE(loaded.error.find("Brownstown.json"), std::string::npos) << loaded.error;
        // The quotes make the whole path match: an error about 'RacingLine[1].position[0]' does
        // not satisfy the case for 'RacingLine[1].position'.
        EXPECT_NE(loaded.error.find(std::string("'") + c.field + "'"), std::string::npos)
            << "expected field " << c.field << " in: " << loaded.error;
    }
}

// Texts that are JSON in form but hold a number no reader can take, or are no JSON at all: each
// is refused with the file named, never thrown.
TEST(TrackFile, NumbersOutOfRangeAndMalformedTextsAreRefused)
{
    using nlohmann::json;
    json good = json::parse(ReadText(TrackFilePath(kAssets, "Brownstown")));
    json hugeCount = good;
    // Valid as an unsigned JSON number but too large for an int; a plain narrowing would turn it
    // into -1.
    hugeCount["numSegments"] = std::numeric_limits<std::uint64_t>::max();
    json hugeIndex = good;
    // 2^40 cut down to 32 bits is 0, which is a legal index, so the range has to be checked before
    // narrowing.
    hugeIndex["currentWaypointLeft1"][0] = std::uint64_t{1} << 40;
    // The bracket texts differ: 4096 opening brackets are left unclosed, while the 200000 pairs
    // are balanced, so that one tests depth and a wrong type for track instead of broken syntax.
    for (const std::string& text : {std::string(R"({"track":1e400})"), std::string(R"([-1e400])"),
                                    std::string("1e400"), std::string(R"({"track":"\ud800"})"),
                                    std::string(4096, '['),
                                    R"({"track":)" + std::string(200000, '[') + std::string(200000, ']') + "}", std::string("\xff\xfe"), hugeCount.dump(),
                                    hugeIndex.dump()}) {
        const TrackFileResult loaded = ParseTrackJson(text, "Broken.json");
        EXPECT_FALSE(loaded) << text.substr(0, 60);
        EXPECT_NE(loaded.error.find("Broken.json"), std::string::npos) << loaded.error;
    }
}

TEST(TrackFile, WithoutPitsThePitTablesAreNotRequired)
{
    using nlohmann::json;
    json track = json::parse(ReadText(TrackFilePath(kAssets, "Brownstown")));
    // An empty radiusPit1 is refused in the field test above, where pitsActive keeps the file's
    // own value; switching it off is what lifts the demand.
    track["pitsActive"] = false;
    track["PitLine_Track"] = json::array();
    track["radiusPit1"] = json::array();
    EXPECT_TRUE(ParseTrackJson(track.dump(), "Brownstown.json"));
}

} // namespace
