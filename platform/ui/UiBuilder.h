#pragma once

// Small helpers for the screen builders: named elements with a rectangle, and the common
// widgets on them.

#include "platform/ui/Widgets.h"

#include <string>

namespace ui::Build {

// A child object with a RectTransform stretched over its parent.
engine::GameObject& Element(engine::GameObject& parent, std::string name);
// A root object of the scene being built with a Canvas.
engine::GameObject& CanvasRoot(std::string name, int sortingOrder = 0, engine::Transform* parent = nullptr);
RectTransform& Rect(engine::GameObject& object);
// Places the element by its centre relative to the parent's centre, in pixels.
RectTransform& Place(engine::GameObject& object, engine::Vector2 centre, engine::Vector2 size);

Image& AddImage(engine::GameObject& object, engine::Color color);
Text& AddText(engine::GameObject& object, std::string text, float fontSize = 18.0f);
// A button: an Image to hit, a Button and a child "Text" with the label.
Button& AddButton(engine::GameObject& parent, std::string name, std::string label, engine::Vector2 centre,
                  engine::Vector2 size);
// A text element of its own.
Text& AddLabel(engine::GameObject& parent, std::string name, std::string text, engine::Vector2 centre,
               engine::Vector2 size, float fontSize = 18.0f);

} // namespace ui::Build
