/*
 * Turns a string with tags into runs of text placed in a box. ParseRichText cuts the string into
 * spans of one style; LayOutText splits those into words, spaces and line breaks, fills lines from
 * them and then aligns the lines in the box. Widths come from the fonts part, which picks a
 * rasterised font for each style from one shared atlas, loaded the first time a font or the atlas
 * is asked for. LayOut and the preferred sizes of Text run this whole path on each call and keep
 * nothing between calls.
 */
#include "platform/ui/TextLayout.h"

#include "platform/engine/Log.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>

namespace ui {

namespace fonts {

namespace {

// File names are appended directly, so the closing slash is needed.
constexpr const char* FontFolder = "/usr/share/fonts/truetype/dejavu/";

// Loaded is either empty, when the file is missing, or matches sizes index by index. Sizes must
// rise, because Pick takes the first one that is large enough.
struct Face {
    Text::Font font;
    bool bold;
    const char* file;
    std::vector<float> sizes;
    std::vector<ImFont*> loaded;
};

// The atlas owns the fonts; the pointers in the faces and the fallback are valid only as long as
// it lives.
struct FontSet {
    ImFontAtlas atlas;
    std::array<Face, 4> faces{{
        {Text::Font::Sans, false, "DejaVuSans.ttf", {12, 14, 16, 18, 20, 24, 28, 32, 40, 48, 64, 80}, {}},
        {Text::Font::Sans, true, "DejaVuSans-Bold.ttf", {14, 18, 24, 32, 40, 48, 64, 80}, {}},
        {Text::Font::Mono, false, "DejaVuSansMono.ttf", {14, 18, 24, 32, 48}, {}},
        {Text::Font::Mono, true, "DejaVuSansMono-Bold.ttf", {18, 24, 32, 48, 64}, {}},
    }};
    ImFont* fallback = nullptr;
};

// Latin with its first supplement, dashes, quotes, the ellipsis and bullet, the euro sign and
// the four arrows of the controller hints.
const ImWchar GlyphRanges[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0x20AC, 0x20AC, 0x2190, 0x2193, 0};

std::unique_ptr<FontSet> Load()
{
    auto set = std::make_unique<FontSet>();
    set->atlas.TexDesiredWidth = 4096;
    // Glyphs are drawn at whole pixels at the size they were rasterised for: no oversampling.
    ImFontConfig config;
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.PixelSnapH = true;
    bool missing = false;
    for (Face& face : set->faces) {
        const std::string path = std::string(FontFolder) + face.file;
        if (!std::filesystem::exists(path)) {
            missing = true;
            continue;
        }
        for (float size : face.sizes) {
            // ImGui keeps the pointer to the ranges instead of copying them, so the array has to
            // outlive the atlas, as a constant at namespace level does.
            face.loaded.push_back(set->atlas.AddFontFromFileTTF(path.c_str(), size, &config, GlyphRanges));
        }
    }
    if (missing) engine::Log::Warning("DejaVu fonts not found in {0}; using ImGui's own", FontFolder);
    // Added even when every face was found, so Pick has something to return in any case. It has to
    // come before Build, which rasterises what has been added so far.
    set->fallback = set->atlas.AddFontDefault();
    set->atlas.Build();
    return set;
}

// Loads once, at the first call, and stays until the program ends, so fonts handed out by Pick
// remain valid.
FontSet& Set()
{
    static std::unique_ptr<FontSet> set = Load();
    return *set;
}

} // namespace

ImFontAtlas& Atlas() { return Set().atlas; }

// Takes the smallest rasterised size that reaches the wanted one within five percent: regular Sans
// at 20.5 uses the 20, at 22 the 24. A face that was not loaded is passed over; bold then falls
// back to regular, Mono to regular Sans, and that to ImGui's font. Each fallback drops bold or
// leaves Mono, so the recursion ends.
ImFont* Pick(Text::Font font, bool bold, float pixelSize)
{
    FontSet& set = Set();
    for (const Face& face : set.faces) {
        if (face.font != font || face.bold != bold || face.loaded.empty()) continue;
        for (std::size_t i = 0; i < face.sizes.size(); ++i) {
            // A glyph drawn a little larger than it was rasterised stays sharp enough.
            if (face.sizes[i] * 1.05f >= pixelSize) return face.loaded[i];
        }
        // Larger than all the sizes: the biggest is stretched, so 100 uses the 80.
        return face.loaded.back();
    }
    // No bold of this face: the regular one.
    if (bold) return Pick(font, false, pixelSize);
    if (font == Text::Font::Mono) return Pick(Text::Font::Sans, false, pixelSize);
    return set.fallback;
}

float Measure(const TextStyle& style, std::string_view text)
{
    if (text.empty()) return 0.0f;
    const ImFont* font = Pick(style.font, style.bold, style.size);
    // The huge maximum width and the zero wrap width keep ImGui from breaking the text. The end is
    // passed because a string_view need not end in a null character.
    return font->CalcTextSizeA(style.size, 1e9f, 0.0f, text.data(), text.data() + text.size()).x;
}

} // namespace fonts

namespace {

// Accepts a name in lower case, or # with six or eight hex digits, with or without double quotes.
// Anything else gives no colour, and the caller then leaves the tag as plain text.
std::optional<engine::Color> ParseColour(std::string_view value)
{
    static const std::pair<std::string_view, engine::Color> named[] = {
        {"white", engine::Color::white}, {"black", engine::Color::black}, {"red", engine::Color::red},
        {"green", engine::Color::green}, {"blue", engine::Color::blue},   {"yellow", engine::Color::yellow},
        {"cyan", engine::Color::cyan},   {"magenta", engine::Color::magenta}, {"grey", engine::Color::grey},
        {"gray", engine::Color::gray},   {"orange", engine::Color(1.0f, 0.65f, 0.0f)},
    };
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    for (const auto& [name, colour] : named) {
        if (value == name) return colour;
    }
    if (value.empty() || value.front() != '#' || (value.size() != 7 && value.size() != 9)) return std::nullopt;
    // Alpha starts at one for the six-digit form: "#FF8000" fills red 1, green 0.502 and blue 0
    // and leaves the fourth channel alone.
    std::array<float, 4> channels{1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i + 1 < value.size(); i += 2) {
        int byte = 0;
        auto [end, error] = std::from_chars(value.data() + 1 + i, value.data() + 3 + i, byte, 16);
        // from_chars stops quietly at a character that is not a hex digit, so both digits must
        // have been used: in "1G" it ends after the 1, and the colour is refused.
        if (error != std::errc() || end != value.data() + 3 + i) return std::nullopt;
        channels[i / 2] = static_cast<float>(byte) / 255.0f;
    }
    return engine::Color(channels[0], channels[1], channels[2], channels[3]);
}

// A word or a run of spaces, in one style.
struct Token {
    std::string text;
    TextStyle style;
    bool space = false;
    // Set for a newline; the text is then empty, and the style still counts, since its size gives
    // a blank line its height.
    bool lineBreak = false;
};

// Cuts "ab  c" into "ab", two spaces and "c". Only the plain space separates words, so a tab stays
// inside its word. A token never crosses from one span to the next, as it has a single style.
std::vector<Token> Tokenise(const std::vector<TextSpan>& spans)
{
    std::vector<Token> tokens;
    for (const TextSpan& span : spans) {
        std::string_view rest = span.text;
        while (!rest.empty()) {
            if (rest.front() == '\n') {
                tokens.push_back({"", span.style, false, true});
                rest.remove_prefix(1);
                continue;
            }
            // The first character decides the kind, so the scan below takes at least that one and
            // the loop moves on.
            const bool space = rest.front() == ' ';
            std::size_t n = 0;
            while (n < rest.size() && rest[n] != '\n' && (rest[n] == ' ') == space) ++n;
            tokens.push_back({std::string(rest.substr(0, n)), span.style, space, false});
            rest.remove_prefix(n);
        }
    }
    return tokens;
}

// Splits a word that does not fit on a line of its own, where it must.
std::vector<Token> BreakWord(const Token& word, float width)
{
    std::vector<Token> chunks;
    std::string current;
    std::string_view rest = word.text;
    while (!rest.empty()) {
        // A UTF-8 character is taken whole, so a break cannot fall between its bytes.
        std::size_t length = 1;
        while (length < rest.size() && (static_cast<unsigned char>(rest[length]) & 0xC0) == 0x80) ++length;
        const std::string next = current + std::string(rest.substr(0, length));
        // A chunk takes at least one character even if that alone is too wide; without this the
        // loop would never end in a very narrow box. With letters 10 wide and a width of 25,
        // "abcde" gives "ab", "cd" and "e".
        if (!current.empty() && fonts::Measure(word.style, next) > width) {
            chunks.push_back({current, word.style, false, false});
            current.clear();
            // The character has not been removed from the rest, so the next pass tries it again as
            // the start of a new chunk.
            continue;
        }
        current = next;
        rest.remove_prefix(length);
    }
    if (!current.empty()) chunks.push_back({current, word.style, false, false});
    return chunks;
}

} // namespace

// "a<b>b</b>c" gives three spans: plain, bold, plain. Tags nest strictly: a closing tag counts
// only for the innermost open one, and in "<b><i>x</b>" the "</b>" shows as text. Unknown or
// malformed tags show as text too, and a tag left open lasts to the end.
std::vector<TextSpan> ParseRichText(std::string_view text, const TextStyle& base, bool richText)
{
    std::vector<TextSpan> spans;
    if (!richText) {
        spans.push_back({std::string(text), base});
        return spans;
    }
    // The open tags, innermost last; each entry is the style it set and the tag name.
    std::vector<std::pair<std::string, TextStyle>> open;
    // Each entry holds the complete style, begun as a copy of the one around it, so closing a tag
    // only has to drop the last entry.
    const auto style = [&] { return open.empty() ? base : open.back().second; };
    std::string pending;
    const auto flush = [&] {
        // Small capitals: the letters as capitals of the smaller size the tag set.
        if (std::any_of(open.begin(), open.end(), [](const auto& entry) { return entry.first == "smallcaps"; })) {
            // Works byte by byte; in the standard "C" locale only a to z change, and the bytes of
            // longer UTF-8 characters stay as they are.
            for (char& c : pending) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if (!pending.empty()) spans.push_back({std::move(pending), style()});
        // A moved-from string has no defined content, so it is emptied before more text is
        // collected.
        pending.clear();
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const std::size_t close = text.find('>', i);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                bool known = true;
                TextStyle next = style();
                std::string name;
                if (!tag.empty() && tag.front() == '/') {
                    name = std::string(tag.substr(1));
                    if (!open.empty() && open.back().first == name) {
                        // The text collected so far belongs to the style being closed, so it is
                        // stored before the entry goes; opening a tag stores it first for the same
                        // reason.
                        flush();
                        open.pop_back();
                        i = close + 1;
                        continue;
                    }
                    known = false;
                } else if (tag == "b" || tag == "i") {
                    name = std::string(tag);
                    (tag == "b" ? next.bold : next.italic) = true;
                } else if (tag == "smallcaps") {
                    name = std::string(tag);
                    // Scales the size in force at this point, so small capitals inside a size tag
                    // follow that size.
                    next.size = style().size * SMALL_CAPS_SCALE;
                } else if (tag.starts_with("color=")) {
                    // The name is kept without the value, so that a plain "</color>" matches it.
                    name = "color";
                    const std::optional<engine::Color> colour = ParseColour(tag.substr(6));
                    known = colour.has_value();
                    // The tag's alpha is multiplied by that of the whole text, so fading the text
                    // fades its coloured parts too: an alpha of 0.8 in a text at 0.5 gives 0.4.
                    if (colour) next.color = engine::Color(colour->r, colour->g, colour->b, colour->a * base.color.a);
                } else if (tag.starts_with("size=")) {
                    name = "size";
                    float size = 0.0f;
                    const std::string_view value = tag.substr(5);
                    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), size);
                    // The whole value must be a number above zero; "50%" stops at the percent
                    // sign, so that tag stays as text.
                    known = error == std::errc() && end == value.data() + value.size() && size > 0.0f;
                    next.size = size;
                } else {
                    known = false;
                }
                if (known) {
                    flush();
                    open.emplace_back(name, next);
                    i = close + 1;
                    continue;
                }
            }
        }
        // After a refused tag only its "<" is added, and the scan goes on right behind it. In "<3
        // <b>x</b>" the first candidate is "3 <b", which is no tag, yet the real "<b>" is still
        // found.
        pending += text[i];
        ++i;
    }
    flush();
    return spans;
}

// Works in two passes: lines are filled word by word from the left, then each is moved to its
// place in the box once all widths and heights are known. Text larger than the box is not cut off.
LaidOutText LayOutText(const std::vector<TextSpan>& spans, engine::Vector2 box, bool wrap, Text::Alignment alignment,
                       Text::VerticalAlignment verticalAlignment, float lineSpacing)
{
    struct Line {
        std::vector<TextRun> runs;
        float width = 0.0f;
        float height = 0.0f;
    };
    // Starts with one line and never has none, so lines.back() is always valid.
    std::vector<Line> lines(1);
    // Without wrapping, or in a box with no width, the limit is too large to be reached, and only
    // newlines break lines.
    const float maxWidth = wrap && box.x > 0.0f ? box.x : 1e9f;
    const auto place = [&](const Token& token) {
        Line& line = lines.back();
        const float width = fonts::Measure(token.style, token.text);
        // Runs of one style on a line are joined: fewer runs to draw.
        if (!line.runs.empty() && line.runs.back().style.font == token.style.font &&
            line.runs.back().style.bold == token.style.bold && line.runs.back().style.italic == token.style.italic &&
            line.runs.back().style.size == token.style.size && line.runs.back().style.color == token.style.color) {
            line.runs.back().text += token.text;
            // Measured again as one piece instead of adding the widths; the line's width follows
            // from where this run starts.
            line.runs.back().width = fonts::Measure(token.style, line.runs.back().text);
            line.width = line.runs.back().x + line.runs.back().width;
        } else {
            // x is counted from the line's start and y is still zero; the second pass sets both
            // for the box.
            line.runs.push_back({token.text, token.style, line.width, 0.0f, width, static_cast<int>(lines.size()) - 1});
            line.width += width;
        }
        // The tallest token decides the height of the line.
        line.height = std::max(line.height, token.style.size * lineSpacing);
    };
    const auto newLine = [&](float height) {
        Line& line = lines.back();
        // Spaces at the end of a broken line take no room.
        while (!line.runs.empty()) {
            TextRun& last = line.runs.back();
            const std::size_t end = last.text.find_last_not_of(' ');
            if (end == std::string::npos) {
                line.runs.pop_back();
                // A run of nothing but spaces is gone now, and the run before it may end in spaces
                // as well, so the search goes on there.
                continue;
            }
            last.text.resize(end + 1);
            last.width = fonts::Measure(last.style, last.text);
            break;
        }
        line.width = line.runs.empty() ? 0.0f : line.runs.back().x + line.runs.back().width;
        // The height passed in is used only for a line that had nothing placed on it: a blank line
        // at size 20 with spacing 1.2 is 24 high.
        if (line.height == 0.0f) line.height = height * lineSpacing;
        lines.emplace_back();
    };

    for (const Token& token : Tokenise(spans)) {
        if (token.lineBreak) {
            newLine(token.style.size);
            continue;
        }
        Line& line = lines.back();
        // Spaces are placed without a check against the limit, since newLine takes them off again
        // if the line breaks there. The first line keeps its leading spaces.
        if (token.space) {
            if (line.runs.empty() && lines.size() > 1 && wrap) continue; // no spaces at a wrapped line's start
            place(token);
            continue;
        }
        const float width = fonts::Measure(token.style, token.text);
        // With 80 used of 100, a word of 30 starts a new line. On an empty line there is no break,
        // which would only leave a blank line above the word.
        if (line.width + width > maxWidth && !line.runs.empty()) newLine(token.style.size);
        if (width > maxWidth) {
            for (const Token& chunk : BreakWord(token, maxWidth)) {
                // Goes through lines.back() again: newLine adds to the vector, which can move the
                // lines and leave the earlier reference invalid.
                if (!lines.back().runs.empty() && lines.back().width + fonts::Measure(chunk.style, chunk.text) > maxWidth) {
                    newLine(chunk.style.size);
                }
                // The last chunk leaves its line open, so the next word can follow it there.
                place(chunk);
            }
            continue;
        }
        place(token);
    }
    // The last line keeps its trailing spaces out of its width, too.
    {
        Line& line = lines.back();
        while (!line.runs.empty() && line.runs.back().text.find_first_not_of(' ') == std::string::npos) line.runs.pop_back();
        line.width = line.runs.empty() ? 0.0f : line.runs.back().x + line.runs.back().width;
    }
    // A newline at the very end of the text adds no line of its own.
    if (lines.back().runs.empty() && lines.size() > 1) lines.pop_back();
    if (lines.size() == 1 && lines.front().runs.empty()) {
        LaidOutText empty;
        // Empty text still counts as one line, so lineWidths has at least one entry for any input.
        empty.lineWidths.push_back(0.0f);
        return empty;
    }

    LaidOutText out;
    float height = 0.0f;
    float width = 0.0f;
    for (const Line& line : lines) {
        height += line.height;
        width = std::max(width, line.width);
    }
    out.size = {width, height};
    float y = 0.0f;
    // Text 40 high in a box of 100 starts at 30; if it is taller than the box, y is negative and
    // it overflows equally above and below.
    if (verticalAlignment == Text::VerticalAlignment::Middle) y = (box.y - height) / 2.0f;
    if (verticalAlignment == Text::VerticalAlignment::Bottom) y = box.y - height;
    for (const Line& line : lines) {
        float x = 0.0f;
        if (alignment == Text::Alignment::Center) x = (box.x - line.width) / 2.0f;
        if (alignment == Text::Alignment::Right) x = box.x - line.width;
        // Half of a run's extra spacing goes above it. With spacing 1.2, a line of size 40 is 48
        // high: its size 40 run starts 4 down, while a size 20 run starts 24 + 2 = 26 down.
        for (TextRun run : line.runs) {
            run.x += x;
            // Smaller runs sit on the line's bottom, near the baseline of the larger ones.
            run.y = y + (line.height - run.style.size * lineSpacing) + (lineSpacing - 1.0f) * run.style.size / 2.0f;
            out.runs.push_back(std::move(run));
        }
        out.lineWidths.push_back(line.width);
        y += line.height;
    }
    return out;
}

// The colour is a parameter of its own, so a caller can lay out in another colour without changing
// the Text.
std::vector<TextSpan> SpansOf(const Text& text, engine::Color color)
{
    TextStyle base;
    base.font = text.font;
    base.bold = text.bold;
    base.size = text.fontSize;
    base.color = color;
    return ParseRichText(text.text, base, text.richText);
}

// Without a rectangle the box is zero: nothing wraps, and centred text starts at minus half its
// width.
LaidOutText LayOut(const Text& text, engine::Color color)
{
    const RectTransform* rect = text.GetComponent<RectTransform>();
    const engine::Vector2 box = rect ? rect->size() : engine::Vector2::zero;
    return LayOutText(SpansOf(text, color), box, text.wrap, text.alignment, text.verticalAlignment, text.lineSpacing);
}

// The width of the longest line when only newlines break it. Alignment moves the runs but does not
// change the size.
float Text::preferredWidth() const
{
    return LayOutText(SpansOf(*this, color), engine::Vector2::zero, false, alignment, verticalAlignment, lineSpacing).size.x;
}

// Depends on the current width of the rectangle when wrapping, so the width has to be settled
// before this is asked.
float Text::preferredHeight() const
{
    const RectTransform* rect = GetComponent<RectTransform>();
    const engine::Vector2 box{rect ? rect->size().x : 0.0f, 0.0f};
    return LayOutText(SpansOf(*this, color), box, wrap, alignment, Text::VerticalAlignment::Top, lineSpacing).size.y;
}

} // namespace ui
