#pragma once

// Controller maps of the controller-input layer: which controller element drives which input
// action, per controller type, map category and layout, with the layer's own XML text form.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace input {

enum class ControllerType : std::int32_t { Keyboard = 0, Mouse = 1, Joystick = 2, Custom = 3 };
enum class ControllerElementType : std::int32_t { Axis = 0, Button = 1 };
enum class AxisRange : std::int32_t { Full = 0, Positive = 1, Negative = 2 };
enum class Pole : std::int32_t { Positive = 0, Negative = 1 };

struct ControllerIdentifier {
    ControllerType controllerType = ControllerType::Keyboard;
    int controllerId = 0;

    bool operator==(const ControllerIdentifier&) const = default;
};

// One binding of a controller element to an input action.
struct ActionElementMap {
    ControllerType controllerType = ControllerType::Keyboard;
    ControllerElementType elementType = ControllerElementType::Button;
    int elementIdentifierId = 0;
    AxisRange axisRange = AxisRange::Full;
    int keyCode = 0;            // keyboard key, 0 for other controllers
    int modifierKeyFlags = 0;   // keyboard modifier keys held with the key
    int actionId = 0;
    Pole axisContribution = Pole::Positive;
    bool invert = false;

    bool operator==(const ActionElementMap&) const = default;
};

class ControllerMap {
public:
    ControllerMap() = default;
    ControllerMap(ControllerType controllerType, int categoryId, int layoutId)
        : controllerType_(controllerType), categoryId_(categoryId), layoutId_(layoutId)
    {
    }

    ControllerType GetControllerType() const { return controllerType_; }
    int CategoryId() const { return categoryId_; }
    int LayoutId() const { return layoutId_; }
    bool enabled = true;

    const std::vector<ActionElementMap>& AllMaps() const { return bindings_; }
    // True when the element of `binding` (with its key, modifiers and axis half) is already bound.
    bool DoesElementAssignmentConflict(const ActionElementMap& binding) const;
    void CreateElementMap(const ActionElementMap& binding);

    std::string ToXmlString() const;
    // A map of the given controller type from its XML text; none when the text is not a map of
    // that type.
    static std::optional<ControllerMap> CreateFromXml(ControllerType controllerType, std::string_view xml);

    bool operator==(const ControllerMap&) const = default;

private:
    ControllerType controllerType_ = ControllerType::Keyboard;
    int categoryId_ = 0;
    int layoutId_ = 0;
    std::vector<ActionElementMap> bindings_;
};

// Tuning of how a player's inputs respond, with an XML text form of its own.
struct InputBehavior {
    int id = 0;
    std::string name;
    float joystickAxisSensitivity = 1.0f;
    float digitalAxisSensitivity = 1.0f;
    float digitalAxisGravity = 1.0f;

    std::string ToXmlString() const;
    // Takes the tuning values of the text (the id and name stay); false when it is not readable.
    bool ImportXmlString(std::string_view xml);

    bool operator==(const InputBehavior&) const = default;
};

} // namespace input
