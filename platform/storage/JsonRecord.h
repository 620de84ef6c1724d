#pragma once

// One JSON form for every stored record (preferences, statistics, career cups and their backend
// copies). A record lists its fields once, in declaration order, in a static member template
//
//     template <class Self, class Visitor>
//     static void Fields(Self& self, Visitor& v)
//     {
//         v.Property("HasThings", self.HasThings()); // read-only properties first
//         v("Name", self.Name);
//         v("Things", self.Things);
//     }
//
// which both the writer (Self const) and the reader use. The writer emits the fields in that
// order with no white space; enumerations by member name (a value without a name as its number
// in a string), floats in their shortest round-trip form, a null text as null. The reader starts
// from the record's defaults: a missing key keeps its default, an unknown key is ignored, and a
// value of the wrong type, an unknown enumeration name or a number out of the field's range keeps
// the default and is logged by its key path (never by its value, which may be a secret).

#include "platform/engine/Log.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace storage {

// Names of an enumeration's members, supplied by the layer that owns the enumeration:
//     template <> struct EnumNames<MyEnum> {
//         static std::optional<std::string_view> Name(MyEnum value);
//         static std::optional<MyEnum> Parse(std::string_view name); // ignoring case
//     };
template <class E>
struct EnumNames;

namespace detail {
struct AnyVisitor {
    template <class T>
    void operator()(std::string_view, T&) {}
    template <class T>
    void Property(std::string_view, const T&) {}
};
} // namespace detail

template <class T>
concept StoredRecord = std::is_class_v<T> && requires(T& record, detail::AnyVisitor& visitor) {
    T::Fields(record, visitor);
};

template <class T>
concept StoredEnum = std::is_enum_v<T> && requires(T value, std::string_view name) {
    { EnumNames<T>::Name(value) } -> std::same_as<std::optional<std::string_view>>;
    { EnumNames<T>::Parse(name) } -> std::same_as<std::optional<T>>;
};

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

// Maps from text keep their entries in insertion order and are written as JSON objects in that
// order (a career cup's points per driver).
template <class T>
struct IsOrderedMap : std::false_type {};
template <class T, class... Rest>
struct IsOrderedMap<nlohmann::ordered_map<std::string, T, Rest...>> : std::true_type {};

// Records shared by reference (a stored skin that screens edit in place) are held by shared_ptr.
template <class T>
struct IsShared : std::false_type {};
template <class T>
struct IsShared<std::shared_ptr<T>> : std::true_type {};

// Shortest decimal text that reads back as the same float ("100", "0.05", "-0.5").
std::string FormatFloat(float value);
// A JSON string literal with the standard escapes; invalid UTF-8 becomes U+FFFD.
std::string QuoteJson(std::string_view text);
// How deeply arrays and objects nest in a JSON text (0 for a bare value), counted without
// parsing. The JSON library recurses once per level when it copies or writes a tree, so a file
// nested deeper than any record of ours is refused before it is parsed.
std::size_t JsonNestingDepth(std::string_view text);
inline constexpr std::size_t MAX_JSON_NESTING = 256;

class JsonWriter {
public:
    template <StoredRecord R>
    static std::string Write(const R& record)
    {
        JsonWriter writer;
        writer.Value(record);
        return std::move(writer.out_);
    }

    template <class T>
    void operator()(std::string_view key, const T& value)
    {
        Key(key);
        Value(value);
    }
    template <class T>
    void Property(std::string_view key, const T& value)
    {
        (*this)(key, value);
    }

private:
    void Key(std::string_view key);

    template <class T>
    void Value(const T& value)
    {
        if constexpr (std::is_same_v<T, bool>) {
            out_ += value ? "true" : "false";
        } else if constexpr (std::is_same_v<T, float>) {
            out_ += FormatFloat(value);
        } else if constexpr (std::is_integral_v<T>) {
            out_ += std::to_string(value);
        } else if constexpr (std::is_same_v<T, std::string>) {
            out_ += QuoteJson(value);
        } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
            out_ += value ? QuoteJson(*value) : std::string("null");
        } else if constexpr (StoredEnum<T>) {
            std::optional<std::string_view> name = EnumNames<T>::Name(value);
            out_ += name ? QuoteJson(*name)
                         : QuoteJson(std::to_string(static_cast<std::int64_t>(value)));
        } else if constexpr (IsVector<T>::value) {
            out_ += '[';
            bool first = true;
            for (const auto& element : value) {
                if (!first) {
                    out_ += ',';
                }
                first = false;
                Value(element);
            }
            out_ += ']';
        } else if constexpr (IsOrderedMap<T>::value) {
            out_ += '{';
            firstKey_.push_back(true);
            for (const auto& [key, element] : value) {
                Key(key);
                Value(element);
            }
            firstKey_.pop_back();
            out_ += '}';
        } else if constexpr (IsShared<T>::value) {
            if (value) {
                Value(*value);
            } else {
                out_ += "null";
            }
        } else if constexpr (StoredRecord<T>) {
            out_ += '{';
            firstKey_.push_back(true);
            T::Fields(value, *this);
            firstKey_.pop_back();
            out_ += '}';
        } else {
            static_assert(sizeof(T) == 0, "no JSON form for this field type");
        }
    }

    std::string out_;
    std::vector<bool> firstKey_;
};

struct ReadReport {
    bool parsed = false;   // the text was JSON with an object at its root
    int fallbacks = 0;     // fields that kept their default because their value was unusable
    std::string error;     // why the text did not parse

    // True when every stored value was taken; anything else means the file held data that the
    // defaults are about to replace.
    bool Clean() const { return parsed && fallbacks == 0; }
};

class JsonReader {
public:
    // Reads `text` into `record`, which the caller builds with its defaults.
    template <StoredRecord R>
    static ReadReport Read(std::string_view text, R& record)
    {
        ReadReport report;
        nlohmann::ordered_json root;
        if (!Parse(text, root, report)) {
            return report;
        }
        report.parsed = true;
        JsonReader reader(report);
        reader.Record(root, record);
        return report;
    }

    template <class T>
    void operator()(std::string_view key, T& field)
    {
        auto found = current_->find(std::string(key));
        if (found == current_->end()) {
            return;
        }
        path_.emplace_back(key);
        Value(*found, field);
        path_.pop_back();
    }
    template <class T>
    void Property(std::string_view, const T&)
    {
        // Read-only properties are written for readers of the file, never read back.
    }

private:
    explicit JsonReader(ReadReport& report) : report_(report) {}

    static bool Parse(std::string_view text, nlohmann::ordered_json& root, ReadReport& report);
    void Fallback(std::string_view why);
    std::string Path() const;

    template <class R>
    void Record(const nlohmann::ordered_json& object, R& record)
    {
        const nlohmann::ordered_json* outer = current_;
        current_ = &object;
        R::Fields(record, *this);
        current_ = outer;
    }

    bool Integer(const nlohmann::ordered_json& json, std::int64_t minimum, std::int64_t maximum,
                 std::int64_t& out);
    bool Float(const nlohmann::ordered_json& json, float& out);
    bool EnumNumber(const nlohmann::ordered_json& json, std::int64_t& out);

    template <class T>
    void Value(const nlohmann::ordered_json& json, T& field)
    {
        if constexpr (std::is_same_v<T, bool>) {
            if (!json.is_boolean()) {
                return Fallback("is not true or false");
            }
            field = json.get<bool>();
        } else if constexpr (std::is_same_v<T, float>) {
            if (!Float(json, field)) {
                return Fallback("is not a number in the range of a float");
            }
        } else if constexpr (std::is_integral_v<T>) {
            std::int64_t value = 0;
            if (!Integer(json, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), value)) {
                return Fallback("is not a whole number in the field's range");
            }
            field = static_cast<T>(value);
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (!json.is_string()) {
                return Fallback("is not a text");
            }
            field = json.get<std::string>();
        } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
            if (json.is_null()) {
                field.reset();
            } else if (json.is_string()) {
                field = json.get<std::string>();
            } else {
                return Fallback("is not a text");
            }
        } else if constexpr (StoredEnum<T>) {
            if (json.is_string()) {
                if (auto parsed = EnumNames<T>::Parse(json.get_ref<const std::string&>())) {
                    field = *parsed;
                    return;
                }
            }
            std::int64_t number = 0;
            if (!EnumNumber(json, number)) {
                return Fallback("names no member of its enumeration");
            }
            field = static_cast<T>(number);
        } else if constexpr (IsVector<T>::value) {
            if (!json.is_array()) {
                return Fallback("is not a list");
            }
            T list;
            list.reserve(json.size());
            for (std::size_t i = 0; i < json.size(); ++i) {
                // Appended, not "[" + ...: GCC 12 at -O3 reports a false -Wrestrict on that form.
                path_.push_back(std::string("[").append(std::to_string(i)).append("]"));
                typename T::value_type element{};
                Value(json[i], element);
                list.push_back(std::move(element));
                path_.pop_back();
            }
            field = std::move(list);
        } else if constexpr (IsOrderedMap<T>::value) {
            if (!json.is_object()) {
                return Fallback("is not an object");
            }
            T map;
            for (const auto& [key, item] : json.items()) {
                path_.push_back("[" + key + "]");
                typename T::mapped_type element{};
                Value(item, element);
                map.emplace(key, std::move(element));
                path_.pop_back();
            }
            field = std::move(map);
        } else if constexpr (IsShared<T>::value) {
            // A shared record is never left null: readers dereference it.
            using Element = typename T::element_type;
            if (!json.is_object()) {
                if (!field) {
                    field = std::make_shared<Element>();
                }
                return Fallback("is not an object");
            }
            auto read = std::make_shared<Element>();
            Record(json, *read);
            field = std::move(read);
        } else if constexpr (StoredRecord<T>) {
            if (!json.is_object()) {
                return Fallback("is not an object");
            }
            Record(json, field);
        } else {
            static_assert(sizeof(T) == 0, "no JSON form for this field type");
        }
    }

    ReadReport& report_;
    const nlohmann::ordered_json* current_ = nullptr;
    std::vector<std::string> path_;
};

} // namespace storage
