/*
 * Gives menu images a sprite path with a matching tint, and picks the fallback colour for a time
 * of day.
 */
#include "frontend/MenuPictures.h"

#include "platform/render/Resources.h"

namespace menupictures {

engine::Color TimeOfDay(GameConstants::DayNight time)
{
    switch (time) {
    case GameConstants::DayNight::SunSet: return {0.9f, 0.45f, 0.2f, 1.0f};
    case GameConstants::DayNight::Night: return {0.2f, 0.25f, 0.5f, 1.0f};
    default: return {0.95f, 0.8f, 0.3f, 1.0f};
    }
}

void Show(ui::Image& image, const std::string& sprite, engine::Color fallback)
{
    image.sprite = sprite;
    // Loading serves as the existence test, and the path stays set either way.
    image.color = render::Resources::LoadTexture(sprite) ? engine::Color::white : fallback;
}

} // namespace menupictures
