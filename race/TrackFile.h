#pragma once

// Reading and writing assets/tracks/<Track>.json. A file that is missing, not complete JSON, or
// whose fields disagree with each other is refused with an error naming the file and the field,
// so nothing downstream can index past the end of a table.

#include "race/TrackData.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct TrackFileResult {
    std::optional<TrackData> track;
    std::string error; // empty when track holds a value

    explicit operator bool() const { return track.has_value(); }
};

TrackFileResult ReadTrackFile(const std::filesystem::path& path);
// fileName only labels the errors.
TrackFileResult ParseTrackJson(std::string_view text, std::string_view fileName);

std::string TrackToJson(const TrackData& track);
// Writes through a temporary file and a rename; returns the error, empty on success.
std::string WriteTrackFile(const std::filesystem::path& path, const TrackData& track);

// The consistency rules every loaded track must meet (table lengths equal to the waypoint
// count, numSegments equal to it, indices inside their lines, finite positive radii...).
// Returns "field 'X' ..." for the first broken rule, empty when the track is consistent.
std::string CheckTrackConsistency(const TrackData& track);

// assets/tracks/<name>.json under the given assets folder.
std::filesystem::path TrackFilePath(const std::filesystem::path& assetsDir, std::string_view trackName);
