#pragma once

// Feeds the event system from the input layer every frame: the mouse and the fingers as
// pointers (press, move, drag, release, hover, the wheel), the arrow keys, the controller's
// pad and left stick as directions (repeating while held), Return and the controller's A as
// submit, Escape and the controller's B as cancel, and typed characters with the editing keys
// to the focused text field, or to the on-screen keyboard while it is open.

#include "platform/engine/Engine.h"
#include "platform/ui/PointerEvents.h"

#include <map>

namespace ui {

class InputModule : public engine::Behaviour {
public:
    // A held direction moves again after the delay, then this many times a second.
    float repeatDelay = 0.45f;
    float actionsPerSecond = 8.0f;

    void Update() override;

private:
    // Whether a held input acts this frame: at its press, then by the repeat rule.
    bool Repeats(int input, bool held, float now);
    void Pointers();
    bool EditText();
    void Navigation();

    std::map<int, float> heldSince_;
    std::map<int, float> lastAction_;
};

} // namespace ui
