/*
 * Start gathers the scene's reflection probes and switches them to custom pictures, then passes
 * the time of day to ApplyTimeOfDay, which swaps objects, sky, textures and tyre effects. For
 * sunset and night that method goes on to ReplaceBakedLight, which loads a counterpart for each
 * current lightmap and probe picture by its name. The probe list filled in Start is shared state:
 * ReplaceBakedLight would find no probes to change if it ran before it.
 */
#include "racescene/TrackPostProcessor.h"

#include "foundation/EnumReflection.h"
#include "platform/render/Lightmaps.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Resources.h"
#include "platform/vehiclephysics/VehicleTireEffects.h"

#include <fmt/format.h>

void TrackPostProcessor::Start()
{
    _allReflectionProbes = engine::FindObjectsOfType<render::ReflectionProbe>();
    for (render::ReflectionProbe* probe : _allReflectionProbes) {
        probe->mode = render::ReflectionProbe::Mode::Custom;
        // The probe starts on its own baked picture, so the day look needs no further step, while
        // ReplaceBakedLight has only this field to overwrite.
        probe->customBakedTexture = probe->bakedTexture;
    }
    ApplyTimeOfDay(TimeOfDay);
    // Comes after the swap, when the textures and lightmaps just replaced are no longer held by
    // the objects changed above.
    render::Resources::UnloadUnusedAssets();
    engine::Destroy(gameObject());
}

void TrackPostProcessor::ApplyTimeOfDay(GameConstants::DayNight time)
{
    // Objects of all entries go off before those of the chosen one go on, so an object listed for
    // both day and sunset still ends up on.
    const DayNightData* chosen = nullptr;
    for (const DayNightData& entry : Data) {
        for (const auto& object : entry.ObjectsToEnable) {
            if (object) object->SetActive(false);
        }
        // With two entries for the same time, the later one wins.
        if (entry.DayNight == time) chosen = &entry;
    }
    if (chosen) {
        for (const auto& object : chosen->ObjectsToEnable) {
            if (object) object->SetActive(true);
        }
        for (render::RenderSettings* settings : engine::FindObjectsOfType<render::RenderSettings>()) settings->skybox = chosen->Skybox;
    } else {
        engine::Log::Warning("The track has no look for the time of day {0}", zorvex::EnumName(time));
    }
    for (const MaterialChangeData& entry : MaterialData) {
        if (!entry.Material) continue;
        // The last branch takes every value other than Day and SunSet, here and in the two choices
        // below.
        entry.Material->SetMainTexture(time == GameConstants::DayNight::Day      ? entry.Textures.DayTexture
                                       : time == GameConstants::DayNight::SunSet ? entry.Textures.SunsetTexture
                                                                                 : entry.Textures.NightTexture);
    }
    if (TireMarksRenderer) {
        TireMarksRenderer->material = time == GameConstants::DayNight::Day      ? DaySkidMaterial
                                      : time == GameConstants::DayNight::SunSet ? SunsetSkidMaterial
                                                                                : NightSkidMaterial;
    }
    if (TireParticleEmitter) {
        TireParticleEmitter->color = time == GameConstants::DayNight::Day      ? DayVFXColor
                                     : time == GameConstants::DayNight::SunSet ? SunsetVFXColor
                                                                               : NightVFXColor;
    }
    if (time == GameConstants::DayNight::Day) return; // the scene's own lighting is the day's
    ReplaceBakedLight(time);
}

void TrackPostProcessor::ReplaceBakedLight(GameConstants::DayNight time)
{
    // With the default patterns, a scene named Oval at SunSet gives the folder OvalSunSet, and its
    // picture Light0 the path Lightmaps/OvalSunSet/Light0.
    const std::string folder = fmt::format(fmt::runtime(LightmapFolder), engine::SceneManager::activeSceneName(), zorvex::EnumName(time));
    const auto load = [&](const std::shared_ptr<const render::Texture>& current) -> std::shared_ptr<const render::Texture> {
        // An empty slot stays empty, so the new lightmap list keeps the old one's length and
        // order.
        if (!current) return nullptr;
        return render::Resources::LoadTexture(fmt::format(fmt::runtime(LightmapPath), folder, current->name()));
    };
    std::vector<render::LightmapData> lightmaps;
    for (const render::LightmapData& current : render::LightmapSettings::lightmaps()) {
        lightmaps.push_back({load(current.lightmapColor), load(current.lightmapDir)});
    }
    std::vector<std::shared_ptr<const render::Texture>> probes;
    for (render::ReflectionProbe* probe : _allReflectionProbes) probes.push_back(load(probe->bakedTexture));
    render::LightmapSettings::SetLightmaps(std::move(lightmaps));
    // The list built above follows the order of _allReflectionProbes, so index i pairs a probe
    // with its own picture.
    for (std::size_t i = 0; i < _allReflectionProbes.size(); ++i) _allReflectionProbes[i]->customBakedTexture = probes[i];
}
