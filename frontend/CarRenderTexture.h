#pragma once

// The showroom: one menu car per class, each filmed by its own camera into a picture (a render
// texture) that the menu screens show, plus a garage camera with lights that films one car on a
// turntable (garage, skin preview) and a podium for the end-of-career scene. It lives on its own
// object, kept across scene loads, and is shown and hidden by the screen manager with the screens
// that show a car (UIManager::ShowUI). Headless the same objects keep their state: which cars,
// cameras and anchors are active tells what the window would show.
//
// The cars are the race's car model (racescene/visuals/CarModel.h) with its look (CarVisuals),
// which shows the class's stored preset or custom skin as the race does.

#include "foundation/GameConstants.h"
#include "foundation/KVDSingleton.h"
#include "foundation/PlayerPreferences.h"
#include "platform/engine/Engine.h"
#include "shell/screens/MenuScreens.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace render {
class Camera;
class Light;
class Texture;
} // namespace render

class CarVisuals;

class CarRenderTexture : public KVDSingleton<CarRenderTexture, Showroom> {
public:
    static constexpr float CAMERA_FOCUS_DURATION = 1.0f;
    static constexpr float MIN_LIGHT_INTENSITY = 0.0f;
    static constexpr engine::Vector3 LEADERBOARDS_CAR_ROTATION{0.0f, 290.0f, 0.0f};
    static constexpr std::string_view TRACK_RENDER_TEXTURE_LAYER_NAME = "TrackRenderTexture";

    // What the refresh reads of screens and managers that come with later work; unset, each
    // reads as the super late model (and the hood for the part being customised).
    struct Neighbours {
        std::function<GameConstants::CarTypes()> roomCar;          // PhotonManager.CurrentRaceRoom.Car
        std::function<GameConstants::CarTypes()> careerCarType;    // CareerModeManager.GetCurrentCarType
        std::function<GameConstants::CarTypes()> storeSelectedCar; // StoreUI.SelectedCar
        std::function<GameConstants::CarSkinPart()> carPartBeingCustomised; // GarageUI.CarPartBeingCustomised
    };
    Neighbours neighbours;

    // Scene data.
    engine::Ref<engine::GameObject> ParentGo;
    engine::Ref<render::Camera> SuperLateCamera, AModCamera, CrateLateCamera, BModCamera, StreetStockCamera;
    // The five cars' looks.
    engine::Ref<CarVisuals> SuperLateModelCarVisuals, AModCarVisuals, CrateLateCarVisuals, BModCarVisuals, StreetStockCarVisuals;
    engine::Ref<engine::Transform> SuperLateModelAnchor, AModAnchor, CrateLateModelAnchor, BModAnchor, StreetStockAnchor;
    engine::Ref<engine::Transform> PodiumAnchor;
    engine::Ref<engine::Transform> CarModelRotationAnchor;
    engine::Ref<render::Camera> GarageCamera;
    std::uint32_t SuperLateCullingMask = 0, AModCullingMask = 0, CrateLateCullingMask = 0, BModCullingMask = 0,
                  StreetStockCullingMask = 0;
    engine::Ref<engine::Transform> LateDefaultLookAtTarget, ModifiedsDefaultLookAtTarget, StreetStockDefaultLookAtTarget;
    using PartPositions = std::array<engine::Ref<engine::Transform>, 10>; // by GameConstants::CarSkinPart
    PartPositions LateCarPartLookAtTargets, LateCarPartCameraMovePositions;
    PartPositions ModifiedsCarPartLookAtTargets, ModifiedsCarPartCameraMovePositions;
    PartPositions StreetStockCarPartLookAtTargets, StreetStockCarPartCameraMovePositions;
    engine::Ref<render::Light> CarFillLight, CarKeyLight, GaragePointLight;

    void Awake() override;
    void OnDestroy() override;

    void Show(bool state) override;
    void RefreshVisuals();
    // The picture of the class's camera (the super late model's for a value outside the five).
    std::shared_ptr<render::Texture> GetCarRenderTexture(GameConstants::CarTypes carType) const;
    void SetPresetCarTexture(GameConstants::Driver driver, GameConstants::CarTypes carType, int alternateSkinIndex);
    void SetCustomCarTexture(GameConstants::CarTypes carType, const PlayerPreferences::CarData::SkinData& updatedSkinData);
    // The class's car; for a value outside the five a warning and the super late model's.
    CarVisuals* GetCarVisualsForCarType(GameConstants::CarTypes carType) const;
    void FocusOnCarPart(bool resetCamera);
    void ParentCarToPodium();
    void ToggleCarLights(bool toggle);

    // The positions of the class group of the car-class picker's chosen class.
    engine::Transform* DefaultLookAtTarget() const;
    const PartPositions& CarPartLookAtPoints() const;
    const PartPositions& CarPartCameraMovePositions() const;

    float MaxLightIntensity() const { return _maxLightIntensity; }
    engine::Vector3 DefaultGarageCameraPosition() const { return _defaultGarageCameraPosition; }

    // The class's camera and anchor (the super late model's for a value outside the five).
    render::Camera* CameraFor(GameConstants::CarTypes carType) const;
    engine::Transform* AnchorFor(GameConstants::CarTypes carType) const;

    // The scene data of one class: the super late model's for a value outside the five.
    struct ClassParts {
        engine::Ref<render::Camera>& camera;
        engine::Ref<CarVisuals>& car;
        engine::Ref<engine::Transform>& anchor;
        std::uint32_t& cullingMask;
    };
    ClassParts PartsOf(GameConstants::CarTypes carType);
    ClassParts PartsOf(GameConstants::CarTypes carType) const { return const_cast<CarRenderTexture*>(this)->PartsOf(carType); }

private:
    // The garage's positions of one group of classes.
    struct GroupPositions {
        const engine::Ref<engine::Transform>& defaultLookAt;
        const PartPositions& lookAts;
        const PartPositions& moves;
    };
    // Those of the car-class picker's chosen class; for a value outside the five, the error
    // (a text naming the class as {0}) and the late models'.
    GroupPositions PositionsOfChosenClass(std::string_view error) const;
    GameConstants::CarTypes ChosenClass() const;
    void ShowCar(GameConstants::CarTypes carType);
    void GarageCameraOn(GameConstants::CarTypes carType);
    engine::Routine MoveCameraToCarPart(bool resetCamera, GameConstants::CarSkinPart carPartToFocusOn);

    float _maxLightIntensity = 0.0f;
    engine::Vector3 _defaultGarageCameraPosition;
    std::optional<engine::Coroutine> _cameraMoveRoutine;
};
