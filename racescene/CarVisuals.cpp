/*
 * Dresses a car by building up to two skin materials, preset and custom, and putting one of them
 * on the listed renderers. The renderers share that material object, so later changes to colours,
 * mud or shader show on the whole car without assigning it again. The outline look swaps the
 * shader on the same materials and is undone by RestoreShaders. Apart from the skins,
 * AnimateCarBody is meant to be called every frame and tilts the body with the throttle, using
 * limits that UpdateLimits picks for the current camera.
 */
#include "racescene/CarVisuals.h"

#include "foundation/DriverRoster.h"
#include "foundation/PlayerPreferencesManager.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Resources.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "racescene/visuals/CarLookResources.h"
#include "racescene/visuals/CarModel.h"
#include "racescene/visuals/CarNumberText.h"

#include <fmt/format.h>

#include <algorithm>

namespace {

// The skins are flat areas in small cells: sampled without blending neighbours.
std::shared_ptr<render::Texture> LoadPicture(const std::string& path)
{
    std::shared_ptr<render::Texture> texture = render::Resources::LoadTexture(path);
    if (texture) texture->filter = render::FilterMode::Point;
    return texture;
}

} // namespace

std::shared_ptr<const render::Texture> PresetSkinTexture(GameConstants::Driver driver, GameConstants::CarTypes carType, int alternate)
{
    auto load = [](const std::string& path) -> std::optional<std::shared_ptr<const render::Texture>> {
        // A picture that fails to load is passed on as nullopt rather than as a found null, and
        // the caller's value_or turns a failed search back into null.
        if (auto texture = LoadPicture(path)) return texture;
        return std::nullopt;
    };
    return GameConstants::GetPresetDriverResource(driver, carType, alternate, load).value_or(nullptr);
}

void CarVisuals::OnEnable() { UpdateLimits(); }

// Builds a skin material from a copy of the first renderer material found, so the shader change
// does not touch the one in use. Once a skin is on the renderers, that skin is the template for
// the other kind. With no renderer material at all it starts from an empty one.
std::shared_ptr<render::Material> CarVisuals::MakeSkinMaterial(std::string_view shader, std::string_view suffix) const
{
    std::shared_ptr<render::Material> material;
    for (const auto& renderer : CarMeshRenderersToChange) {
        if (renderer && renderer->material) {
            material = std::make_shared<render::Material>(*renderer->material);
            break;
        }
    }
    if (!material) material = std::make_shared<render::Material>();
    material->SetShader(shader);
    material->SetName(fmt::format("{0}_{1}", gameObject().name, suffix));
    // The skin's own texture carries the colours; the mud blotches come from a noise picture.
    material->SetMainColor(engine::Color::white);
    // Without the noise picture the material keeps whatever the template had for this property.
    if (auto noise = render::Resources::LoadTexture("Mud/Noise")) material->SetTexture("_MudNoise", noise);
    return material;
}

// Gives the renderers the same shared material and hides the unpainted look. Nothing in this class
// shows those objects again. Null entries in either list are skipped.
void CarVisuals::PutOnRenderers(const std::shared_ptr<render::Material>& material)
{
    for (const auto& renderer : CarMeshRenderersToChange) {
        if (renderer) renderer->material = material;
    }
    for (const auto& object : UnskinnedLookObjects) {
        if (object) object->SetActive(false);
    }
}

void CarVisuals::ShowNumbers(bool shown)
{
    for (const auto* number : {&LHSNumber, &RHSNumber}) {
        if (*number) (*number)->gameObject().SetActive(shown);
    }
}

void CarVisuals::SetPresetSkin(std::shared_ptr<const render::Texture> texture)
{
    // RestoreShaders reads this flag to decide whether the numbers come back, so each skin setter
    // must keep it current.
    _hasCustomSkin = false;
    if (!_presetSkinMaterial) _presetSkinMaterial = MakeSkinMaterial(CarLookResources::Current().KVDDirtShader, "Preset");
    PutOnRenderers(_presetSkinMaterial);
    // Setting the texture after the renderers have the material still works, since they hold the
    // same object. A later call with another picture only replaces this texture.
    _presetSkinMaterial->SetMainTexture(std::move(texture));
    ShowNumbers(false);
}

// Fills in the custom material from the saved skin: numbers, part colours, mask, then pattern. The
// material is created first because SetCustomMask does nothing without it. Calling again updates
// the same material, so a changed colour needs no new one.
void CarVisuals::SetCustomSkin(GameConstants::CarTypes carType, const PlayerPreferences::CarData::SkinData& skin)
{
    _hasCustomSkin = true;
    const CarLookResources resources = CarLookResources::Current();
    if (!_customSkinMaterial) _customSkinMaterial = MakeSkinMaterial(resources.KVDDirtWithCustomSkinShader, "Custom");
    for (const auto* number : {&LHSNumber, &RHSNumber}) {
        if (!*number) continue;
        CarNumberText& text = **number;
        text.text = skin.CarNumberStr;
        // Index 1 picks the first font; every other value, including an unknown one, falls to the
        // second.
        text.font = skin.CarNumberFontIndex == 1 ? resources.TMP_FontAsset1 : resources.TMP_FontAsset2;
        text.faceColor = SkinColour(skin.NumberColor);
        text.fontMaterial().SetColor("_OutlineColor", SkinColour(skin.NumberOutlineColor));
        text.Refresh();
    }
    // Each mask colour channel carries up to three parts, so eight parts fit in one mask picture.
    // The entries point into skin and are used only within this call.
    const std::pair<const char*, const std::string*> parts[] = {
        {"_RedMask1", &skin.HoodColor},   {"_RedMask2", &skin.RoofColor},         {"_RedMask3", &skin.BodyColor},
        {"_GreenMask1", &skin.NoseColor}, {"_GreenMask2", &skin.WheelCoverColor}, {"_GreenMask3", &skin.DeckColor},
        {"_BlueMask1", &skin.WingColor},  {"_BlueMask2", &skin.SkirtColor},
    };
    for (const auto& [property, colour] : parts) _customSkinMaterial->SetColor(property, SkinColour(*colour));
    SetCustomMask(carType);
    auto lookup = [](const std::string& path) -> std::optional<std::shared_ptr<const render::Texture>> {
        if (auto texture = LoadPicture(path)) return texture;
        return std::nullopt;
    };
    _customSkinMaterial->SetMainTexture(GameConstants::GetCustomSkinResource(skin.CustomSkinName, carType, lookup).value_or(nullptr));
    PutOnRenderers(_customSkinMaterial);
    ShowNumbers(true);
}

// Late models share one mask and modifieds another. An unsupported class is logged and leaves the
// current mask in place.
void CarVisuals::SetCustomMask(GameConstants::CarTypes carType)
{
    const CarLookResources resources = CarLookResources::Current();
    std::string mask;
    switch (carType) {
    case GameConstants::CarTypes::SuperLateModel:
    case GameConstants::CarTypes::CrateLateModel: mask = resources.CustomSkinMaskLateModel; break;
    case GameConstants::CarTypes::AMod:
    case GameConstants::CarTypes::BMod: mask = resources.CustomSkinMaskModified; break;
    case GameConstants::CarTypes::StreetStock: mask = resources.CustomSkinMaskStreetStock; break;
    default: engine::Log::Error("No support for {0}", static_cast<int>(carType)); return;
    }
    if (_customSkinMaterial) _customSkinMaterial->SetTexture("_CustomSkinMask", LoadPicture(mask));
}

void CarVisuals::SetDirtOnCar(engine::Vector3 dirtValues)
{
    // Both materials get the values, so the mud stays the same when the car changes between its
    // two skins.
    for (const auto* material : {&_presetSkinMaterial, &_customSkinMaterial}) {
        if (!*material) continue;
        (*material)->SetFloat("_redValue", dirtValues.x);
        (*material)->SetFloat("_greenValue", dirtValues.y);
        (*material)->SetFloat("_blueValue", dirtValues.z);
    }
}

void CarVisuals::SetOutlineShader()
{
    // The flag makes repeated calls cheap and ensures that a restore runs only after a switch.
    if (_isOnOutlineShader) return;
    _isOnOutlineShader = true;
    if (InteriorParentGo) InteriorParentGo->SetActive(false);
    ShowNumbers(false);
    const std::string outline = CarLookResources::Current().OutlineShader;
    for (const auto* material : {&_presetSkinMaterial, &_customSkinMaterial}) {
        // Only the shader and the outline width are set here; the materials stay on the renderers,
        // so restoring needs no new skin.
        if (!*material) continue;
        (*material)->SetShader(outline);
        (*material)->SetFloat("_Outline", 0.002f);
    }
}

void CarVisuals::RestoreShaders()
{
    if (!_isOnOutlineShader) return;
    _isOnOutlineShader = false;
    if (InteriorParentGo) InteriorParentGo->SetActive(true);
    // A preset skin keeps its number texts hidden; only a custom skin gets them back.
    ShowNumbers(_hasCustomSkin);
    const CarLookResources resources = CarLookResources::Current();
    // These must be the same shaders that SetPresetSkin and SetCustomSkin build their materials
    // with.
    if (_presetSkinMaterial) _presetSkinMaterial->SetShader(resources.KVDDirtShader);
    if (_customSkinMaterial) _customSkinMaterial->SetShader(resources.KVDDirtWithCustomSkinShader);
}

// Copies the limits for the chosen camera into the working fields, so it must be called again
// after the camera setting or a public limit changes. Without a preferences manager the default
// preferences decide.
void CarVisuals::UpdateLimits()
{
    GameConstants::CarCameraTypes camera = PlayerPreferences{}.Cars.CameraLocation;
    if (PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance()) camera = preferences->Prefs.Cars.CameraLocation;
    const bool interior = camera == GameConstants::CarCameraTypes::Interior2;
    _maxRotation = interior ? MaxRotationInterior : MaxRotation;
    _maxTimeToAnimateRotation = interior ? MaxTimeToAnimateRotationInterior : MaxTimeToAnimateRotation;
    _maxTimeToRestoreRotation = interior ? MaxTimeToRestoreRotationInterior : MaxTimeToRestoreRotation;
}

void CarVisuals::AnimateCarBody()
{
    if (!BodyRotationParent) return;
    engine::Transform& body = *BodyRotationParent;
    const float dt = engine::Time::deltaTime();
    const float throttle = VehicleControllerRef ? VehicleControllerRef->throttleInput : 0.0f;
    if (throttle > 0.05f) {
        _elapsedTimeRestoringRotation = 0.0f;
        _elapsedTimeAnimatingRotation += dt;
        // The share is capped by both pedal and time: throttle 0.5 after 0.3 s of 0.75 gives 0.4,
        // and later stays at 0.5. The floor of 1e-4 avoids dividing by zero.
        const float fraction = std::min(throttle, _elapsedTimeAnimatingRotation / std::max(_maxTimeToAnimateRotation, 1e-4f));
        // The blend starts from the current rotation, so each frame covers a share of what remains
        // and even a part throttle approaches the full tilt.
        body.SetLocalRotation(engine::Quaternion::Lerp(body.localRotation(), engine::Quaternion::Euler(_maxRotation), fraction));
    } else if (_elapsedTimeRestoringRotation < _maxTimeToRestoreRotation) {
        _elapsedTimeAnimatingRotation = 0.0f;
        _elapsedTimeRestoringRotation += dt;
        const float fraction = std::min(1.0f, _elapsedTimeRestoringRotation / std::max(_maxTimeToRestoreRotation, 1e-4f));
        // The last step reaches a share of 1 and lands exactly on the identity; after that the
        // branch stops running until the throttle has been pressed again.
        body.SetLocalRotation(engine::Quaternion::Lerp(body.localRotation(), engine::Quaternion::identity, fraction));
    }
}
