#pragma once

// The showroom's scene: its cars on their podiums, a camera per class filming into its picture,
// the garage's turntable and camera with their look-at points, the end-of-career podium and the
// lights, all under one object kept across scene loads.

#include "foundation/GameConstants.h"

class CarRenderTexture;

namespace showroom {

// The object layer of each class's car and podium (8 up), and of the garage's turntable; each
// class camera sees only its own.
int CarLayer(GameConstants::CarTypes carType);
inline constexpr int kTurntableLayer = 13;

// Creates the showroom as a root object of the scene being built.
CarRenderTexture& BuildShowroom();

} // namespace showroom
