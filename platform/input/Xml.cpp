/*
 * Turns a tree of elements into compact XML text and builds such a tree back from text with Expat.
 * Writing walks the tree recursively and escapes attribute values. Parsing feeds the whole text in
 * one call; the two handlers share a ParseState, whose stack of open elements tells where the next
 * child belongs. A failed parse returns none, so a partly built tree never reaches the caller.
 */
#include "platform/input/Xml.h"

#include <expat.h>

#include <limits>
#include <memory>

namespace input {

namespace {

// The apostrophe stays as it is because Write encloses values in double quotes.
std::string Escape(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

void Write(const XmlElement& element, std::string& out)
{
    out += '<';
    out += element.name;
    for (const auto& [key, value] : element.attributes) {
        out += ' ' + key + "=\"" + Escape(value) + '"';
    }
    if (element.children.empty()) {
        out += " />";
        return;
    }
    out += '>';
    for (const XmlElement& child : element.children) {
        Write(child, out);
    }
    out += "</" + element.name + '>';
}

// Far deeper than any map or behaviour; the tree of a deeper text would overflow the stack when
// it is written or freed, so such a text is refused.
constexpr std::size_t kDeepestElement = 64;

// open holds the path from the root to the innermost open element. Its pointers stay valid because
// a vector of children grows only while none of its elements is open.
struct ParseState {
    XML_Parser parser = nullptr;
    std::optional<XmlElement> root;
    std::vector<XmlElement*> open;
};

void OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto& state = *static_cast<ParseState*>(data);
    // With 64 elements open, this one would be the 65th level; stopping makes XML_Parse report an
    // error.
    if (state.open.size() >= kDeepestElement) {
        XML_StopParser(state.parser, XML_FALSE);
        return;
    }
    XmlElement element;
    element.name = name;
    for (int i = 0; attributes[i] != nullptr; i += 2) {
        element.attributes[attributes[i]] = attributes[i + 1];
    }
    if (state.open.empty()) {
        state.root = std::move(element);
        state.open.push_back(&*state.root);
    } else {
        auto& children = state.open.back()->children;
        children.push_back(std::move(element));
        state.open.push_back(&children.back());
    }
}

void OnEnd(void* data, const XML_Char*)
{
    static_cast<ParseState*>(data)->open.pop_back();
}

} // namespace

std::optional<std::string> XmlElement::Attribute(const std::string& key) const
{
    auto found = attributes.find(key);
    if (found == attributes.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::string XmlElement::ToString() const
{
    std::string out;
    Write(*this, out);
    return out;
}

std::optional<XmlElement> ParseXml(std::string_view text)
{
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"), XML_ParserFree);
    // XML_Parse takes its length as an int, so a longer text is refused before the cast.
    if (!parser || text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return std::nullopt;
    }
    ParseState state;
    state.parser = parser.get();
    XML_SetUserData(parser.get(), &state);
    XML_SetElementHandler(parser.get(), OnStart, OnEnd);
    if (XML_Parse(parser.get(), text.data(), static_cast<int>(text.size()), XML_TRUE) != XML_STATUS_OK) {
        return std::nullopt;
    }
    return state.root;
}

} // namespace input
