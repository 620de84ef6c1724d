/*
 * Turns two comma-separated texts into tuning data for the computer drivers and answers lookups
 * from it. ParseAIData splits its text into rows and cells and passes each cell through
 * ConvertAIValue into a fixed array of records, while ParseTimeTrialData rebuilds a map of lap
 * ranges. GetDriverSettings picks a record from the array; DrawLapTime draws a lap from the range
 * that LapTimeRange finds in the map or derives as a fallback. Lookups therefore work before
 * anything is parsed, with default records and fallback ranges, and a later parse changes what
 * they return.
 */
#include "foundation/BalanceTables.h"

#include "foundation/TuningTables.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

using GameConstants::AIDifficulty;
using GameConstants::CarTypes;
using GameConstants::Tracks;

// Returns one part more than there are separators, keeping empty ones: "a,,b" gives three. Even
// empty text gives one empty part, which is why callers may read the first cell unchecked. The
// parts are views, so the text must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t begin = 0;
    while (true) {
        const std::size_t end = text.find(separator, begin);
        parts.push_back(text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
        if (end == std::string_view::npos) {
            return parts;
        }
        begin = end + 1;
    }
}

// The range from tab to carriage return also covers line feed, vertical tab and form feed. The
// carriage return matters: rows are split at line feeds only, so a file with Windows line ends
// leaves one on each row's last cell.
bool IsWhite(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// A number in the invariant form: white space around it, an optional sign, digits with an
// optional decimal point and exponent. Values that are not finite floats do not parse.
std::optional<float> ParseFloat(std::string_view cell)
{
    while (!cell.empty() && IsWhite(cell.front())) {
        cell.remove_prefix(1);
    }
    while (!cell.empty() && IsWhite(cell.back())) {
        cell.remove_suffix(1);
    }
    // from_chars takes no leading plus, so it is removed here. Without the second test "+-5" would
    // then pass as -5.
    if (!cell.empty() && cell.front() == '+') {
        cell.remove_prefix(1);
        if (!cell.empty() && cell.front() == '-') {
            return std::nullopt;
        }
    }
    if (cell.empty() || !(std::isdigit(static_cast<unsigned char>(cell.back())) || cell.back() == '.')) {
        return std::nullopt; // also refuses "inf" and "nan"
    }
    float value = 0.0f;
    const auto result = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    // The end pointer must reach the end of the cell, or "12abc3" would be read as 12.
    if (result.ec != std::errc() || result.ptr != cell.data() + cell.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// An enum can hold a number that matches no enumerator; such a value is recognised by its empty
// name.
template <zorvex::ReflectedEnum E>
bool IsMember(E value)
{
    return !zorvex::EnumName(value).empty();
}

} // namespace

BalanceTables::BalanceTables() = default;

// Difficulty varies fastest, then car, then track. If there were 3 difficulties and 4 cars, track
// 2, car 1, level 1 would give 1 + 3 * (1 + 4 * 2) = 28. The columns of the driver table follow
// this order, and nothing here checks the range.
int BalanceTables::Slot(Tracks track, CarTypes carType, AIDifficulty aiLevel)
{
    return static_cast<int>(aiLevel) +
           GameConstants::AIDIFFICULTY_LENGTH *
               (static_cast<int>(carType) + GameConstants::CARTYPES_LENGTH * static_cast<int>(track));
}

std::string BalanceTables::GetColumnName(int index)
{
    static constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    if (index < 0) {
        return {};
    }
    if (index < 26) {
        return std::string(1, letters[index]);
    }
    // The - 1 is needed because the letters have no zero digit: 701 gives 25 and 25, "ZZ", and 702
    // gives 26 and 0, "AAA".
    return GetColumnName(index / 26 - 1) + letters[index % 26];
}

void BalanceTables::ConvertAIValue(DriversSettings& record, std::string_view field, std::string_view cell, int column,
                                   int row)
{
    if (field == "subTrackChoosedMode") {
        std::string_view name = cell;
        // Only trailing white space is dropped, so a name with a space in front does not match.
        while (!name.empty() && IsWhite(name.back())) {
            name.remove_suffix(1);
        }
        if (const auto mode = ParseEnum<SubTrackChooseModes>(name)) {
            record.subTrackChoosedMode = *mode;
        } else {
            engine::Log::Error("ImportSpreadsheet: Failed parsed value: {0} - {1} on column/row: {2} {3}", cell, 0,
                               column, row);
        }
        return;
    }
    // The field list pairs each name with a pointer to its member, so a float field is found and
    // written without a branch of its own.
    for (const auto& candidate : DriversSettings::FloatFields()) {
        if (candidate.name != field) {
            continue;
        }
        if (const auto value = ParseFloat(cell)) {
            record.*candidate.member = *value;
        } else {
            engine::Log::Error("ImportSpreadsheet: Failed parsed value: {0} - {1} on column/row: {2} {3}", cell, 0,
                               column, row);
        }
        return;
    }
    // Every field of the record is a float or the route-choice mode, and the reader skips rows
    // that name no field; only a caller naming something else gets here. It names the field.
    engine::Log::Error("ImportSpreadsheet: Type not handled. {0}", field);
}

// The table lies on its side: a row is a field, a column is a slot, and row 0 is a heading that is
// skipped. A row with the cells 0.5 and 0.7 after its name sets that field in slots 0 and 1.
int BalanceTables::ParseAIData(std::string_view text)
{
    const std::vector<std::string_view> rows = Split(text, '\n');
    for (std::size_t row = 1; row < rows.size(); ++row) {
        const std::vector<std::string_view> cells = Split(rows[row], ',');
        const std::string_view field = cells[0];
        // The name must match exactly, case and spaces included; other rows, blank ones among
        // them, are passed over without a log line.
        const bool known = field == "subTrackChoosedMode" ||
                           std::any_of(DriversSettings::FloatFields().begin(), DriversSettings::FloatFields().end(),
                                       [&](const auto& f) { return f.name == field; });
        if (!known) {
            continue;
        }
        // Surplus columns are ignored, so column - 1 stays inside the array, and a short row
        // leaves the remaining slots alone. The subtraction cannot wrap, as there is at least one
        // cell.
        const std::size_t last = std::min(cells.size() - 1, static_cast<std::size_t>(SLOT_COUNT));
        for (std::size_t column = 1; column <= last; ++column) {
            ConvertAIValue(_cachedAISettings[column - 1], field, cells[column], static_cast<int>(column),
                           static_cast<int>(row));
        }
    }
    return SLOT_COUNT;
}

int BalanceTables::ParseTimeTrialData(std::string_view text)
{
    // Emptied first, so text without usable rows leaves no lap ranges and LapTimeRange uses its
    // fallback.
    _cachedTimeTrialTimes = {};
    const std::vector<std::string_view> rows = Split(text, '\n');
    for (std::size_t row = 1; row < rows.size(); ++row) {
        const std::vector<std::string_view> cells = Split(rows[row], ',');
        if (cells[0].empty() || cells.size() < 2) {
            continue;
        }
        // A repeated car and track: the later row wins.
        auto& ranges = _cachedTimeTrialTimes[TimeTrialKey(cells[0], cells[1])];
        // Without this, a later row with fewer difficulties would keep the earlier row's ranges
        // for the rest.
        ranges.clear();
        for (std::size_t j = 2; j + 1 < cells.size(); j += 2) {
            // Cells 2 and 3 give difficulty 0, cells 4 and 5 give 1. A last cell without a partner
            // is dropped by the loop condition.
            const int difficulty = static_cast<int>(j / 2) - 1;
            if (difficulty >= GameConstants::AIDIFFICULTY_LENGTH) {
                break;
            }
            // A bad cell is stored as 0 without a message; the warning comes when LapTimeRange is
            // asked for that range.
            ranges[static_cast<AIDifficulty>(difficulty)] = {ParseFloat(cells[j]).value_or(0.0f),
                                                             ParseFloat(cells[j + 1]).value_or(0.0f)};
        }
    }
    return static_cast<int>(_cachedTimeTrialTimes.size());
}

DriversSettings& BalanceTables::GetDriverSettings(Tracks track, CarTypes carType, AIDifficulty aiLevel)
{
    if (!IsMember(track) || !IsMember(carType) || !IsMember(aiLevel)) {
        engine::Log::Message("No AI settings for track {0}, car {1}, difficulty {2}. Using CushinPushin, SuperLateModel, "
                             "Easy for what is missing.",
                             static_cast<int>(track), static_cast<int>(carType), static_cast<int>(aiLevel));
        // Each argument is replaced on its own, so a valid track survives a bad car. The message
        // above comes first in order to show the values as passed.
        track = IsMember(track) ? track : Tracks::CushinPushin;
        carType = IsMember(carType) ? carType : CarTypes::SuperLateModel;
        aiLevel = IsMember(aiLevel) ? aiLevel : AIDifficulty::Easy;
    }
    const int slot = Slot(track, carType, aiLevel);
    DriversSettings& record = _cachedAISettings[slot];
    // Column A holds the field names, so the slot's column is one further on: slot 0 is "B" and
    // slot 26 is "AB".
    engine::Log::Message("<color=#FF00FFFF>Loading AI Settings at index {0}. Column ID: {1}. </color>"
                         "\n collisionSideFactorMin: {2}  \n CorneringSpeedFactorMin: {3} "
                         "\n driftingThrotleFactorMin: {4} \n LOOKAHEAD_FACTORMin: {5} ",
                         slot, GetColumnName(slot + 1), record.collisionSideFactorMin, record.CorneringSpeedFactorMin,
                         record.driftingThrotleFactorMin, record.LOOKAHEAD_FACTORMin);
    // The reference points into the table, so a later ParseAIData shows through to whoever still
    // holds it.
    return record;
}

// Used for both storing and looking up. The table's own text goes in unchanged, so its car and
// track names must equal the enum names, case included.
std::string BalanceTables::TimeTrialKey(std::string_view car, std::string_view track)
{
    return std::string(car) + "_" + std::string(track);
}

BalanceTables::LapRange BalanceTables::LapTimeRange(CarTypes car, Tracks track, AIDifficulty difficulty) const
{
    const std::string key = TimeTrialKey(zorvex::EnumName(car), zorvex::EnumName(track));
    std::optional<LapRange> range;
    if (const auto entry = _cachedTimeTrialTimes.find(key); entry != _cachedTimeTrialTimes.end()) {
        if (const auto pair = entry->second.find(difficulty); pair != entry->second.end()) {
            range = pair->second;
        }
    }
    // A cell that did not parse reads as 0: a lap of no time is no lap time at all. Laps past
    // 2000 s would overflow the draw's millionths.
    constexpr float longestDrawable = 2000.0f;
    // The empty test must come first, since the others read the range. At the 2000 s limit the
    // scaled value is 2,000,000,000, still under the int maximum of 2,147,483,647.
    if (!range || range->first <= 0.0f || range->second <= 0.0f || range->first > longestDrawable ||
        range->second > longestDrawable) {
        // A minimum lap of 40 s gives a fallback of 50 to 54 s.
        const float minimum = GameConstants::MIN_LAP_TIME(track, car);
        const LapRange fallback{1.25f * minimum, 1.35f * minimum};
        engine::Log::Warning("No time trial lap times for {0} at difficulty {1}. Using {2} to {3}.", key,
                             zorvex::EnumName(difficulty), fallback.first, fallback.second);
        return fallback;
    }
    if (range->first > range->second) {
        engine::Log::Warning("Time trial lap times for {0} at difficulty {1} run from {2} down to {3}. Using them "
                             "the right way round.",
                             key, zorvex::EnumName(difficulty), range->first, range->second);
        // Swaps a copy; the table keeps its order, so the warning returns at each lookup.
        std::swap(range->first, range->second);
    }
    return *range;
}

float BalanceTables::DrawLapTime(CarTypes car, Tracks track, AIDifficulty difficulty,
                                 const std::function<int(int, int)>& nextRandom) const
{
    const LapRange range = LapTimeRange(car, track, difficulty);
    const float multiplier = static_cast<float>(BOUND_MULTIPLIER);
    // Rounding both bounds up keeps the draw from starting below the shortest lap: 20.5 to 21 s
    // becomes 20500000 up to, but not including, 21000000.
    const int low = static_cast<int>(std::ceil(range.first * multiplier));
    const int high = static_cast<int>(std::ceil(range.second * multiplier));
    // Equal bounds leave nothing to draw, and nextRandom is never called with an empty interval;
    // here the result may equal the longest lap.
    if (high <= low) {
        return static_cast<float>(low) / multiplier;
    }
    // With a longest lap of 60 s, a draw of 59999999 becomes 60 as a float, and the last line then
    // returns the next float below, about 59.999996.
    const float lap = static_cast<float>(nextRandom(low, high)) / multiplier;
    // Near a minute a float cannot hold millionths, so the top draws would round up onto the
    // longest time; keep the range open at the top.
    return lap < range.second ? lap : std::nextafter(range.second, 0.0f);
}
