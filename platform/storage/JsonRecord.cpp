/*
 * Does the type-independent work behind the record templates: formatting floats and strings,
 * placing keys and commas, checking a text before its fields are read, and converting numbers
 * within limits. A read starts in Parse, which either yields an object or fills the report's error
 * and ends the read. After that each conversion answers false for an unusable value, and the
 * calling template turns this into Fallback, so one bad field does not stop the others.
 */
#include "platform/storage/JsonRecord.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace storage {

std::string FormatFloat(float value)
{
    if (!std::isfinite(value)) {
        // JSON has no form for these; a stored field is better off as 0 than as an unreadable file.
        engine::Log::Warning("A stored float was not finite; writing 0.");
        return "0";
    }
    char buffer[32];
    // This overload picks the shortest round-trip form and ignores the locale, so no decimal comma
    // can get in. It writes no terminator, hence the string built up to result.ptr.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string QuoteJson(std::string_view text)
{
    // With the default error handler, dump would throw on invalid UTF-8; replace lets the record
    // still be written.
    return nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::size_t JsonNestingDepth(std::string_view text)
{
    // For {"a":[1,[2]]} depth climbs to 3 and falls back to 0, and deepest keeps the 3.
    std::size_t depth = 0;
    std::size_t deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so that \" does not end the string and expose the
                // brackets after it to the count.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The depth > 0 test keeps a stray closing bracket from wrapping the unsigned counter.
            --depth;
        }
    }
    return deepest;
}

void JsonWriter::Key(std::string_view key)
{
    if (!firstKey_.empty()) {
        // The last flag belongs to the innermost open object and is true until that object has its
        // first key, so a comma goes before the second and later keys only.
        if (!firstKey_.back()) {
            out_ += ',';
        }
        firstKey_.back() = false;
    }
    out_ += QuoteJson(key);
    out_ += ':';
}

bool JsonReader::Parse(std::string_view text, nlohmann::ordered_json& root, ReadReport& report)
{
    // Exactly MAX_JSON_NESTING levels still pass.
    if (JsonNestingDepth(text) > MAX_JSON_NESTING) {
        report.error = "not read: nested more than " + std::to_string(MAX_JSON_NESTING) + " levels deep";
        return false;
    }
    try {
        root = nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        // Only the position: the message itself quotes the text, which may hold a secret.
        report.error = "not valid JSON at byte " + std::to_string(error.byte);
        return false;
    } catch (const nlohmann::json::exception& error) {
        // Reached by errors other than syntax, such as a number too large for a double.
        // parse_error derives from this type, so its handler has to come first.
        report.error = "not valid JSON (error " + std::to_string(error.id) + ")";
        return false;
    }
    // A bare list or number is valid JSON, but fields are looked up by key and need an object.
    if (!root.is_object()) {
        report.error = "the text is not a JSON object";
        return false;
    }
    return true;
}

std::string JsonReader::Path() const
{
    std::string path;
    for (const std::string& part : path_) {
        // An index joins without a dot: the parts Cups, [2], Name become Cups[2].Name.
        if (!path.empty() && !part.starts_with('[')) {
            path += '.';
        }
        path += part;
    }
    return path;
}

void JsonReader::Fallback(std::string_view why)
{
    // The count makes ReadReport::Clean answer false even though the text parsed.
    ++report_.fallbacks;
    engine::Log::Warning("Stored value of {0} {1}; keeping its default.", Path(), why);
}

bool JsonReader::Integer(const nlohmann::ordered_json& json, std::int64_t minimum, std::int64_t maximum,
                         std::int64_t& out)
{
    // Tested first because is_number_integer is true for unsigned values too. Only the upper limit
    // matters here, as the minimum passed in is zero or below.
    if (json.is_number_unsigned()) {
        auto value = json.get<std::uint64_t>();
        // Compared as unsigned, since 18446744073709551615 would turn into -1 if cast first and
        // slip under the maximum.
        if (value > static_cast<std::uint64_t>(maximum)) {
            return false;
        }
        out = static_cast<std::int64_t>(value);
        return true;
    }
    if (json.is_number_integer()) {
        // out may receive a value outside the limits; callers use it only when the result is true.
        out = json.get<std::int64_t>();
        return out >= minimum && out <= maximum;
    }
    if (json.is_number_float()) {
        // A number with a decimal point converts to the field's type, rounding half to even.
        double value = std::nearbyint(json.get<double>());
        if (!std::isfinite(value) || value < static_cast<double>(minimum) ||
            value > static_cast<double>(maximum)) {
            return false;
        }
        out = static_cast<std::int64_t>(value);
        return true;
    }
    return false;
}

bool JsonReader::Float(const nlohmann::ordered_json& json, float& out)
{
    if (!json.is_number()) {
        return false;
    }
    double value = json.get<double>();
    // Checked while still a double, because converting a value beyond the float range is
    // undefined.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) {
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

bool JsonReader::EnumNumber(const nlohmann::ordered_json& json, std::int64_t& out)
{
    constexpr std::int64_t minimum = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t maximum = std::numeric_limits<std::int32_t>::max();
    if (json.is_string()) {
        // A value without a member name is stored as its number in a string.
        const std::string& text = json.get_ref<const std::string&>();
        std::int64_t value = 0;
        auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars stops at the first character it cannot use, so the end pointer is compared as
        // well: "12" is taken, "12a" is not.
        if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
            return false;
        }
        out = value;
        return value >= minimum && value <= maximum;
    }
    return Integer(json, minimum, maximum, out);
}

} // namespace storage
