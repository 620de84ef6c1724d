#pragma once

// The racing package's per-car visual effects: every frame it turns the steering-wheel model,
// drives the brake lights, places and spins the visible tyres and calipers (by the wheels'
// suspension geometry), runs the tyre smoke, raises the car's grass and gravel sound flags by
// the surface under each wheel, and raises the skidding events. At its first frame it puts a
// backfire effect at each exhaust marker. It fills the surface records that have no material
// yet from the materials the wheels meet.

#include "platform/engine/Engine.h"
#include "platform/math/Color.h"

#include <string>
#include <vector>

namespace render {
class MeshRenderer;
class ParticleSystem;
} // namespace render
class TavroCarControllInput;
class TavroSkidmarks;
class TavroWheel;

class TavroCarVisuals : public engine::Behaviour {
public:
    enum class ShaderParameterType { Float = 0, Color = 1 };
    // The template of a backfire effect when none is set.
    static constexpr const char* kBackFireResource = "Efectos/BackFireParticles";
    static constexpr const char* kBrakeLightShader = "Car/LightsEmmissive";

    engine::Ref<engine::GameObject> steeringTavroWheel;
    float steeringTavroWheelMaxAngle = 0.0f;
    std::vector<engine::Ref<engine::Transform>> brakeLightsTransform;
    float frontTiresSkidmarksWidth = 0.275f;
    float rearTiresSkidmarksWidth = 0.275f;
    float frontTiresSkidmarkOffset = 0.0f;
    float rearTiresSkidmarkOffset = 0.0f;
    // [0] backfire systems, [1] nitro systems.
    std::vector<std::vector<engine::Ref<render::ParticleSystem>>> particleSystem1;
    engine::Ref<TavroCarControllInput> carController;
    std::vector<int> lastSkid;
    std::vector<engine::Vector3> lastSmoke, lastGrass, lastPowder;
    std::vector<float> lastEmitTime, lastEmitTimeSmoke, lastEmitTimeOthers;
    engine::Ref<TavroSkidmarks> skid;
    std::vector<int> brakeLightsIndex;
    std::vector<float> skidMarkOffset = std::vector<float>(4, 0.0f);
    float brakeIntensity = 0.0f;
    float lastSteering = 0.0f;
    float skidSmokeThreshold = 0.15f;
    float skidMarkThreshold = 0.1f;
    float skidmarkOffsetMultiplier = 1.0f;
    float skidEffectsThreshold = 0.5f;
    // Our renderer has no point lights: the backfire and nitro effects come without theirs.
    bool useBackFireLight = true;
    std::string backfireSystem; // particle-system template; empty: kBackFireResource
    float particleMultiplier = 1.0f, lightMultiplier = 1.0f;
    float lightRange = 3.6f;
    engine::Color backFireLightColor{1.0f, 177.0f / 255.0f, 0.0f, 1.0f};
    float brakeIntensityRate = 0.2f;
    engine::Color brakeOffColor = engine::Color::black;
    engine::Color brakeOnColor = engine::Color::white;
    ShaderParameterType shaderParameterType = ShaderParameterType::Float;
    bool useBackFireForNitro = true;
    std::string nitroParticleSystem; // as backfireSystem
    bool useNitroLight = true;
    float nitroParticleMultiplier = 1.0f, nitroLightMultiplier = 1.0f;
    float nitroLightRange = 3.6f;
    engine::Color nitroLightColor{1.0f, 177.0f / 255.0f, 0.0f, 1.0f};
    bool activateNitroEffect = true, activateBackFireEffect = true;
    std::string propertyName = "_Intensity";
    std::vector<std::vector<std::vector<engine::Vector3>>> lastPosition;
    std::vector<bool> useLegacyParticle;
    std::vector<engine::Ref<render::ParticleSystem>> tireSmoke;
    bool useTireSmoke = false;
    std::vector<engine::Ref<TavroWheel>> wheels;
    bool onOffBrakeLightsRenderers = false;
    std::vector<engine::Ref<render::MeshRenderer>> brakeLightRenderers;
    bool useSimplePhysics = false;
    engine::Event<> OnStopSkiddingEvent;
    engine::Event<> OnSkiddingEvent;

    TavroSkidmarks* GetSkidmarks() const { return skid.get(); }
    float GetVisualSteeringMaxAngle() const { return steeringTavroWheelMaxAngle; }
    void SetVisualSteeringMaxAngle(float value) { steeringTavroWheelMaxAngle = value; }

    const std::vector<int>& getBrakeLights();
    void steeringTavroWheelRotation();
    void brakeLight(float brakeInput);
    void tireModelVisuals();
    // Needs a simple-physics car component, which no car of ours carries: does nothing.
    void tireModelVisualsSimplePhysics() {}
    void BackFireVisual() {}

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void SurfaceEffects(std::size_t i, TavroWheel& wheel, bool& endFrame, bool& skidding);
    void PlaceVisibleWheel(std::size_t i, TavroWheel& wheel, bool skidding);
    float Width(const TavroWheel& wheel) const;
};
