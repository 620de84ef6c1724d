#pragma once

// The controller's turn of the showroom car: the turntable of the garage or of the skin preview,
// whichever is the current screen (nothing on any other).

namespace showroomturntable {

void TurnCurrentScreensCar(float degrees);

} // namespace showroomturntable
