#pragma once

// The look of one car: a preset skin (one texture) or a custom skin (part colours over the
// class's mask, the number in two 3D texts, a pattern texture), the mud amounts fed to the
// skin shader, the flat outline look for remote cars close to the camera, and the body roll
// when the throttle is pressed. Each skin material is made once and reused.

#include "foundation/GameConstants.h"
#include "foundation/PlayerPreferences.h"
#include "platform/engine/Engine.h"

#include <memory>
#include <vector>

namespace render {
class Material;
class MeshRenderer;
class Texture;
} // namespace render
namespace vehiclephysics {
class VehicleController;
}
class CarNumberText;

// The preset skin picture of a driver's car of a class (an alternate index, or -1 for the
// driver's own), or null when there is none.
std::shared_ptr<const render::Texture> PresetSkinTexture(GameConstants::Driver driver, GameConstants::CarTypes carType,
                                                         int alternate);

class CarVisuals : public engine::Behaviour {
public:
    engine::Ref<CarNumberText> LHSNumber;
    engine::Ref<CarNumberText> RHSNumber;
    engine::Ref<engine::GameObject> InteriorParentGo;
    // Every renderer that takes the skin; the first one's material is the skin materials' template.
    std::vector<engine::Ref<render::MeshRenderer>> CarMeshRenderersToChange;
    engine::Ref<engine::Transform> BodyRotationParent;
    engine::Ref<vehiclephysics::VehicleController> VehicleControllerRef;
    float MaxTimeToAnimateRotation = 0.75f;
    float MaxTimeToRestoreRotation = 1.0f;
    engine::Vector3 MaxRotation{4.0f, 0.0f, -4.0f};
    float MaxTimeToAnimateRotationInterior = 0.75f;
    float MaxTimeToRestoreRotationInterior = 1.0f;
    engine::Vector3 MaxRotationInterior{4.0f, 0.0f, -4.0f};
    // The model's look before any skin (its plain paint and number panels), hidden once a skin
    // is painted.
    std::vector<engine::Ref<engine::GameObject>> UnskinnedLookObjects;

    void SetPresetSkin(std::shared_ptr<const render::Texture> texture);
    void SetCustomSkin(GameConstants::CarTypes carType, const PlayerPreferences::CarData::SkinData& updatedSkinData);
    void SetCustomMask(GameConstants::CarTypes carType);
    // Mud per channel: the left half, the right half, all over.
    void SetDirtOnCar(engine::Vector3 dirtValues);
    void SetOutlineShader();
    void RestoreShaders();
    void UpdateLimits();
    void AnimateCarBody();

    bool HasCustomSkin() const { return _hasCustomSkin; }
    bool IsOnOutlineShader() const { return _isOnOutlineShader; }
    const std::shared_ptr<render::Material>& PresetSkinMaterial() const { return _presetSkinMaterial; }
    const std::shared_ptr<render::Material>& CustomSkinMaterial() const { return _customSkinMaterial; }

    void OnEnable() override;

private:
    std::shared_ptr<render::Material> MakeSkinMaterial(std::string_view shader, std::string_view suffix) const;
    void PutOnRenderers(const std::shared_ptr<render::Material>& material);
    void ShowNumbers(bool shown);

    bool _hasCustomSkin = false;
    engine::Vector3 _maxRotation{4.0f, 0.0f, -4.0f};
    bool _isOnOutlineShader = false;
    std::shared_ptr<render::Material> _presetSkinMaterial;
    std::shared_ptr<render::Material> _customSkinMaterial;
    float _maxTimeToAnimateRotation = 0.75f;
    float _maxTimeToRestoreRotation = 1.0f;
    float _elapsedTimeRestoringRotation = 0.0f;
    float _elapsedTimeAnimatingRotation = 0.0f;
};
