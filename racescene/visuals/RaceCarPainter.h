#pragma once

// Paints the cars of a track scene once they are all on the grid: the player's car with the
// stored skin of its class, every other car with a computer livery and its own number.

#include "platform/engine/Engine.h"

class RaceCarPainter : public engine::Behaviour {
public:
    void Start() override;
};
