#pragma once

#include "platform/engine/Engine.h"

// The keyboard's part in the menus, beside the event system: Escape (the event system's
// cancel that no widget took) goes back, pauses or resumes as the controller's back does, and
// the arrow keys stop moving the selection while the in-race screen shows, where they steer.
class KeyboardMenuInput : public engine::Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    engine::Event<>::ListenerId cancelListener_ = 0;
};
