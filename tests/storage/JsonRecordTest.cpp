/*
 * Checks how plain structs become JSON text and come back. A struct takes part through a static
 * Fields template that hands each member and its name to a visitor, so one list serves writing and
 * reading; an enumeration takes part by specialising EnumNames. Reading starts from the defaults
 * of the record, replaces what the text supplies and returns a report that says whether the text
 * was parsed and how many values could not be used. Most tests write or read a record and compare
 * it as a whole.
 */
#include "platform/storage/JsonRecord.h"
#include "tests/storage/TestSupport.h"

#include <bit>
#include <cstring>
#include <random>

namespace {

enum class Colour { Red = 0, DarkGreen = 1, Blue = 2 };

} // namespace

template <>
struct storage::EnumNames<Colour> {
    // A value outside the enumeration has no name. The writer then puts its number in a text, as
    // the round trip below shows with 42.
    static std::optional<std::string_view> Name(Colour value)
    {
        switch (value) {
        case Colour::Red: return "Red";
        case Colour::DarkGreen: return "DarkGreen";
        case Colour::Blue: return "Blue";
        }
        return std::nullopt;
    }
    static std::optional<Colour> Parse(std::string_view name)
    {
        // A new enumerator must be added to this list as well as to the switch above, or its name
        // could be written but not read.
        for (Colour c : {Colour::Red, Colour::DarkGreen, Colour::Blue}) {
            std::string_view n = *Name(c);
            // The sizes are compared first because this form of std::equal reads as many
            // characters from name as n has, and would run past the end of a shorter one.
            if (n.size() == name.size() &&
                std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); })) {
                return c;
            }
        }
        return std::nullopt;
    }
};

namespace {

struct Inner {
    int Count = 3;
    Colour Tint = Colour::DarkGreen;

    // Self is deduced, so the same list can take a const record to write and a changeable one to
    // fill.
    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v("Count", self.Count);
        v("Tint", self.Tint);
    }
    bool operator==(const Inner&) const = default;
};

struct Outer {
    // Two entries by default, so a test can tell a list that was replaced from one that was added
    // to.
    std::vector<Inner> Items{Inner{}, Inner{7, Colour::Blue}};
    bool Flag = true;
    float Volume = 100;
    float Fraction = 0.05f;
    float Negative = -0.5f;
    std::int32_t Number = -12;
    std::string Text = "quote \" and \\ and\nline";
    std::optional<std::string> Missing;
    Inner Nested;
    std::vector<Colour> Tints;

    bool HasItems() const { return !Items.empty(); }

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        // A computed value: it is written, here as the first key, but a value for it in the text
        // changes nothing when read.
        v.Property("HasItems", self.HasItems());
        v("Items", self.Items);
        v("Flag", self.Flag);
        v("Volume", self.Volume);
        v("Fraction", self.Fraction);
        v("Negative", self.Negative);
        v("Number", self.Number);
        v("Text", self.Text);
        v("Missing", self.Missing);
        v("Nested", self.Nested);
        v("Tints", self.Tints);
    }
    bool operator==(const Outer&) const = default;
};

using storage::JsonReader;
using storage::JsonWriter;

TEST(JsonRecord, WritesFieldsInDeclaredOrderWithoutWhiteSpace)
{
    // The defaults show the less obvious forms: a whole float has no decimal point, 0.05f is
    // written as 0.05, an optional without a value is null and an empty list stays as [].
    EXPECT_EQ(JsonWriter::Write(Outer{}),
              R"({"HasItems":true,"Items":[{"Count":3,"Tint":"DarkGreen"},{"Count":7,"Tint":"Blue"}],)"
              R"("Flag":true,"Volume":100,"Fraction":0.05,"Negative":-0.5,"Number":-12,)"
              R"("Text":"quote \" and \\ and\nline","Missing":null,"Nested":{"Count":3,"Tint":"DarkGreen"},"Tints":[]})");
}

TEST(JsonRecord, RoundTripChangesNothing)
{
    Outer changed;
    // 42 is no Colour. It goes out as the text "42" and must come back as the same number.
    changed.Items = {Inner{-1, static_cast<Colour>(42)}};
    changed.Flag = false;
    changed.Volume = 59.123f;
    changed.Missing = "now here";
    changed.Tints = {Colour::Blue, Colour::Red};

    Outer read;
    storage::ReadReport report = JsonReader::Read(JsonWriter::Write(changed), read);

    EXPECT_TRUE(report.Clean());
    EXPECT_EQ(read, changed);
    EXPECT_NE(JsonWriter::Write(changed).find(R"("Tint":"42")"), std::string::npos);
}

TEST(JsonRecord, FloatsRoundTripExactly)
{
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        // The generator gives 32 bits, as many as a float has, so the patterns reach tiny, huge
        // and negative values alike. The fixed seed repeats them on each run. Infinities and NaN
        // are skipped, as JSON has no number for them.
        float value = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        if (!std::isfinite(value)) {
            continue;
        }
        Outer record;
        record.Volume = value;
        Outer read;
        ASSERT_TRUE(JsonReader::Read(JsonWriter::Write(record), read).Clean());
        // Compares the bits, because -0.0 == 0.0 would hide a lost sign.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(read.Volume), std::bit_cast<std::uint32_t>(value))
            << storage::FormatFloat(value);
    }
}

TEST(JsonRecord, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored)
{
    Outer read;
    // Count changes while Tint beside it keeps its default, so a nested record is filled in and
    // not replaced. HasItems is false here although the list has entries, and that neither counts
    // as a fallback nor changes the record.
    storage::ReadReport report = JsonReader::Read(R"({"Nested":{"Count":9},"Unknown":[1,2],"HasItems":false})", read);

    Outer expected;
    expected.Nested.Count = 9;
    EXPECT_TRUE(report.Clean());
    EXPECT_EQ(read, expected);
}

TEST(JsonRecord, AListInTheTextReplacesTheDefaultList)
{
    Outer read;
    ASSERT_TRUE(JsonReader::Read(R"({"Items":[{"Count":1}]})", read).Clean());
    ASSERT_EQ(read.Items.size(), 1u);
    // The new entry starts from Inner's own defaults, which is where its DarkGreen comes from.
    EXPECT_EQ(read.Items[0], (Inner{1, Colour::DarkGreen}));
}

TEST(JsonRecord, EnumerationNamesIgnoreCaseAndNumbersInTextsAreValues)
{
    Outer read;
    // The text "2" stands for the value 2, Blue, and the bare number 1 for DarkGreen.
    ASSERT_TRUE(JsonReader::Read(R"({"Nested":{"Tint":"blue"},"Tints":["darkgreen","2",1]})", read).Clean());
    EXPECT_EQ(read.Nested.Tint, Colour::Blue);
    EXPECT_EQ(read.Tints, (std::vector<Colour>{Colour::DarkGreen, Colour::Blue, Colour::DarkGreen}));
}

// Each unusable value keeps its default, is counted and logged by its path, never by its value.
TEST(JsonRecord, UnusableValuesKeepTheirDefaultsWithALogLine)
{
    struct Case {
        const char* json;
        const char* path;
    };
    // The out-of-range rows lie beyond their field: 3000000000 is above the int32 limit of
    // 2147483647, and 1e300 is above the largest float, about 3.4e38. Some bad values contain
    // "secret" so that the log can be searched for it.
    const Case cases[] = {
        {R"({"Flag":"yes-secret"})", "Flag"},
        {R"({"Flag":1})", "Flag"},
        {R"({"Number":"12"})", "Number"},
        {R"({"Number":3000000000})", "Number"},
        {R"({"Number":-3000000000})", "Number"},
        {R"({"Number":123456789012345678901234567890})", "Number"},
        {R"({"Volume":1e300})", "Volume"},
        {R"({"Volume":"loud"})", "Volume"},
        {R"({"Text":null})", "Text"},
        {R"({"Text":5})", "Text"},
        {R"({"Missing":{}})", "Missing"},
        {R"({"Nested":{"Tint":"Purple-secret"}})", "Nested.Tint"},
        {R"({"Nested":{"Tint":"99999999999"}})", "Nested.Tint"},
        {R"({"Nested":[]})", "Nested"},
        {R"({"Nested":null})", "Nested"},
        {R"({"Items":{}})", "Items"},
        {R"({"Items":[{"Count":1},5]})", "Items[1]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        storagetest::LogCapture log;
        Outer read;
        storage::ReadReport report = JsonReader::Read(c.json, read);
        EXPECT_TRUE(report.parsed);
        // One fallback and one log line per row: a list or null in place of a nested record counts
        // once, not once for each of its fields.
        EXPECT_EQ(report.fallbacks, 1);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].text.find(c.path), std::string::npos) << log.lines[0].text;
        EXPECT_EQ(log.All().find("secret"), std::string::npos);
    }
    Outer read;
    JsonReader::Read(R"({"Items":[{"Count":1},5]})", read);
    // The 5 is not dropped: a default Inner takes its place, so later entries would keep their
    // positions.
    EXPECT_EQ(read.Items, (std::vector<Inner>{Inner{1, Colour::DarkGreen}, Inner{}}));
}

TEST(JsonRecord, NumbersConvertToTheFieldType)
{
    Outer read;
    // The last number is 2^64 - 1, beyond any signed 64-bit integer. A float cannot hold it
    // exactly, so the expected value is rounded in the same way.
    ASSERT_TRUE(JsonReader::Read(R"({"Number":2.5,"Volume":7,"Fraction":18446744073709551615})", read).Clean());
    EXPECT_EQ(read.Number, 2); // half to even
    EXPECT_EQ(read.Volume, 7.0f);
    EXPECT_EQ(read.Fraction, 18446744073709551615.0f);
}

TEST(JsonRecord, TextThatIsNotAJsonObjectIsReportedWithoutItsContent)
{
    // Valid JSON such as [1,2] or null is refused too, since a record needs an object. In each
    // case the record keeps its defaults.
    for (const char* text : {"", "{\"Text\":\"secret", "[1,2]", "null", "{} trailing", "\xff\xfe{"}) {
        SCOPED_TRACE(text);
        Outer read;
        storage::ReadReport report = JsonReader::Read(text, read);
        EXPECT_FALSE(report.parsed);
        EXPECT_FALSE(report.error.empty());
        EXPECT_EQ(report.error.find("secret"), std::string::npos);
        EXPECT_EQ(read, Outer{});
    }
}

struct Scores {
    nlohmann::ordered_map<std::string, std::int32_t> Points;

    template <class Self, class V>
    static void Fields(Self& self, V& v)
    {
        v("Points", self.Points);
    }
};

TEST(JsonRecord, OrderedMapsKeepTheirEntryOrderBothWays)
{
    Scores scores;
    // Neither sorted by name nor by ascending points, so a map that sorts its keys would fail the
    // comparison.
    scores.Points.emplace("(Player)", 20);
    scores.Points.emplace("Zed Last", 18);
    scores.Points.emplace("Amy First", 0);
    const std::string text = JsonWriter::Write(scores);
    // The raw string needs the delimiter j because the text contains )" after "(Player", which
    // would end a plain one.
    EXPECT_EQ(text, R"j({"Points":{"(Player)":20,"Zed Last":18,"Amy First":0}})j");

    Scores read;
    ASSERT_TRUE(JsonReader::Read(text, read).Clean());
    EXPECT_EQ(read.Points, scores.Points);

    storagetest::LogCapture log;
    Scores partly;
    // The unusable value is counted and logged by its key, but its entry stays in the map, and B
    // remains ahead of A.
    storage::ReadReport report = JsonReader::Read(R"({"Points":{"B":1,"A":"x"}})", partly);
    EXPECT_EQ(report.fallbacks, 1);
    EXPECT_TRUE(log.Contains("Points[A]"));
    ASSERT_EQ(partly.Points.size(), 2u);
    EXPECT_EQ(partly.Points.begin()->first, "B");
}

TEST(JsonRecord, InvalidUtf8InATextStillWritesValidJson)
{
    Outer record;
    // \xC3 opens a two-byte character, but a space follows, so the text is not valid UTF-8. The
    // lone byte is replaced by U+FFFD, whose bytes are EF BF BD, and the rest of the text
    // survives.
    record.Text = "bad \xC3 byte";
    Outer read;
    EXPECT_TRUE(JsonReader::Read(JsonWriter::Write(record), read).Clean());
    EXPECT_EQ(read.Text, "bad \xEF\xBF\xBD byte");
}

} // namespace
