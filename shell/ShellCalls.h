#pragma once

// The few calls every screen of the shell makes: a sound of the interface, an analytics event,
// the controller focus. Each does nothing when its manager is not there (a test scene).

#include "platform/engine/Engine.h"
#include "shell/SoundNames.h"

#include <string_view>

namespace shell {

void PlaySound(SoundNames sound);
// An analytics event without parameters (AnalyticsManager.SendCustomEvent).
void SendCustomEvent(std::string_view name);
// An analytics event with the one parameter "State".
void SendStateEvent(std::string_view name, std::string_view state);
// ApplicationManager.UpdateSelectedObject: the focus moves there after the delay with a
// controller, and is only remembered without one.
void UpdateSelectedObject(engine::GameObject* target, float delay);
// The object with the keyboard and controller focus; none when nothing is selected.
engine::GameObject* SelectedObject();

} // namespace shell
