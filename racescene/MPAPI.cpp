/*
 * Takes a race car from freshly built to networked in steps that hand over to one another.
 * AddNetworkedCarParts attaches the view, the stream and MPAPI, then Awake either strips them
 * again outside an online race or schedules BeginSetUp. BeginSetUp splits by ownership: the own
 * car just waits, while another player's copy waits for the grid placer and is then configured
 * from its owner's player properties. Both paths end in FinishSetUp, which destroys the MPAPI
 * component but leaves the view and the stream on the car. The pending step is kept in _setUp so
 * that OnDestroy can cancel it.
 */
#include "racescene/MPAPI.h"

#include "foundation/DriverRoster.h"
#include "foundation/EnumReflection.h"
#include "foundation/MonobehaviourHelpers.h"
#include "foundation/SkinNetworkForm.h"
#include "foundation/SwitchUserManager.h"
#include "platform/audio/AudioSourceComponent.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "race/TavroCarControllInput.h"
#include "race/TavroCarControllInputRavel.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroNavigateTWaypoints.h"
#include "race/TavroPlaceCars.h"
#include "racescene/CarSmoothing.h"
#include "racescene/DirtScript.h"
#include "racescene/TavroManagerKVDAssistant.h"
#include "shell/ApplicationManager.h"

#include <span>

namespace helpers = KVD::Util::Helpers::MonobehaviourHelpers;

namespace {

// The owner's player properties (the keys the multiplayer manager publishes).
constexpr std::string_view SKIN_KEY = "SK";
constexpr std::string_view DRIVER_KEY = "D";
constexpr std::string_view GRID_POSITION_KEY = "GP";

GameConstants::CarTypes RaceCarClass()
{
    const ApplicationManager* app = ApplicationManager::Instance();
    // Without an application manager the class falls back to SuperLateModel, which then also
    // decides the house driver below.
    return app ? app->CurrentSelectedCar() : GameConstants::CarTypes::SuperLateModel;
}

bool InMultiplayerRace()
{
    const ApplicationManager* app = ApplicationManager::Instance();
    return app && app->CurrentRaceMode == GameConstants::RaceType::MultiPlayer;
}

// The driver another player names, when it is one of the roster; else the class's house driver.
std::string DriverMemberName(std::optional<std::int32_t> value, const std::string& carName)
{
    if (value) {
        // The number comes from another client, so it may lie outside the enum. An empty name
        // marks that case and falls through to the house driver, just as a missing value does.
        const std::string_view name = zorvex::EnumName(static_cast<GameConstants::Driver>(*value));
        if (!name.empty()) return std::string(name);
    }
    // A class without a house driver yields the enum's zero value, so the lookup cannot fail here.
    const GameConstants::Driver house = GameConstants::GetHouseDriver(RaceCarClass()).value_or(GameConstants::Driver{});
    engine::Log::Warning("{0} sent no driver of the roster ({1}): it drives as {2}.", carName,
                         value ? std::to_string(*value) : std::string("none"), zorvex::EnumName(house));
    return std::string(zorvex::EnumName(house));
}

} // namespace

void AddNetworkedCarParts(engine::GameObject& car)
{
    if (auto* mud = car.GetComponent<DirtScript>()) mud->SetEnabled(false);
    auto& view = car.AddComponent<net::NetworkView>();
    auto& smoothing = car.AddComponent<CarSmoothing>();
    view.ObservedComponent = &smoothing;
    // Awake reads BodyCollider and WheelColliders, which are filled only after this call, so the
    // car must be one whose Awake is still to come.
    auto& networked = car.AddComponent<MPAPI>();
    if (engine::Transform* body = car.transform().Find("Body")) networked.BodyCollider = body->gameObject().GetComponent<engine::Collider>();
    for (engine::WheelCollider* wheel : car.GetComponentsInChildren<engine::WheelCollider>(true)) networked.WheelColliders.emplace_back(wheel);
}

int MPAPI::MultiplayerCarLayer()
{
    int layer = engine::LayerMask::NameToLayer(MP_COLLISION_LAYER);
    // A negative number means that no layer carries the name yet. The name is then given to layer
    // 8, and later calls find it by the lookup alone.
    if (layer < 0) {
        engine::LayerMask::SetLayerName(MP_COLLISION_LAYER_INDEX, std::string(MP_COLLISION_LAYER));
        layer = MP_COLLISION_LAYER_INDEX;
    }
    return layer;
}

void MPAPI::Awake()
{
    // The component checks also fill the private references, which nothing else assigns, so they
    // have to come before the first use below.
    helpers::CheckReferenceSet(*this, BodyCollider.get());
    helpers::CheckComponentExists(*this, _dirtScript);
    helpers::CheckComponentExists(*this, _photonView);
    helpers::CheckComponentExists(*this, _carSmoothing);
    helpers::CheckComponentExists(*this, _carControllerAiInstance);
    helpers::CheckArrayReferenceSet(*this, std::span<const engine::Ref<engine::Collider>>(WheelColliders));

    // Offline, the mud that AddNetworkedCarParts switched off comes back on here, because
    // FinishSetUp is not reached on this path. The early return also keeps the colliders on their
    // own layers and the car in its scene.
    if (!InMultiplayerRace()) {
        _dirtScript->SetEnabled(true);
        engine::Destroy(_carSmoothing);
        engine::Destroy(_photonView);
        engine::Destroy(*this);
        return;
    }
    const int layer = MultiplayerCarLayer();
    for (const engine::Ref<engine::Collider>& wheel : WheelColliders) {
        if (wheel) wheel->gameObject().layer = layer;
    }
    BodyCollider->gameObject().layer = layer;
    // Keeps the car alive if a scene loads during the waits. FinishSetUp undoes this by moving the
    // car into the active scene.
    engine::DontDestroyOnLoad(gameObject());
    // The networked view learns its owner once the car is made: the set-up looks a frame later.
    _setUp = CallDelayed([this] { BeginSetUp(); }, 0.0f);
}

// The delayed calls capture this object, so a step still pending must not fire after it is gone.
void MPAPI::OnDestroy() { StopCoroutine(_setUp); }

void MPAPI::BeginSetUp()
{
    if (_photonView->IsMine()) {
        // The own car waits inactive for the start, so a delayed call rather than a routine.
        _setUp = CallDelayed([this] { FinishSetUp(); }, OWN_CAR_WAIT);
    } else {
        _setUp = StartCoroutine(RemoteCarSetUp());
    }
}

// The placer is looked for at once and then every 0.25 s, with 0.2 s more once it is found. If it
// appears 0.6 s after the first look, it is seen at 0.75 s and the set-up runs at about 0.95 s.
engine::Routine MPAPI::RemoteCarSetUp()
{
    while (!TavroPlaceCars::Instance()) co_await engine::WaitForSeconds(TRACK_POLL_WAIT);
    co_await engine::WaitForSeconds(REMOTE_CAR_WAIT);
    SetUpRemoteCar();
    FinishSetUp();
}

void MPAPI::SetUpRemoteCar()
{
    engine::GameObject& car = gameObject();
    TavroCarControllerAI& race = *_carControllerAiInstance;
    race.SetEnabled(true);
    // A kinematic body is not pushed by forces or gravity, so the physics does not compete with
    // the streamed position. The local input hub and the vehicle controller are switched off for
    // the same reason.
    if (auto* body = GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
    if (auto* hub = GetComponent<TavroCarControllInput>()) hub->SetEnabled(false);
    if (auto* controller = GetComponent<vehiclephysics::VehicleController>()) controller->SetEnabled(false);
    if (auto* tracker = GetComponent<TavroNavigateTWaypoints>()) tracker->SetEnabled(true);
    if (auto* adapter = GetComponent<TavroCarControllInputRavel>()) engine::Destroy(*adapter);

    const net::RelayClient* client = _photonView->Client();
    const net::Room* room = client ? client->CurrentRoom() : nullptr;
    // The owner is null without a client or a room, or when the room no longer lists that actor.
    // The empty property set then makes each lookup below take its default instead of needing a
    // null check.
    const net::Player* owner = room ? room->FindPlayer(_photonView->OwnerActorNr) : nullptr;
    const net::Properties none;
    const net::Properties& properties = owner ? owner->customProperties : none;

    const std::string* sentSkin = net::Get<std::string>(properties, SKIN_KEY);
    const std::string skin = sentSkin ? *sentSkin : std::string();
    if (TavroPlaceCars* placer = TavroPlaceCars::Instance()) placer->RegisterNewCar(&race, true);
    const std::int32_t* sentDriver = net::Get<std::int32_t>(properties, DRIVER_KEY);
    const std::optional<std::int32_t> driver = sentDriver ? std::optional(*sentDriver) : std::nullopt;
    const std::string driverName = DriverMemberName(driver, car.name);

    if (skin.empty()) {
        engine::Log::Message("No Skin data received.");
    } else if (std::optional<PlayerPreferences::CarData::SkinData> record = SkinNetworkForm::FromJson(skin)) {
        race.SkinData = *record;
        // For an age-restricted user the custom skin flag is cleared on this client's copy of the
        // record, so the car takes the preset branch below.
        if (SwitchUserManager::AgeRestricted()) race.SkinData.HasCustomSkin = false;
        if (race.SkinData.HasCustomSkin) {
            engine::Log::Warning("{0} has custom skin {1}", car.name, race.SkinData.CustomSkinName);
        } else {
            engine::Log::Warning("{0} has preset skin {1}_{2}", car.name, driverName, race.SkinData.AlternateSkinIndex);
        }
    } else {
        engine::Log::Warning("{0} sent a skin that is no skin record: it keeps the default.", car.name);
    }

    race.driverName = driverName;
    const std::int32_t* sentSlot = net::Get<std::int32_t>(properties, GRID_POSITION_KEY);
    const std::optional<std::int32_t> gridSlot = sentSlot ? std::optional(*sentSlot) : std::nullopt;
    // Valid slots run from 0 to 19. A peer's value of 20 or -1 is replaced by slot 0, as is a
    // missing one.
    if (gridSlot && *gridSlot >= 0 && *gridSlot < MAX_GRID_SLOTS) {
        race.myGridPosition = *gridSlot;
    } else {
        engine::Log::Warning("{0} sent no grid slot of a room ({1}): it counts as slot 0.", car.name,
                             gridSlot ? std::to_string(*gridSlot) : std::string("none"));
        race.myGridPosition = 0;
    }

    TavroManagerKVDAssistant* assistant = TavroManagerKVDAssistant::Instance();
    // The skin, the grid slot and the roster driver's name are set before this call. The nickname
    // replaces the driver name only afterwards, so the assistant is called while driverName still
    // holds the roster name.
    if (assistant) assistant->OnCarCreated(car, false);
    if (owner) {
        car.name = owner->nickname;
        race.driverName = owner->nickname;
    }
    // Switched on for copies only, since the own car is moved by its own physics.
    _carSmoothing->SetShouldHandlePosition(true);
    if (assistant) {
        for (audio::AudioSourceComponent* source : car.GetComponentsInChildren<audio::AudioSourceComponent>(true)) {
            assistant->OnAudioSourceCreated(*source);
        }
    }
}

void MPAPI::FinishSetUp()
{
    // Takes the car out of the set of objects kept across loads, so that it goes away with the
    // track scene.
    engine::MoveGameObjectToScene(gameObject(), engine::SceneManager::GetActiveScene());
    _dirtScript->SetEnabled(true);
    engine::Destroy(*this);
}
