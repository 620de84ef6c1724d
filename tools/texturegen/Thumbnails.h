#pragma once

// The skin thumbnails of the garage and the skin preview: a small side view of the class's car
// painted from a skin texture's part cells, so that each thumbnail shows its skin's colours and
// body pattern (a preset's number disc and stripes, a custom scheme's marks).

#include "foundation/GameConstants.h"
#include "platform/render/Image.h"

namespace texturegen {

inline constexpr int kThumbnailWidth = 64;
inline constexpr int kThumbnailHeight = 40;

// A preset or alternate livery as it is.
render::Image PresetThumbnail(const render::Image& skin, GameConstants::CarTypes carType);
// A custom scheme's grey pattern in the default colours of a custom skin.
render::Image CustomThumbnail(const render::Image& pattern, GameConstants::CarTypes carType);

} // namespace texturegen
