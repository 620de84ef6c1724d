#pragma once

// Drives the widget tree the way a player would, for tests and the --script runner, by the
// path of a widget ("Canvas/HomeUI/PlayButton"). Actions that reach a widget are refused, with
// a message saying why, when it is missing, hidden, not of the right kind, disabled or covered
// by another widget at its centre; each returns an empty string when it happened.

#include "platform/engine/GameObject.h"
#include "platform/ui/PointerEvents.h"

#include <optional>
#include <string>
#include <string_view>

namespace ui::TestDriver {

// A press and release at the widget's centre.
std::string Click(std::string_view path);
// A press at the widget's centre that stays down until Release (a held button).
std::string Press(std::string_view path);
// Lets go of a Press at the widget's centre (wherever it is now).
void Release(std::string_view path);
// Slides the pointer that a Press holds down onto the widget's centre, in steps, entering what
// lies on the way as a finger would; refused when no press holds the pointer.
std::string SlideTo(std::string_view path);
// Lets go of a Press where the pointer is now; refused when no press holds it.
std::string ReleaseHere();
// Selects the widget, as a controller's focus would.
std::string Select(std::string_view path);
// Focuses a text field and types into it at the caret, character by character.
std::string Type(std::string_view path, std::string_view text);
// Focuses the text field and deletes its text from the end, one character at a time.
std::string Clear(std::string_view path);
// Drags the pointer from the widget's centre by a distance in canvas units, in steps.
std::string Drag(std::string_view path, engine::Vector2 by);
// Drags a slider's handle to the place of the value (a press on the track, then a drag).
std::string SetSlider(std::string_view path, float value);
// A direction, submit and cancel (back) through the event system.
std::string Navigate(MoveDirection direction);
void Submit();
void Cancel();

// The text of the Text on the object (or the first one below it); none when missing.
std::optional<std::string> ReadText(std::string_view path);
// The object exists and is active in the hierarchy with a visible alpha.
bool IsShown(std::string_view path);
// The path of the selected object; empty when nothing is selected.
std::string SelectedPath();
// The widget is a selectable that takes input now; none when there is no such widget.
std::optional<bool> IsInteractable(std::string_view path);
// The value of the slider, or the text of the field, at the path.
std::optional<float> SliderValue(std::string_view path);

} // namespace ui::TestDriver
