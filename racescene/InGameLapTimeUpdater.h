#pragma once

// Copies the in-race screen's lap time onto a text inside the car (the dashboard's display).

#include "platform/engine/Engine.h"

class CarNumberText;
class InGameScreenUI;

class InGameLapTimeUpdater : public engine::Behaviour {
public:
    engine::Ref<CarNumberText> CurrentLapTimeText;
    void Start() override;
    void LateUpdate() override;

private:
    // Only the player's own dashboard is ever looked at; the others stay blank.
    engine::Ref<InGameScreenUI> _screen;
};
