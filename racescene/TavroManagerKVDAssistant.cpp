#include "racescene/TavroManagerKVDAssistant.h"

#include "foundation/DriverRoster.h"
#include "platform/audio/AudioSourceComponent.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroManager.h"
#include "race/TavroPlaceCars.h"
#include "race/TavroStatistics.h"
#include "racescene/AIAPI.h"
#include "racescene/PlayerAPI.h"
#include "shell/AudioManager.h"
#include "vehicle/TavroSoundController.h"

void TavroManagerKVDAssistant::Awake()
{
    KVDSingleton<TavroManagerKVDAssistant>::Awake();
    _tavroManager = GetComponent<TavroManager>();
}

void TavroManagerKVDAssistant::OnEnable()
{
    carCreated_ = TavroPlaceCars::OnCarCreated.Add([this](engine::GameObject& car, bool isPlayer) { OnCarCreated(car, isPlayer); });
    audioSourceCreated_ =
        TavroSoundController::OnAudioSourceCreated.Add([this](audio::AudioSourceComponent& source) { OnAudioSourceCreated(source); });
    // (The multiplayer manager's player-left event is subscribed here too once it exists.)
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
    carCreated_ = audioSourceCreated_ = countdown_ = raceStart_ = 0;
}

void TavroManagerKVDAssistant::OnCarCreated(engine::GameObject& car, bool isPlayer)
{
    // (Every car is painted with the current class's skin once the car look exists.)
    if (isPlayer) {
        car.AddComponent<PlayerAPI>();
        return;
    }
    auto& other = car.AddComponent<AIAPI>();
    // (The in-race screen's name tag for this car is registered here once that screen exists.)
    const TavroCarControllerAI& record = *other.CarControllerAiInstance;
    if (const std::optional<KVDDriver> driver = GameConstants::GetDriverData(record.driverName)) {
        car.name = driver->RealName;
        other.ShortenName();
    } else {
        car.name = "AI Driver";
    }
    OtherPlayers.emplace_back(&other);
}

void TavroManagerKVDAssistant::OnAudioSourceCreated(audio::AudioSourceComponent& audioSource)
{
    AudioManager* sound = AudioManager::Instance();
    if (!sound || !sound->AudioMixerInstance) return;
    const std::shared_ptr<audio::AudioSystem>& system = sound->AudioMixerInstance;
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
    if (value == 1) {
        if (PlayerAPI* player = PlayerAPI::Instance()) {
            player->SetRaceStartTime();
        }
        engine::Log::Message("Showing controls now.");
        if (PlayerAPI* player = PlayerAPI::Instance()) {
            player->SetPreferredControls();
        }
        // (The in-race screen shows countdown image 0, and later value - 1, once it exists.)
    }
}

void TavroManagerKVDAssistant::OnRaceStart()
{
    for (const engine::Ref<AIAPI>& car : OtherPlayers) {
        if (car) {
            car->ShortenName();
        }
    }
    // (The in-race screen hides the countdown here once it exists.)
}

void TavroManagerKVDAssistant::OnOtherPlayerLeftRoom(const std::string& nickName,
                                                     const std::map<std::string, std::string>& customProperties)
{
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
    if (trt != customProperties.end() && flt != customProperties.end()) {
        engine::Log::Warning("Player {0} left room after finishing race in {1} with a fastest lap of {2}. ", car->driverName,
                             trt->second, flt->second);
        return;
    }
    engine::Log::Warning("Player {0} left room. Removing from active drivers.", car->driverName);
    if (TavroPlaceCars* placer = TavroPlaceCars::Instance()) {
        placer->RemoveCar(car);
    }
    OtherPlayers.erase(OtherPlayers.begin() + static_cast<std::ptrdiff_t>(leaving));
}
