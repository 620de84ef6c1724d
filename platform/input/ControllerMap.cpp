/*
 * Turns controller maps and input behaviours into XML text and back, and tells whether a new
 * binding would clash with one a map already holds. Writing stores enums and numbers as attribute
 * text. Reading goes through ParseXml and the strict number helpers, so a required attribute that
 * is missing or malformed makes the whole read fail instead of giving a half-filled result.
 */
#include "platform/input/ControllerMap.h"

#include "platform/input/Xml.h"

#include <charconv>

namespace input {

namespace {

// Accepts the text only if the whole of it is one decimal integer that fits an int: "12" gives 12,
// while "12x", " 12", "+12" and an overflowing number give none. from_chars stops at the first
// character it can't use, hence the check that it reached the end.
std::optional<int> ToInt(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    int value = 0;
    auto result = std::from_chars(text->data(), text->data() + text->size(), value);
    if (text->empty() || result.ec != std::errc() || result.ptr != text->data() + text->size()) {
        return std::nullopt;
    }
    return value;
}

// Same whole-text rule as ToInt. from_chars ignores the locale, so the decimal separator is a
// point on every machine.
std::optional<float> ToFloat(const std::optional<std::string>& text)
{
    if (!text) {
        return std::nullopt;
    }
    float value = 0;
    auto result = std::from_chars(text->data(), text->data() + text->size(), value);
    if (text->empty() || result.ec != std::errc() || result.ptr != text->data() + text->size()) {
        return std::nullopt;
    }
    return value;
}

std::string FloatText(float value)
{
    char buffer[32];
    // Without a precision, to_chars writes the shortest digits that read back as exactly the same
    // float, so 0.1f becomes 0.1 and survives the trip through ToFloat.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Full covers both halves, so it overlaps everything; Positive and Negative overlap only
// themselves, which lets one stick drive two actions.
bool AxisHalvesOverlap(const ActionElementMap& a, const ActionElementMap& b)
{
    if (a.axisRange == AxisRange::Full || b.axisRange == AxisRange::Full) {
        return true;
    }
    return a.axisRange == b.axisRange;
}

} // namespace

// The action is not compared: the same element bound to another action still counts as a clash.
// Modifiers are, so a key with flags 0 and the same key with flags 1 can coexist.
bool ControllerMap::DoesElementAssignmentConflict(const ActionElementMap& binding) const
{
    for (const ActionElementMap& existing : bindings_) {
        if (existing.elementType != binding.elementType || existing.elementIdentifierId != binding.elementIdentifierId ||
            existing.keyCode != binding.keyCode || existing.modifierKeyFlags != binding.modifierKeyFlags) {
            continue;
        }
        if (binding.elementType == ControllerElementType::Button || AxisHalvesOverlap(existing, binding)) {
            return true;
        }
    }
    return false;
}

// Appends without checking for a clash; a caller that wants unique bindings has to ask
// DoesElementAssignmentConflict first.
void ControllerMap::CreateElementMap(const ActionElementMap& binding)
{
    bindings_.push_back(binding);
}

// The enabled flag is not written, so a map read back starts enabled.
std::string ControllerMap::ToXmlString() const
{
    XmlElement root{"ControllerMap",
                    {{"controllerType", std::to_string(static_cast<int>(controllerType_))},
                     {"categoryId", std::to_string(categoryId_)},
                     {"layoutId", std::to_string(layoutId_)}},
                    {}};
    for (const ActionElementMap& b : bindings_) {
        root.children.push_back({"ActionElementMap",
                                 {{"actionId", std::to_string(b.actionId)},
                                  {"elementType", std::to_string(static_cast<int>(b.elementType))},
                                  {"elementIdentifierId", std::to_string(b.elementIdentifierId)},
                                  {"axisRange", std::to_string(static_cast<int>(b.axisRange))},
                                  {"keyCode", std::to_string(b.keyCode)},
                                  {"modifierKeyFlags", std::to_string(b.modifierKeyFlags)},
                                  {"axisContribution", std::to_string(static_cast<int>(b.axisContribution))},
                                  {"invert", b.invert ? "true" : "false"}},
                                 {}});
    }
    return root.ToString();
}

std::optional<ControllerMap> ControllerMap::CreateFromXml(ControllerType controllerType, std::string_view xml)
{
    std::optional<XmlElement> root = ParseXml(xml);
    if (!root || root->name != "ControllerMap") {
        return std::nullopt;
    }
    auto type = ToInt(root->Attribute("controllerType"));
    auto category = ToInt(root->Attribute("categoryId"));
    auto layout = ToInt(root->Attribute("layoutId"));
    if (!type || *type != static_cast<int>(controllerType) || !category || !layout) {
        return std::nullopt;
    }
    ControllerMap map(controllerType, *category, *layout);
    for (const XmlElement& element : root->children) {
        auto action = ToInt(element.Attribute("actionId"));
        auto elementType = ToInt(element.Attribute("elementType"));
        auto identifier = ToInt(element.Attribute("elementIdentifierId"));
        auto range = ToInt(element.Attribute("axisRange"));
        auto key = ToInt(element.Attribute("keyCode"));
        auto modifiers = ToInt(element.Attribute("modifierKeyFlags"));
        auto contribution = ToInt(element.Attribute("axisContribution"));
        auto invert = element.Attribute("invert");
        if (element.name != "ActionElementMap" || !action || !elementType || *elementType < 0 || *elementType > 1 ||
            !identifier || !range || *range < 0 || *range > 2 || !key || !modifiers || !contribution ||
            *contribution < 0 || *contribution > 1 || !invert) {
            // One bad child rejects the whole map. The range checks come before the casts below,
            // so no enum gets a value outside its enumerators.
            return std::nullopt;
        }
        // The controller type comes from the argument, since the text stores it only on the root.
        // Any invert value other than "true" reads as false.
        map.CreateElementMap({controllerType, static_cast<ControllerElementType>(*elementType), *identifier,
                              static_cast<AxisRange>(*range), *key, *modifiers, *action,
                              static_cast<Pole>(*contribution), *invert == "true"});
    }
    return map;
}

std::string InputBehavior::ToXmlString() const
{
    return XmlElement{"InputBehavior",
                      {{"id", std::to_string(id)},
                       {"name", name},
                       {"joystickAxisSensitivity", FloatText(joystickAxisSensitivity)},
                       {"digitalAxisSensitivity", FloatText(digitalAxisSensitivity)},
                       {"digitalAxisGravity", FloatText(digitalAxisGravity)}},
                      {}}
        .ToString();
}

bool InputBehavior::ImportXmlString(std::string_view xml)
{
    std::optional<XmlElement> root = ParseXml(xml);
    if (!root || root->name != "InputBehavior") {
        return false;
    }
    auto joystick = ToFloat(root->Attribute("joystickAxisSensitivity"));
    auto digital = ToFloat(root->Attribute("digitalAxisSensitivity"));
    auto gravity = ToFloat(root->Attribute("digitalAxisGravity"));
    if (!joystick || !digital || !gravity) {
        return false;
    }
    // Assigned only after all three have parsed, so a failed import leaves the current tuning
    // untouched.
    joystickAxisSensitivity = *joystick;
    digitalAxisSensitivity = *digital;
    digitalAxisGravity = *gravity;
    return true;
}

} // namespace input
