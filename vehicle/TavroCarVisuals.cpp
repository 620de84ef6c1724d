/*
 * Shows a car's driving state each frame: steering wheel, brake lights, skid marks, smoke, dust
 * and the pose of the visible tyres. Awake finds the skid-mark object and Start creates the
 * effects and sizes the per-wheel memory, so Update does nothing until Start has found the hub.
 * Each frame reads what the physics left in the hub and wheels; for a wheel on the ground
 * SurfaceEffects runs first and tells PlaceVisibleWheel whether the tyre is skidding. The
 * per-wheel arrays share the index of the hub's wheel list and remember where and when the last
 * effect was emitted.
 */
#include "vehicle/TavroCarVisuals.h"

#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "race/TavroCarControllInput.h"
#include "shell/TavroBackFireFinder.h"
#include "vehicle/TavroSkidmarks.h"
#include "vehicle/TavroWheel.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

constexpr float kRadToDeg = 57.29578f;

std::string Lower(std::string text)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char may hold.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Case-sensitive, so callers lower the text first.
bool Contains(const std::string& text, const char* word)
{
    return text.find(word) != std::string::npos;
}

} // namespace

// ---------------------------------------------------------------- lifecycle

void TavroCarVisuals::Awake()
{
    // The search covers the scene, not just this car, so the object found may belong to something
    // else. Without one the wheels still move, but leave no effects.
    skid = engine::FindObjectOfType<TavroSkidmarks>();
    // One entry each for track, grass and sand, in the order of the records below. A list that was
    // already filled in keeps its length, which the loop respects.
    if (useLegacyParticle.empty()) useLegacyParticle.assign(3, false);
    if (skid) {
        const TavroSkidmarks::TavroPhysicsMaterials* records[] = {&skid->trackPhysicMaterial, &skid->grassPhysicMaterial,
                                                                  &skid->sandPhysicMaterial};
        for (std::size_t k = 0; k < 3 && k < useLegacyParticle.size(); ++k) {
            const auto& emitters = records[k]->newParticlesEmitters;
            // A surface counts as non-legacy only if its first emitter is non-legacy and names an
            // effect. With the package car's surfaces that makes track false, and grass and sand
            // true, as they have no emitter.
            useLegacyParticle[k] = !(!emitters.empty() && !emitters.front().useLegacy && !emitters.front().shuriken.empty());
        }
    }
    // Fills the hub's link only when it is empty, so a link set while the car was built stays.
    if (auto* hub = GetComponent<TavroCarControllInput>(); hub && !hub->carVisuals) hub->carVisuals = this;
}

void TavroCarVisuals::Start()
{
    if (propertyName.empty()) propertyName = "_Intensity";

    // Exhaust points. (Our renderer has no point lights, so the effects come without theirs.)
    std::vector<TavroBackFireFinder*> exhausts = GetComponentsInChildren<TavroBackFireFinder>(true);
    // List 0 holds the backfire effects and list 1 the nitro ones, one per exhaust. List 1 stays
    // empty when the backfire also serves for nitro.
    particleSystem1.assign(2, {});
    // Creates the effect at the exhaust's world pose and then hangs it on the car so that it
    // travels along. An empty path falls back to the standard backfire, and the result is empty if
    // the effect has no particle system.
    const auto place = [this](const std::string& path, const TavroBackFireFinder& point) -> engine::Ref<render::ParticleSystem> {
        engine::GameObject& effect =
            engine::Instantiate(path.empty() ? kBackFireResource : path, point.transform().position(), point.transform().rotation());
        effect.transform().SetParent(&transform());
        return effect.GetComponent<render::ParticleSystem>();
    };
    for (TavroBackFireFinder* point : exhausts) {
        particleSystem1[0].push_back(place(backfireSystem, *point));
        if (!useBackFireForNitro) particleSystem1[1].push_back(place(nitroParticleSystem, *point));
    }

    carController = GetComponent<TavroCarControllInput>();
    // Leaving here keeps carController null, which is what makes Update return early afterwards.
    if (!carController) {
        engine::Log::Error("The car visual effects of {0} need the car's TavroCarControllInput", gameObject().name);
        return;
    }
    const std::size_t n = carController->wheels.size();
    skidMarkOffset.assign(n, 0.0f);
    // -1 means that the wheel has no running skid mark, so the next piece begins a new one.
    lastSkid.assign(n, -1);
    lastSmoke.assign(n, engine::Vector3::zero);
    lastGrass.assign(n, engine::Vector3::zero);
    lastPowder.assign(n, engine::Vector3::zero);
    lastEmitTime.assign(n, 0.0f);
    lastEmitTimeOthers.assign(n, 0.0f);
    lastEmitTimeSmoke.assign(n, 0.0f);
    lastPosition.clear();
    if (skid) {
        for (const auto& record : skid->physicsMaterials) {
            // Indexed by surface record, then emitter, then wheel.
            lastPosition.emplace_back(record.newParticlesEmitters.size(), std::vector<engine::Vector3>(n));
        }
    }
    getBrakeLights();

    if (skid && !skid->trackPhysicMaterial.newParticlesEmitters.empty()) {
        const TavroSkidmarks::TavroNewParticles& first = skid->trackPhysicMaterial.newParticlesEmitters.front();
        if (!first.shurikenTire.empty()) tireSmoke.assign(n, {});
        useTireSmoke = !tireSmoke.empty();
        const float scale = transform().lossyScale().x;
        for (std::size_t i = 0; i < n; ++i) {
            TavroWheel* wheel = carController->wheels[i].get();
            if (!wheel) continue;
            // The offset is later applied along the wheel's right axis, so the sign flip makes a
            // positive value move marks outwards on both sides: 0.1 becomes -0.1 on the left and
            // 0.1 on the right.
            skidMarkOffset[i] = (wheel->isFront ? frontTiresSkidmarkOffset : rearTiresSkidmarkOffset) * scale *
                                (wheel->isLeft ? -1.0f : 1.0f);
            // A skipped wheel keeps an empty slot in tireSmoke, so users of the list test the slot
            // as well as the index.
            if (first.shurikenTire.empty() || first.useLegacy || !wheel->model) continue;
            const float width = (wheel->isFront ? frontTiresSkidmarksWidth : rearTiresSkidmarksWidth) * scale;
            // The smoke is a sibling of the visible tyre, not its child, because a child would
            // spin with it.
            engine::GameObject& smoke = engine::Instantiate(first.shurikenTire, wheel->model->transform().parent());
            // The quarter turn points the effect's forward axis out of the car on either side.
            // That axis then lies along the axle, which is why the scale below puts the tyre width
            // in z and the radius in x and y.
            smoke.transform().SetLocalEulerAngles({0.0f, wheel->isLeft ? -90.0f : 90.0f, 0.0f});
            smoke.transform().SetLocalPosition({wheel->isLeft ? width * 0.5f : -width * 0.5f, 0.0f, 0.0f});
            smoke.transform().SetLocalScale({wheel->radius, wheel->radius, width});
            if (i < tireSmoke.size()) tireSmoke[i] = smoke.GetComponent<render::ParticleSystem>();
        }
    }
    // Taken from the same list that sized the arrays above, so one index fits them all.
    wheels = carController->wheels;
}

// Clears before it fills, so it can run again after the lamps change. A lamp without a renderer
// still adds an empty entry, which keeps both lists in step with brakeLightsTransform.
const std::vector<int>& TavroCarVisuals::getBrakeLights()
{
    brakeLightRenderers.clear();
    brakeLightsIndex.clear();
    for (const engine::Ref<engine::Transform>& light : brakeLightsTransform) {
        render::MeshRenderer* renderer = light ? light->gameObject().GetComponent<render::MeshRenderer>() : nullptr;
        brakeLightRenderers.emplace_back(renderer);
        // One material per renderer here: it is the emissive one, or the first.
        brakeLightsIndex.push_back(0);
    }
    return brakeLightsIndex;
}

void TavroCarVisuals::Update()
{
    // A paused game freezes everything here, including the brake-light fade, which counts frames
    // rather than time.
    if (engine::Time::timeScale() == 0.0f || !carController) return;
    steeringTavroWheelRotation();
    brakeLight(carController->actualBrake);
    if (useSimplePhysics) {
        tireModelVisualsSimplePhysics();
    } else {
        tireModelVisuals();
    }
    BackFireVisual();
}

// ---------------------------------------------------------------- steering wheel and brake lights

void TavroCarVisuals::steeringTavroWheelRotation()
{
    if (!steeringTavroWheel || !carController) return;
    engine::Transform& model = steeringTavroWheel->transform();
    engine::Vector3 euler = model.localEulerAngles();
    const float max = steeringTavroWheelMaxAngle;
    // With a computer driver the model follows the first wheel's steering; otherwise it follows
    // the steering input at a limited rate.
    if (carController->carPilot) {
        const float first = !wheels.empty() && wheels.front() ? wheels.front()->steering : 0.0f;
        // Goes part of the way from the previous steering to the current one. With a physics step
        // of 0.02 s that is 80 %: a change from 0 to 0.5 at a maximum of 100 degrees shows -40
        // first and -50 on the next frame, because lastSteering already holds the target.
        euler.z = engine::Mathf::Lerp(-lastSteering * max, -max * first, engine::Time::fixedDeltaTime() * 40.0f);
        lastSteering = first;
    } else {
        const float input = carController->inputSteer;
        const float d = std::fabs(lastSteering - input) * 0.999f;
        // Limits the change to 0.03 per frame, so a jump from 0 to 1 takes over 30 frames. Near
        // the target the step shrinks to 99.9 % of the gap, which prevents overshoot.
        const float step = std::clamp(d, 0.0f, 0.03f);
        lastSteering += std::clamp(input - lastSteering, -step, step);
        if (lastSteering == input && input == 0.0f) lastSteering = 0.0f;
        lastSteering = std::clamp(lastSteering, -1.0f, 1.0f);
        euler.z = -lastSteering * max;
    }
    model.SetLocalEulerAngles(euler);
}

// Fades the lights by a fixed amount per call. At a rate of 1 they need five braked frames to
// reach 5 and five released ones to go out, so a short release by the anti-lock does not switch a
// fully lit lamp off. A negative input changes nothing.
void TavroCarVisuals::brakeLight(float brakeInput)
{
    if (brakeInput > 0.0f) brakeIntensity += brakeIntensityRate;
    if (brakeInput == 0.0f) brakeIntensity -= brakeIntensityRate;
    brakeIntensity = std::clamp(brakeIntensity, 0.0f, 5.0f);
    const bool on = brakeIntensity > 0.0f;
    for (std::size_t i = 0; i < brakeLightRenderers.size(); ++i) {
        render::MeshRenderer* renderer = brakeLightRenderers[i].get();
        if (!renderer) continue;
        // In this mode the whole renderer is switched and its material left alone, so the lamp
        // should be a separate object over the body.
        if (onOffBrakeLightsRenderers) {
            renderer->SetEnabled(on);
            continue;
        }
        if (!renderer->material) continue;
        if (shaderParameterType == ShaderParameterType::Color) {
            renderer->material->SetColor(propertyName, engine::Color::Lerp(brakeOffColor, brakeOnColor, brakeIntensity));
        } else {
            // The shader gets the raw intensity from 0 to 5, not a fraction.
            renderer->material->SetFloat(propertyName, brakeIntensity);
        }
    }
}

// ---------------------------------------------------------------- tyres

float TavroCarVisuals::Width(const TavroWheel& wheel) const
{
    // The car's x scale turns the set width into world units, matching the smoke effects made in
    // Start.
    return (wheel.isFront ? frontTiresSkidmarksWidth : rearTiresSkidmarksWidth) * transform().lossyScale().x;
}

void TavroCarVisuals::tireModelVisuals()
{
    // Cleared once per frame before the loop, because a single wheel on grass or gravel is enough
    // to raise the flag for the whole car.
    carController->grassSound = false;
    carController->gravelSound = false;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        TavroWheel* wheel = wheels[i].get();
        if (!wheel) continue;
        bool skidding = false;
        if (skid && wheel->compression != 0.0f) {
            bool endFrame = false;
            SurfaceEffects(i, *wheel, endFrame, skidding);
            // The first frame on a track surface that fills the track record stops here.
            if (endFrame) return;
        } else {
            // A wheel in the air ends its mark; otherwise the next piece after landing would be
            // joined to the one before the jump.
            lastSkid[i] = -1;
        }
        PlaceVisibleWheel(i, *wheel, skidding);
    }
}

// Handles one wheel on the ground. Loose ground ends the skid mark and emits grass or sand; track
// goes on to marks and smoke according to slip. endFrame asks the caller to stop for this frame,
// and skidding reports strong slip.
void TavroCarVisuals::SurfaceEffects(std::size_t i, TavroWheel& wheel, bool& endFrame, bool& skidding)
{
    const float now = engine::Time::time();
    const float dt = lastSkid[i] == -1 ? engine::Time::deltaTime() : now - lastEmitTime[i];
    // Shifts the mark along the wheel's travel: 20 m/s over 0.024 s with a multiplier of 1 is 0.48
    // m.
    const engine::Vector3 advance = wheel.wheelVelo * dt * skidmarkOffsetMultiplier;
    // Each suspension kind keeps its own ray hit. Collider, point and normal must come from the
    // same one.
    const engine::Collider* collider = wheel.oldSuspension ? wheel.hit.collider.get() : wheel.hit1.collider.get();
    const engine::Vector3 point = wheel.oldSuspension ? wheel.hit.point : wheel.hit1.point;
    const engine::Vector3 normal = wheel.oldSuspension ? wheel.hit.normal : wheel.hit1.normal;
    if (!collider) return;
    const float width = Width(wheel);
    const engine::PhysicMaterialRef material = collider->sharedMaterial();
    // Friction decides, not the name: a surface at 0.6 is loose ground and one at 1.0 is track.
    // Without a material the default record's flag decides.
    const bool trackLike = material ? material->dynamicFriction >= 1.0f : skid->defaulNoPhysicMaterial.useTrackParticles;
    const engine::Transform& wheelTransform = wheel.transform();
    const engine::Transform* model = wheel.model ? &wheel.model->transform() : &wheelTransform;
    // Draws a new random spot across the tyre on each call, so particles spread over its width:
    // within 0.15 either way for a width of 0.3.
    const auto across = [&] { return model->right() * engine::Random::Range(-width * 0.5f, width * 0.5f); };

    if (!trackLike) {
        OnStopSkiddingEvent.Invoke();
        lastSkid[i] = -1;
        // A wheel that hardly turns throws nothing up. Returning before the flags are raised also
        // keeps the grass and gravel sounds off while the car stands still.
        if (std::fabs(wheel.angularVelocity) <= 0.1f) {
            lastEmitTimeOthers[i] = -1.0f;
            return;
        }
        const engine::Vector3 at = point + wheelTransform.right() * skidMarkOffset[i] + across();
        const auto grassy = [&] {
            carController->grassSound = true;
            // The returned position is stored and handed back on the next call, separately for
            // each wheel; addPowder below works the same way.
            lastGrass[i] = skid->addGrass(at, normal, 1.0f, wheel.wheelVelo, wheel, lastGrass[i], lastEmitTimeOthers[i], true);
        };
        const auto sandy = [&] {
            carController->gravelSound = true;
            lastPowder[i] = skid->addPowder(at, normal, 1.0f, wheel.wheelVelo, wheel, lastPowder[i], lastEmitTimeOthers[i], true);
        };
        switch (wheel.materialIndex) {
        case TavroSkidmarks::kGrass: grassy(); break;
        case TavroSkidmarks::kSand: sandy(); break;
        case TavroSkidmarks::kGrassSand:
            grassy();
            sandy();
            break;
        case TavroSkidmarks::kDefault:
            if (material) {
                // Empty records take the materials they are named after.
                const std::string name = Lower(material->name);
                const bool hasGrass = Contains(name, "grass");
                const bool hasSand = Contains(name, "sand");
                // A name with both words goes to the mixed record if that is empty. Once it is
                // filled, such a name matches neither single record, since each excludes the other
                // word: "GrassSand" never becomes the grass material.
                if (!skid->grassSandPhysicMaterial.physicsMaterials && hasGrass && hasSand) {
                    skid->grassSandPhysicMaterial.physicsMaterials = material;
                } else {
                    if (!skid->grassPhysicMaterial.physicsMaterials && hasGrass && !hasSand) {
                        skid->grassPhysicMaterial.physicsMaterials = material;
                    }
                    if (!skid->sandPhysicMaterial.physicsMaterials && hasSand && !hasGrass) {
                        skid->sandPhysicMaterial.physicsMaterials = material;
                    }
                }
            } else {
                // Reached only without a material and with the track flag off, since that flag
                // would have made the ground count as track.
                if (skid->defaulNoPhysicMaterial.useGrassParticles) grassy();
                if (skid->defaulNoPhysicMaterial.useSandParticles) sandy();
            }
            break;
        default: break; // the track, and list entries (whose emitters emit nothing)
        }
        // Written after the emitters ran, because they are given the time of the previous
        // emission.
        lastEmitTimeOthers[i] = now;
        return;
    }

    // Happens only while the track record is empty. Ground without a material cannot fill it and
    // goes straight on to the marks.
    if (!skid->trackPhysicMaterial.physicsMaterials && material && material->dynamicFriction >= 1.0f) {
        skid->trackPhysicMaterial.physicsMaterials = material;
        endFrame = true;
        return;
    }

    // Slip speed must pass a threshold before anything shows. With a threshold of 0.2, a slip of
    // 10 gives 0.5, while about 2.86 or less gives nothing and ends the mark.
    const float intensity = std::fabs(wheel.slipVelo) * 0.07f - skidEffectsThreshold;
    if (intensity <= 0.0f) {
        lastSkid[i] = -1;
        OnStopSkiddingEvent.Invoke();
        return;
    }
    // Once a mark runs, dt grows from its last piece, so short frames are gathered: 8 ms frames
    // with a 20 ms physics step lay a piece every third frame.
    if (dt > engine::Time::fixedDeltaTime()) {
        // A tyre sliding sideways draws a narrower mark, down to 35 %: a width of 0.3 stays 0.3
        // rolling straight ahead and becomes 0.105 fully sideways.
        const float along = std::clamp(std::fabs(engine::Vector3::Dot(wheel.wheelVelo.normalized(), wheelTransform.forward())), 0.35f, 1.0f);
        // Passing the previous index joins this piece to the running mark, and the returned one
        // continues it.
        lastSkid[i] = skid->AddSkidMark(point + advance + wheelTransform.right() * skidMarkOffset[i], normal,
                                        intensity - skidMarkThreshold, lastSkid[i], width * along);
        lastEmitTime[i] = now;
    }
    // Strong slip means over 80 % of the wheel's maxSlip in either direction. The zero test guards
    // the division.
    if (wheel.maxSlip != 0.0f && std::fabs(wheel.slipRatio / wheel.maxSlip) > 0.8f) {
        skidding = true;
        OnSkiddingEvent.Invoke();
        const engine::Vector3 smokeAt = model->position() - model->up() * wheel.radius + across();
        // The per-wheel smoke is for wheelspin at low speed, so it needs drive torque and a speed
        // of 12 or less. PlaceVisibleWheel stops it above the same 12, so the two limits belong
        // together.
        if (!useLegacyParticle[0] && i < tireSmoke.size() && tireSmoke[i] && !tireSmoke[i]->isEmitting() &&
            wheel.driveTorque > 0.0f && carController->carSpeed <= 12.0f) {
            tireSmoke[i]->Play();
        }
        lastSmoke[i] = skid->addSmoke(smokeAt, normal, intensity, wheel.wheelVelo, wheel.slipVelo, lastSmoke[i],
                                      lastEmitTimeSmoke[i], wheel.radius, true, true);
    } else {
        OnStopSkiddingEvent.Invoke();
    }
    // Runs for weaker slip too, from the contact point. lastEmitTimeSmoke is updated only
    // afterwards, so both addSmoke calls get the same previous time.
    lastSmoke[i] = skid->addSmoke(point + across(), normal, intensity, wheel.wheelVelo, wheel.slipVelo, lastSmoke[i],
                                  lastEmitTimeSmoke[i], wheel.radius, false, true);
    lastEmitTimeSmoke[i] = now;
}

// Poses the tyre, its smoke and the caliper from the wheel's physics values. Without a model
// nothing is moved, the caliper included.
void TavroCarVisuals::PlaceVisibleWheel(std::size_t i, TavroWheel& wheel, bool skidding)
{
    if (!wheel.model) return;
    engine::Transform& model = wheel.model->transform();
    // Mirrored between the sides, so one setting tilts both tyres alike: 2 gives 2 on the left and
    // -2 on the right.
    const float camber = wheel.isLeft ? wheel.CamberAngle : -wheel.CamberAngle;
    if (useTireSmoke && i < tireSmoke.size() && tireSmoke[i]) {
        render::ParticleSystem& smoke = *tireSmoke[i];
        engine::Vector3 position = smoke.transform().localPosition();
        // Only the height is copied, and it is the one from the previous frame, as the model moves
        // further down. The sideways offset from Start is kept.
        position.y = model.localPosition().y;
        smoke.transform().SetLocalPosition(position);
        engine::Vector3 euler = smoke.transform().localEulerAngles();
        euler.z += (wheel.isLeft ? -4.0f : 4.0f) * engine::Mathf::Sign(wheel.angularVelocity);
        smoke.transform().SetLocalEulerAngles(euler);
        if (smoke.isEmitting() && (!skidding || carController->carSpeed > 12.0f)) smoke.Stop();
    }
    // Spin goes around x and steering around y. Wheels with a maximum steering angle of 0 stay
    // straight.
    model.SetLocalEulerAngles({wheel.rotation * kRadToDeg, wheel.maxSteeringAngle * wheel.steering, 0.0f});
    const engine::Vector3 angles = wheel.tireAngles;
    bool followsModel = false;
    switch (wheel.suspensionType) {
    case TavroWheel::SuspensionType::Old: {
        // Full compression puts the tyre at 0 and a hanging wheel one full travel below: at 0.5
        // with 0.2 m of travel the target is -0.1. The blend closes about 56 % of the gap in a 16
        // ms frame.
        const float y = engine::Mathf::Lerp(model.localPosition().y, (wheel.compression - 1.0f) * wheel.suspensionTravel,
                                            engine::Time::deltaTime() * 35.0f);
        model.SetLocalPosition({0.0f, y, 0.0f});
        if (wheel.camberTransform) wheel.camberTransform->SetLocalEulerAngles({angles.x, angles.y, camber + angles.z});
        followsModel = true;
        break;
    }
    case TavroWheel::SuspensionType::Basic: {
        const float y = wheel.basicSuspension.GetWheelPosition(wheel.compression, wheel.suspensionTravel).y;
        // The suspension's height includes the mounting height, which is taken off because the
        // model's position is relative to the wheel object.
        model.SetLocalPosition({0.0f, y - wheel.wheelLocalPosition.y - wheel.suspensionTravel, 0.0f});
        wheel.transform().SetLocalEulerAngles({angles.x, angles.y, camber + angles.z});
        followsModel = true;
        break;
    }
    case TavroWheel::SuspensionType::MacPherson:
    case TavroWheel::SuspensionType::Double_Whishbone: {
        // Sets the rotation afresh each frame before the mount rotation is multiplied in below;
        // without this reset the mount would add up from frame to frame.
        wheel.transform().SetLocalEulerAngles({0.0f, 0.0f, camber});
        const bool strut = wheel.suspensionType == TavroWheel::SuspensionType::MacPherson;
        // The two calls take travel and mounting position in opposite order, so their arguments
        // cannot simply be swapped over.
        const engine::Vector3 p = strut ? wheel.macPhersonSuspension.GetWheelPosition(wheel.compression, wheel.suspensionTravel,
                                                                                      wheel.wheelLocalPosition, wheel.isLeft)
                                        : wheel.wishBoneSuspension.GetWheelPosition(wheel.compression, wheel.wheelLocalPosition,
                                                                                   wheel.suspensionTravel, wheel.isLeft);
        model.SetLocalPosition({p.x - wheel.wheelLocalPosition.x, p.y, p.z - wheel.wheelLocalPosition.z});
        const engine::Quaternion mount = strut ? wheel.macPhersonSuspension.mountrot : wheel.wishBoneSuspension.mountrot;
        wheel.transform().SetLocalRotation(wheel.transform().localRotation() * mount);
        break;
    }
    }
    if (wheel.modelCalliper) {
        engine::Transform& caliper = wheel.modelCalliper->transform();
        // With the two simpler suspensions the caliper moves up and down with the tyre; with the
        // others it stays at the wheel object's origin.
        caliper.SetLocalPosition(followsModel ? model.localPosition() : engine::Vector3::zero);
        // Steering and camber are applied, but the caliper keeps its own x angle instead of the
        // tyre's spin.
        caliper.SetLocalEulerAngles({caliper.localEulerAngles().x, wheel.maxSteeringAngle * wheel.steering, camber});
    }
}
