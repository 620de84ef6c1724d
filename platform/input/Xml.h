#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace input {

// The little XML the controller-input layer keeps its maps and behaviours in: elements with
// attributes and child elements (text content is not used).
struct XmlElement {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::vector<XmlElement> children;

    std::optional<std::string> Attribute(const std::string& key) const;
    std::string ToString() const;
};

// Parses a whole document; none when it is not well-formed XML.
std::optional<XmlElement> ParseXml(std::string_view text);

} // namespace input
