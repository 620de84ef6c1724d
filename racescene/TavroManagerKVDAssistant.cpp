/*
 * Reacts to events of the race engine. OnEnable subscribes to car creation, sound source creation,
 * the countdown and the race start, and OnDisable drops the same subscriptions. OnCarCreated fills
 * OtherPlayers, and the position lookup, the race start and the departure of a multiplayer player
 * all work through that list, so a car spawned before the subscription would be missing from all
 * three.
 */
#include "racescene/TavroManagerKVDAssistant.h"

#include "foundation/DriverRoster.h"
#include "foundation/EnumReflection.h"
#include "foundation/PlayerPreferencesManager.h"
#include "platform/audio/AudioSourceComponent.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroLevelLoadVariables.h"
#include "race/TavroManager.h"
#include "race/TavroPlaceCars.h"
#include "race/TavroStatistics.h"
#include "racescene/AIAPI.h"
#include "racescene/CarVisuals.h"
#include "racescene/InGameScreenUI.h"
#include "racescene/PlayerAPI.h"
#include "shell/ApplicationManager.h"
#include "shell/AudioManager.h"
#include "vehicle/TavroSoundController.h"

namespace {

// Every car of a race is of the one class the race runs.
GameConstants::CarTypes RaceCarClass()
{
    // Three sources in falling order: the application's selection, the class name in the level
    // settings, then a fixed class when there are no settings or the name matches no enum member.
    if (const ApplicationManager* application = ApplicationManager::Instance()) return application->CurrentSelectedCar();
    if (const TavroLevelLoadVariables* settings = TavroLevelLoadVariables::Instance()) {
        if (const auto type = zorvex::EnumFromName<GameConstants::CarTypes>(settings->selectedCar)) return *type;
    }
    return GameConstants::CarTypes::SuperLateModel;
}

void Paint(CarVisuals& look, GameConstants::Driver driver, GameConstants::CarTypes carType,
           const PlayerPreferences::CarData::SkinData& skin)
{
    // A custom skin takes precedence, and the driver then plays no part in the look.
    if (skin.HasCustomSkin) {
        look.SetCustomSkin(carType, skin);
    } else {
        look.SetPresetSkin(PresetSkinTexture(driver, carType, skin.AlternateSkinIndex));
    }
}

} // namespace

void TavroManagerKVDAssistant::Awake()
{
    KVDSingleton<TavroManagerKVDAssistant>::Awake();
    _tavroManager = GetComponent<TavroManager>();
}

void TavroManagerKVDAssistant::OnEnable()
{
    // The handlers capture this object, so the returned ids are kept for OnDisable; a handler left
    // behind could be called after the object is gone.
    carCreated_ = TavroPlaceCars::OnCarCreated.Add([this](engine::GameObject& car, bool isPlayer) { OnCarCreated(car, isPlayer); });
    audioSourceCreated_ =
        TavroSoundController::OnAudioSourceCreated.Add([this](audio::AudioSourceComponent& source) { OnAudioSourceCreated(source); });
    // (The multiplayer manager's player-left event reaches OnOtherPlayerLeftRoom while this is
    // enabled: app/ResultsLinks.cpp passes it on.)
    if (TavroStatistics* standings = TavroStatistics::instance()) {
        countdown_ = standings->onInitialCounting.Add([this](int value) { OnCountdown(value); });
        raceStart_ = standings->onRaceStart.Add([this] { OnRaceStart(); });
    }
}

void TavroManagerKVDAssistant::OnDisable()
{
    TavroPlaceCars::OnCarCreated.Remove(carCreated_);
    TavroSoundController::OnAudioSourceCreated.Remove(audioSourceCreated_);
    if (TavroStatistics* standings = TavroStatistics::instance()) {
        standings->onInitialCounting.Remove(countdown_);
        standings->onRaceStart.Remove(raceStart_);
    }
    // 0 is the fields' starting value, so a second disable does not hand over an old id.
    carCreated_ = audioSourceCreated_ = countdown_ = raceStart_ = 0;
}

void TavroManagerKVDAssistant::OnCarCreated(engine::GameObject& car, bool isPlayer)
{
    const GameConstants::CarTypes carType = RaceCarClass();
    if (isPlayer) {
        PlayerAPI& player = car.AddComponent<PlayerAPI>();
        PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance();
        // Declared outside the expression below so that prefs has something to refer to when there
        // is no preferences manager.
        PlayerPreferences defaults;
        std::shared_ptr<PlayerPreferences::CarData::SkinData> stored = preferences ? preferences->GetSkinDataForCar(carType) : nullptr;
        const PlayerPreferences::CarData::SkinData skin = stored ? *stored : PlayerPreferences::CarData::SkinData{};
        const PlayerPreferences& prefs = preferences ? preferences->Prefs : defaults;
        if (player.PlayerCarVisuals) Paint(*player.PlayerCarVisuals, prefs.Cars.GetDriverForCarType(carType), carType, skin);
        // The player's car never enters OtherPlayers, so GetPlayerAtPosition cannot return it.
        return;
    }
    auto& other = car.AddComponent<AIAPI>();
    // The tag reads the car's name later, once it is set below.
    if (InGameScreenUI* screen = InGameScreenUI::Current()) screen->AddTracker(other);
    // Relies on the controller reference being set by the time AddComponent returns. The
    // controller's driverName stays the key for later lookups, such as when a player leaves, while
    // car.name receives the display name.
    const TavroCarControllerAI& record = *other.CarControllerAiInstance;
    const std::optional<GameConstants::Driver> driver = zorvex::EnumFromName<GameConstants::Driver>(record.driverName);
    if (const std::optional<KVDDriver> data = GameConstants::GetDriverData(record.driverName)) {
        car.name = data->RealName;
        other.ShortenName();
    } else {
        car.name = "AI Driver";
    }
    // A driver name that is no roster member (the configuration's fallback name) wears the
    // class's house livery.
    const GameConstants::Driver painted = driver ? *driver : GameConstants::GetHouseDriver(carType).value_or(GameConstants::Driver{});
    // Another car's skin comes from its own controller, not from the stored preferences.
    if (other.AICarVisuals) Paint(*other.AICarVisuals, painted, carType, record.SkinData);
    OtherPlayers.emplace_back(&other);
}

void TavroManagerKVDAssistant::OnAudioSourceCreated(audio::AudioSourceComponent& audioSource)
{
    AudioManager* sound = AudioManager::Instance();
    if (!sound || !sound->AudioMixerInstance) return;
    const std::shared_ptr<audio::AudioSystem>& system = sound->AudioMixerInstance;
    // An aliasing shared_ptr: it points at the mixer but shares ownership of the audio system, so
    // the system that supplies the mixer stays alive as long as this pointer is held.
    audioSource.SetOutput(std::shared_ptr<audio::Mixer>(system, &system->GetMixer()), sound->SFXVehicleChannel());
}

AIAPI* TavroManagerKVDAssistant::GetPlayerAtPosition(int position) const
{
    for (const engine::Ref<AIAPI>& car : OtherPlayers) {
        if (car && car->RacePosition() == position) {
            return car.get();
        }
    }
    return nullptr;
}

void TavroManagerKVDAssistant::OnCountdown(int value)
{
    // The screen shows one less than the counter: 3 shows 2, 2 shows 1 and 1 shows 0. The step to
    // 0 also sets the player's race start time and brings up the preferred controls. A value below
    // 1 does nothing.
    if (value == 1) {
        if (PlayerAPI* player = PlayerAPI::Instance()) {
            player->SetRaceStartTime();
        }
        engine::Log::Message("Showing controls now.");
        if (PlayerAPI* player = PlayerAPI::Instance()) {
            player->SetPreferredControls();
        }
        if (InGameScreenUI* screen = InGameScreenUI::Current()) screen->UpdateCountdownValue(0);
    } else if (value >= 2) {
        if (InGameScreenUI* screen = InGameScreenUI::Current()) screen->UpdateCountdownValue(value - 1);
    }
}

void TavroManagerKVDAssistant::OnRaceStart()
{
    for (const engine::Ref<AIAPI>& car : OtherPlayers) {
        if (car) {
            car->ShortenName();
        }
    }
    // Takes away the 0 that OnCountdown left on the screen.
    if (InGameScreenUI* screen = InGameScreenUI::Current()) screen->HideCountdown();
}

void TavroManagerKVDAssistant::OnOtherPlayerLeftRoom(const std::string& nickName,
                                                     const std::map<std::string, std::string>& customProperties)
{
    // The list size stands for no match. The loop runs to the end, so if several cars carry the
    // nickname, the last one created is chosen.
    std::size_t leaving = OtherPlayers.size();
    for (std::size_t i = 0; i < OtherPlayers.size(); ++i) {
        if (OtherPlayers[i] && OtherPlayers[i]->CarControllerAiInstance &&
            OtherPlayers[i]->CarControllerAiInstance->driverName == nickName) {
            leaving = i;
        }
    }
    if (leaving == OtherPlayers.size()) {
        return;
    }
    TavroCarControllerAI* car = OtherPlayers[leaving]->CarControllerAiInstance.get();
    const auto trt = customProperties.find("TRT");
    const auto flt = customProperties.find("FLT");
    // Both properties together mean the player had finished, and the car then stays in
    // OtherPlayers and in the race. One alone counts as leaving early.
    if (trt != customProperties.end() && flt != customProperties.end()) {
        engine::Log::Warning("Player {0} left room after finishing race in {1} with a fastest lap of {2}. ", car->driverName,
                             trt->second, flt->second);
        return;
    }
    engine::Log::Warning("Player {0} left room. Removing from active drivers.", car->driverName);
    // The placer is given the car before its entry is erased. The entry goes even when there is no
    // placer, and the remaining cars keep their creation order.
    if (TavroPlaceCars* placer = TavroPlaceCars::Instance()) {
        placer->RemoveCar(car);
    }
    OtherPlayers.erase(OtherPlayers.begin() + static_cast<std::ptrdiff_t>(leaving));
}
