/*
 * Keeps five menu cars and the cameras that film them in step with the current screen.
 * RefreshVisuals is the centre: it first switches the class cameras and cars off and puts each car
 * back under its own anchor, then turns on what the screen needs through ShowCar and
 * GarageCameraOn. PartsOf maps a class to its camera, car, anchor and culling mask, and the other
 * methods reach the scene data through it. FocusOnCarPart runs apart from the refresh, as a
 * coroutine that moves the garage camera and its point light over several frames.
 */
#include "frontend/CarRenderTexture.h"

#include "foundation/EnumHelpers.h"
#include "foundation/EnumReflection.h"
#include "foundation/PlayerPreferencesManager.h"
#include "foundation/PlayerStatisticsManager.h"
#include "foundation/TimingHelpers.h"
#include "frontend/CarSelectionUI.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSettings.h"
#include "racescene/CarVisuals.h"
#include "shell/UIManager.h"

#include <fmt/format.h>

using GameConstants::CarTypes;
using Screen = UIManager::UIScreen;

namespace {

// The refresh walks this list to reset and show cars, so a class left out would keep its camera,
// parent and rotation from the screen before.
constexpr CarTypes kClasses[] = {CarTypes::SuperLateModel, CarTypes::AMod, CarTypes::CrateLateModel, CarTypes::BMod,
                                 CarTypes::StreetStock};

// Without a screen manager the answer is None, which matches no case in RefreshVisuals, so the
// cars stay off.
Screen CurrentScreen()
{
    const UIManager* screens = UIManager::Instance();
    return screens ? screens->CurrentUIScreen() : Screen::None;
}

bool InFirstTimeFlow()
{
    const UIManager* screens = UIManager::Instance();
    return screens && screens->IsInFTUE();
}

} // namespace

void CarRenderTexture::Awake()
{
    KVDSingleton::Awake();
    // The scene's own camera place is saved before any focus move changes it; a reset in
    // MoveCameraToCarPart returns here.
    if (GarageCamera) _defaultGarageCameraPosition = GarageCamera->transform().localPosition();
    if (GaragePointLight) {
        // The authored brightness has to be read before the next line darkens the light. It is the
        // level a focused part is lit to later.
        _maxLightIntensity = GaragePointLight->intensity;
        GaragePointLight->intensity = MIN_LIGHT_INTENSITY;
    }
    engine::DontDestroyOnLoad(gameObject());
    if (ParentGo) ParentGo->SetActive(false);
}

// The move routine works on this object's fields, so it must not outlive it.
void CarRenderTexture::OnDestroy() { KVD::Util::Helpers::TimingHelpers::CleanlyKillCoroutine(_cameraMoveRoutine); }

void CarRenderTexture::Show(bool state)
{
    // A repeated call with the same state does nothing, not even a refresh. When the screen
    // changes while the showroom stays up, RefreshVisuals has to be called itself.
    if (state == isShowing_) return;
    isShowing_ = state;
    if (ParentGo) ParentGo->SetActive(state);
    if (state) RefreshVisuals();
}

// The returned struct holds references to the fields, not copies, so a write through it changes
// the scene data. The default case serves the super late model as well as values outside the five.
CarRenderTexture::ClassParts CarRenderTexture::PartsOf(CarTypes carType)
{
    switch (carType) {
    case CarTypes::AMod: return {AModCamera, AModCarVisuals, AModAnchor, AModCullingMask};
    case CarTypes::CrateLateModel: return {CrateLateCamera, CrateLateCarVisuals, CrateLateModelAnchor, CrateLateCullingMask};
    case CarTypes::BMod: return {BModCamera, BModCarVisuals, BModAnchor, BModCullingMask};
    case CarTypes::StreetStock: return {StreetStockCamera, StreetStockCarVisuals, StreetStockAnchor, StreetStockCullingMask};
    default: return {SuperLateCamera, SuperLateModelCarVisuals, SuperLateModelAnchor, SuperLateCullingMask};
    }
}

render::Camera* CarRenderTexture::CameraFor(CarTypes carType) const { return PartsOf(carType).camera.get(); }

engine::Transform* CarRenderTexture::AnchorFor(CarTypes carType) const { return PartsOf(carType).anchor.get(); }

CarVisuals* CarRenderTexture::GetCarVisualsForCarType(CarTypes carType) const
{
    // PartsOf would fall back to the super late model by itself; the name check is here so that a
    // value without an enumerator also leaves a warning.
    if (!zorvex::EnumName(carType).empty()) return PartsOf(carType).car.get();
    engine::Log::Warning("No car visuals set for {0}. Using SLM for now.", KVD::Util::Helpers::EnumHelpers::Description(carType));
    return SuperLateModelCarVisuals.get();
}

std::shared_ptr<render::Texture> CarRenderTexture::GetCarRenderTexture(CarTypes carType) const
{
    const render::Camera* camera = CameraFor(carType);
    // The showroom made these pictures; the screens' picture widgets show them as they are.
    return camera ? std::const_pointer_cast<render::Texture>(camera->targetTexture) : nullptr;
}

void CarRenderTexture::SetPresetCarTexture(GameConstants::Driver driver, CarTypes carType, int alternateSkinIndex)
{
    if (CarVisuals* car = GetCarVisualsForCarType(carType)) car->SetPresetSkin(PresetSkinTexture(driver, carType, alternateSkinIndex));
}

void CarRenderTexture::SetCustomCarTexture(CarTypes carType, const PlayerPreferences::CarData::SkinData& updatedSkinData)
{
    if (CarVisuals* car = GetCarVisualsForCarType(carType)) car->SetCustomSkin(carType, updatedSkinData);
}

void CarRenderTexture::RefreshVisuals()
{
    // 1. Every camera and car off, every car back under its own anchor.
    for (CarTypes carType : kClasses) {
        if (render::Camera* camera = CameraFor(carType)) camera->SetEnabled(false);
        if (CarVisuals* car = GetCarVisualsForCarType(carType)) {
            car->gameObject().SetActive(false);
            // Undoes the moves to the turntable by ShowCar and to the podium by ParentCarToPodium.
            if (engine::Transform* anchor = AnchorFor(carType)) car->transform().SetParent(anchor, false);
        }
    }
    ToggleCarLights(true);
    const Screen screen = CurrentScreen();
    // The same cars serve each screen, so the angle is written both ways: a car turned to 290
    // degrees for the leaderboards goes back to 0 on race setup.
    const bool turned = screen == Screen::Store || screen == Screen::LeaderboardsScreen;
    for (CarTypes carType : kClasses) {
        if (CarVisuals* car = GetCarVisualsForCarType(carType)) {
            car->transform().SetLocalEulerAngles(turned ? LEADERBOARDS_CAR_ROTATION : engine::Vector3::zero);
        }
    }
    // The first-time flow overrides the choice of car on every screen, but ShowCar still places
    // that car by the current screen.
    if (InFirstTimeFlow()) {
        ShowCar(CarTypes::SuperLateModel);
        return;
    }
    // Calling an empty std::function throws, so an unset neighbour is answered here with the super
    // late model.
    const auto orSuperLate = [](const std::function<CarTypes()>& read) { return read ? read() : CarTypes::SuperLateModel; };
    switch (screen) {
    case Screen::CarSelection:
    case Screen::LeaderboardsScreen:
        // These screens show the classes side by side, each car under its own anchor with its own
        // camera on.
        for (CarTypes carType : kClasses) ShowCar(carType);
        break;
    case Screen::RaceSetup: {
        const PlayerPreferencesManager* prefs = PlayerPreferencesManager::Instance();
        ShowCar(prefs ? prefs->GetPreferredCar() : CarTypes::SuperLateModel);
        if (GarageCamera) GarageCamera->SetEnabled(false);
        break;
    }
    case Screen::MultiPlayerWaitingRoom:
        ShowCar(orSuperLate(neighbours.roomCar));
        if (GarageCamera) GarageCamera->SetEnabled(false);
        break;
    case Screen::EndOfCareerCup:
        ShowCar(orSuperLate(neighbours.careerCarType));
        if (GarageCamera) GarageCamera->SetEnabled(false);
        break;
    case Screen::GarageScreen: {
        const CarTypes chosen = ChosenClass();
        ShowCar(chosen);
        // ShowCar has put the car on the turntable and switched its class camera off, so the
        // garage camera must take over the filming.
        GarageCameraOn(chosen);
        break;
    }
    case Screen::Store: {
        const CarTypes previewed = orSuperLate(neighbours.storeSelectedCar);
        ShowCar(previewed);
        GarageCameraOn(previewed);
        // The other classes' cameras film their own cars for the preview's tabs.
        for (CarTypes carType : kClasses) {
            if (CarVisuals* car = GetCarVisualsForCarType(carType)) car->gameObject().SetActive(true);
            // The previewed class is left out because its car now stands on the turntable. With
            // AMod previewed, the garage camera films it with AModCullingMask while the other four
            // class cameras film their cars.
            if (render::Camera* camera = CameraFor(carType); camera && carType != previewed) camera->SetEnabled(true);
        }
        break;
    }
    case Screen::StatisticsScreen: {
        const PlayerStatisticsManager* statistics = PlayerStatisticsManager::Instance();
        ShowCar(statistics ? statistics->MostUsedCar() : CarTypes::SuperLateModel);
        if (GarageCamera) GarageCamera->SetEnabled(false);
        break;
    }
    default: break;
    }
}

// Expects the reset at the top of RefreshVisuals to have run: it only adds this car and never
// switches another one off. With no car set it returns early and the class camera stays off.
void CarRenderTexture::ShowCar(CarTypes carType)
{
    CarVisuals* car = GetCarVisualsForCarType(carType);
    if (!car) return;
    const Screen screen = CurrentScreen();
    render::Camera* camera = CameraFor(carType);
    if (screen == Screen::GarageScreen || screen == Screen::Store) {
        if (CarModelRotationAnchor) car->transform().SetParent(CarModelRotationAnchor.get(), false);
        if (camera) camera->SetEnabled(false);
    } else {
        if (engine::Transform* anchor = AnchorFor(carType)) car->transform().SetParent(anchor, false);
        if (camera) camera->SetEnabled(true);
    }
    car->gameObject().SetActive(true);
}

void CarRenderTexture::GarageCameraOn(CarTypes carType)
{
    if (!GarageCamera) return;
    GarageCamera->SetEnabled(true);
    // The mask is replaced, not added to, so the layers of the class shown before drop out of the
    // picture.
    GarageCamera->cullingMask = PartsOf(carType).cullingMask;
}

void CarRenderTexture::ToggleCarLights(bool toggle)
{
    if (CarFillLight) CarFillLight->SetEnabled(toggle);
    if (CarKeyLight) CarKeyLight->SetEnabled(toggle);
}

// Call it after RefreshVisuals, which would put the car back under its class anchor. It leaves
// cameras and lights as they are.
void CarRenderTexture::ParentCarToPodium()
{
    const CarTypes carType = neighbours.careerCarType ? neighbours.careerCarType() : CarTypes::SuperLateModel;
    CarVisuals* car = GetCarVisualsForCarType(carType);
    if (!car) return;
    car->gameObject().SetActive(true);
    if (PodiumAnchor) car->transform().SetParent(PodiumAnchor.get(), false);
}

CarTypes CarRenderTexture::ChosenClass() const
{
    const UIManager* screens = UIManager::Instance();
    // The cast gives null both for an unset instance and for a screen of another type; either way
    // the super late model is used.
    const auto* picker = screens ? dynamic_cast<const CarSelectionUI*>(screens->CarSelectionUIInstance.get()) : nullptr;
    return picker ? picker->CarSelected : CarTypes::SuperLateModel;
}

// Five classes share three sets of positions: BMod, for example, gets the modifieds' set, as AMod
// does. The error text is only known at run time, hence fmt::runtime, and its placeholder must fit
// the single argument.
CarRenderTexture::GroupPositions CarRenderTexture::PositionsOfChosenClass(std::string_view error) const
{
    const CarTypes chosen = ChosenClass();
    switch (chosen) {
    case CarTypes::SuperLateModel:
    case CarTypes::CrateLateModel: break;
    case CarTypes::AMod:
    case CarTypes::BMod: return {ModifiedsDefaultLookAtTarget, ModifiedsCarPartLookAtTargets, ModifiedsCarPartCameraMovePositions};
    case CarTypes::StreetStock:
        return {StreetStockDefaultLookAtTarget, StreetStockCarPartLookAtTargets, StreetStockCarPartCameraMovePositions};
    default:
        engine::Log::Write(engine::LogType::Error, fmt::format(fmt::runtime(error), KVD::Util::Helpers::EnumHelpers::Description(chosen)));
        break;
    }
    return {LateDefaultLookAtTarget, LateCarPartLookAtTargets, LateCarPartCameraMovePositions};
}

engine::Transform* CarRenderTexture::DefaultLookAtTarget() const
{
    return PositionsOfChosenClass("Cannot get default look at point for car type - {0}. Using late model's.").defaultLookAt.get();
}

const CarRenderTexture::PartPositions& CarRenderTexture::CarPartLookAtPoints() const
{
    // The struct is a temporary, but its members refer to this object's fields, so the returned
    // reference stays valid after it is gone.
    return PositionsOfChosenClass("Cannot get look at points for car type - {0}. Using late model's.").lookAts;
}

const CarRenderTexture::PartPositions& CarRenderTexture::CarPartCameraMovePositions() const
{
    return PositionsOfChosenClass("Cannot get camera move points for car type - {0}. Using late model's.").moves;
}

void CarRenderTexture::FocusOnCarPart(bool resetCamera)
{
    // Two routines at once would pull the camera to different targets, so the running one is
    // stopped first. The new one starts from wherever the camera has got to.
    KVD::Util::Helpers::TimingHelpers::CleanlyKillCoroutine(_cameraMoveRoutine);
    const GameConstants::CarSkinPart part =
        neighbours.carPartBeingCustomised ? neighbours.carPartBeingCustomised() : GameConstants::CarSkinPart::Hood;
    _cameraMoveRoutine = StartCoroutine(MoveCameraToCarPart(resetCamera, part));
}

engine::Routine CarRenderTexture::MoveCameraToCarPart(bool resetCamera, GameConstants::CarSkinPart carPartToFocusOn)
{
    if (!GarageCamera) co_return;
    const auto index = static_cast<std::size_t>(carPartToFocusOn);
    engine::Vector3 lookAt;
    engine::Vector3 target;
    float intensity = MIN_LIGHT_INTENSITY;
    if (resetCamera) {
        if (const engine::Transform* point = DefaultLookAtTarget()) lookAt = point->position();
        target = _defaultGarageCameraPosition;
    } else {
        const PartPositions& points = CarPartLookAtPoints();
        const PartPositions& moves = CarPartCameraMovePositions();
        // A negative part becomes a huge index in the cast and fails the size test too. A part
        // lacking either point leaves camera and light untouched.
        if (index >= points.size() || !points[index] || !moves[index]) co_return;
        lookAt = points[index]->position();
        // The aim is a world position but the target a local one, written to the camera's local
        // position, so the move points must be placed in the same parent space as the camera.
        target = moves[index]->localPosition();
        intensity = _maxLightIntensity;
    }
    float elapsed = 0.0f;
    while (elapsed < CAMERA_FOCUS_DURATION) {
        if (!GarageCamera) co_return;
        engine::Transform& camera = GarageCamera->transform();
        camera.LookAt(lookAt);
        // Elapsed time serves directly as the fraction because the duration is 1 second. Each step
        // starts from the current position, so the move eases: with frames of 0.1 s the fractions
        // are 0, 0.1, 0.2, 0.3 and the distance left is 1, 0.9, 0.72, 0.504 of the whole. The
        // light follows the same curve.
        camera.SetLocalPosition(engine::Vector3::Lerp(camera.localPosition(), target, elapsed));
        if (GaragePointLight) GaragePointLight->intensity = engine::Mathf::Lerp(GaragePointLight->intensity, intensity, elapsed);
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame();
    }
    _cameraMoveRoutine.reset();
}
