#pragma once

// Applies the chosen time of day once when the track starts: the objects and sky of that time,
// material textures, the tyre-mark material, the mud colour, and for sunset and night the
// baked lightmaps and reflection-probe pictures of that time; then removes itself.

#include "foundation/GameConstants.h"
#include "platform/engine/Engine.h"
#include "platform/math/Color.h"

#include <memory>
#include <string>
#include <vector>

namespace render {
class Material;
class ReflectionProbe;
class Texture;
} // namespace render
namespace vehiclephysics {
class VehicleTireMarksRenderer;
class VehicleTireParticleEmitter;
} // namespace vehiclephysics

class TrackPostProcessor : public engine::Behaviour {
public:
    struct DayNightData {
        GameConstants::DayNight DayNight = GameConstants::DayNight::Day;
        std::vector<engine::Ref<engine::GameObject>> ObjectsToEnable;
        std::shared_ptr<render::Material> Skybox;
    };
    struct MaterialChangeData {
        struct DayChangeTexture {
            std::shared_ptr<const render::Texture> DayTexture;
            std::shared_ptr<const render::Texture> SunsetTexture;
            std::shared_ptr<const render::Texture> NightTexture;
        };
        std::shared_ptr<render::Material> Material;
        DayChangeTexture Textures;
    };

    std::vector<DayNightData> Data;
    std::vector<MaterialChangeData> MaterialData;
    std::string DaySkidMaterial, SunsetSkidMaterial, NightSkidMaterial;
    engine::Ref<vehiclephysics::VehicleTireMarksRenderer> TireMarksRenderer;
    engine::Color DayVFXColor{166.0f / 255.0f, 124.0f / 255.0f, 92.0f / 255.0f, 0.5f};
    engine::Color SunsetVFXColor{166.0f / 255.0f, 124.0f / 255.0f, 92.0f / 255.0f, 0.5f};
    engine::Color NightVFXColor{166.0f / 255.0f, 124.0f / 255.0f, 92.0f / 255.0f, 0.5f};
    engine::Ref<vehiclephysics::VehicleTireParticleEmitter> TireParticleEmitter;
    // The time of day to apply: the application's, as the track's look step read it.
    GameConstants::DayNight TimeOfDay = GameConstants::DayNight::Day;
    // The baked-light rules: folder "{0}{1}" of the scene name and the time of day, and the path
    // "Lightmaps/{0}/{1}" of the folder and a picture's name.
    std::string LightmapFolder = "{0}{1}";
    std::string LightmapPath = "Lightmaps/{0}/{1}";

    void Start() override;

private:
    void ApplyTimeOfDay(GameConstants::DayNight time);
    void ReplaceBakedLight(GameConstants::DayNight time);
    std::vector<render::ReflectionProbe*> _allReflectionProbes;
};
