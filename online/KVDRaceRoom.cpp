/*
 * Reads the server number from the room id once and caches it, so later changes to ID have no
 * effect.
 */
#include "online/KVDRaceRoom.h"

#include <charconv>

std::int32_t KVDRaceRoom::ServerID() const
{
    if (_serverId >= 0) return _serverId;
    // Stored before parsing, so failures are cached too: "2,1,42" gives 42, while "2,1", "2,1,4x"
    // and "2,1,-4" give 0.
    _serverId = 0;
    const std::size_t first = ID.find(',');
    const std::size_t second = first == std::string::npos ? std::string::npos : ID.find(',', first + 1);
    if (second == std::string::npos) return _serverId;
    const std::size_t end = ID.find(',', second + 1);
    const std::string_view field = std::string_view(ID).substr(second + 1, end == std::string::npos ? std::string::npos : end - second - 1);
    std::int32_t value = 0;
    const auto [last, problem] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (problem == std::errc() && last == field.data() + field.size() && value >= 0) _serverId = value;
    return _serverId;
}
