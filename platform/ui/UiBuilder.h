#pragma once

// Small helpers for the screen builders: named elements with a rectangle, and the common
// widgets on them in the theme's look. Each widget's parts are named children, so that tests
// and scripts reach them by path ("Volume/Handle Slide Area/Handle").

#include "platform/ui/Widgets.h"

#include <string>

namespace ui::Build {

// A child object with a RectTransform stretched over its parent.
engine::GameObject& Element(engine::GameObject& parent, std::string name);
// A root object of the scene being built with a Canvas.
engine::GameObject& CanvasRoot(std::string name, int sortingOrder = 0, engine::Transform* parent = nullptr);
RectTransform& Rect(engine::GameObject& object);
// Places the element by its centre relative to the parent's centre, in canvas units.
RectTransform& Place(engine::GameObject& object, engine::Vector2 centre, engine::Vector2 size);

Image& AddImage(engine::GameObject& object, engine::Color color);
Text& AddText(engine::GameObject& object, std::string text, float fontSize = 18.0f);
// A button: an Image to hit, a Button and a child "Text" with the label.
Button& AddButton(engine::GameObject& parent, std::string name, std::string label, engine::Vector2 centre,
                  engine::Vector2 size);
// A text element of its own.
Text& AddLabel(engine::GameObject& parent, std::string name, std::string text, engine::Vector2 centre,
               engine::Vector2 size, float fontSize = 18.0f);
// A panel: a plain image that takes the pointer (so that what lies behind it cannot be pressed).
Image& AddPanel(engine::GameObject& parent, std::string name, engine::Vector2 centre, engine::Vector2 size);
// A toggle: a box ("Background") with a check mark ("Background/Checkmark") and a "Label".
Toggle& AddToggle(engine::GameObject& parent, std::string name, std::string label, engine::Vector2 centre,
                  engine::Vector2 size);
// A horizontal slider: "Background" track, "Fill Area/Fill", "Handle Slide Area/Handle".
Slider& AddSlider(engine::GameObject& parent, std::string name, engine::Vector2 centre, engine::Vector2 size,
                  float minValue = 0.0f, float maxValue = 1.0f, bool wholeNumbers = false);
// A one-line text entry with a "Text" and a "Placeholder".
InputField& AddInputField(engine::GameObject& parent, std::string name, std::string placeholder,
                          engine::Vector2 centre, engine::Vector2 size);
// A scroll view: "Viewport" (clipping) and "Viewport/Content" with a layout group that grows
// the content along the scrolled axis. Add the rows or cards under the content.
ScrollRect& AddScrollView(engine::GameObject& parent, std::string name, engine::Vector2 centre, engine::Vector2 size,
                          bool horizontal);
// A row of a list, anchored at the list's top left, with a "highlight" image over the whole row
// that starts hidden and lets the pointer through (the row's own widgets take it).
Image& AddListRow(engine::GameObject& parent, std::string name, engine::Vector2 size, engine::Color highlight);
// A picture of a texture (a render texture) in a frame.
RawImage& AddRawImage(engine::GameObject& parent, std::string name, engine::Vector2 centre, engine::Vector2 size);

} // namespace ui::Build
