#pragma once

// The one look of every screen: colours, the state tints of the widgets, the focus outline and
// the text sizes. The builders take their colours and sizes from here.

#include "platform/math/Color.h"
#include "platform/ui/Selectable.h"

namespace ui {

struct Theme {
    engine::Color backdrop{0.11f, 0.1f, 0.09f, 1.0f};
    engine::Color panel{0.08f, 0.09f, 0.11f, 0.94f};
    engine::Color dim{0.0f, 0.0f, 0.0f, 0.6f};
    engine::Color button{0.19f, 0.21f, 0.26f, 0.97f};
    engine::Color field{0.05f, 0.06f, 0.08f, 1.0f};
    engine::Color track{0.28f, 0.3f, 0.34f, 1.0f};
    engine::Color accent{0.96f, 0.62f, 0.13f, 1.0f};
    engine::Color text{0.95f, 0.95f, 0.93f, 1.0f};
    engine::Color mutedText{0.62f, 0.64f, 0.68f, 1.0f};
    engine::Color placeholder{0.5f, 0.52f, 0.56f, 1.0f};
    // The outline of the selected widget (keyboard and controller focus).
    engine::Color focus{0.98f, 0.78f, 0.25f, 1.0f};
    float focusWidth = 3.0f;
    ColorBlock states;

    float titleSize = 40.0f;
    float headingSize = 28.0f;
    float bodySize = 20.0f;
    float smallSize = 16.0f;
};

const Theme& CurrentTheme();

} // namespace ui
