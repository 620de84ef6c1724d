/*
 * Follows the player's car through one race and passes what happens to the screens, the standings
 * and the saved statistics. Awake gathers the components and subscribes to four events of the
 * car's race record, and Start applies the saved preferences. Completed laps go into a dictionary
 * keyed by lap number, which feeds the in-race list, the lap deltas and the sorted results. A
 * position change is only noted by its event and takes effect in LateUpdate. The end of the race
 * sorts the laps, opens the results, reports to the services that apply to the mode and hands the
 * car to the autopilot.
 */
#include "racescene/PlayerAPI.h"

#include "foundation/BestLapPublisher.h"
#include "foundation/CareerModeManager.h"
#include "foundation/DeviceServices.h"
#include "foundation/GameConstants.h"
#include "foundation/MonobehaviourHelpers.h"
#include "foundation/PlayerPreferences.h"
#include "foundation/PlayerPreferencesManager.h"
#include "foundation/PlayerStatisticsManager.h"
#include "foundation/TuningTables.h"
#include "platform/net/NetworkView.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/vehiclephysics/VehicleAudio.h"
#include "platform/vehiclephysics/VehicleController.h"
#include "platform/vehiclephysics/VehicleStandardInput.h"
#include "race/TavroCarCamera.h"
#include "race/TavroCarControllInput.h"
#include "race/TavroCarControllInputRavel.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroStatistics.h"
#include "racescene/CarCockpit.h"
#include "racescene/CarVisuals.h"
#include "racescene/DirtScript.h"
#include "racescene/InGameScreenUI.h"
#include "racescene/TrackManager.h"
#include "shell/ApplicationManager.h"
#include "shell/AudioManager.h"
#include "shell/CF2KVDManager.h"
#include "shell/UIManager.h"
#include "shell/screens/RaceScreens.h"

#include <algorithm>
#include <chrono>
#include <fmt/chrono.h>

namespace helpers = KVD::Util::Helpers::MonobehaviourHelpers;

namespace {

bool RaceModeIs(GameConstants::RaceType mode)
{
    const ApplicationManager* application = ApplicationManager::Instance();
    return application && application->CurrentRaceMode == mode;
}

} // namespace

void PlayerAPI::Awake()
{
    KVDSingleton<PlayerAPI>::Awake();
    if (PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance()) {
        gameObject().name = preferences->Prefs.Settings.PlayerName;
    }
    _pilotAnimator = &helpers::CheckChildComponentExists<PilotAnimator>(*this);
    CarControllerAiInstance = &helpers::CheckComponentExists<TavroCarControllerAI>(*this);
    DirtScriptInstance = &helpers::CheckComponentExists<DirtScript>(*this);
    _rigidbody = &helpers::CheckComponentExists<engine::Rigidbody>(*this);
    // A car on the racing package's own stack has no vehicle controller: its assists are the
    // hub's, and its sound is the package's.
    const TavroCarControllInput* hub = CarControllerAiInstance->GetCarInputs();
    // On the package's own stack both references stay empty, so code that uses them has to test
    // them first, as Start and SetAssists do.
    if (!hub || !hub->GetDrivetrain()) {
        VehicleAudioInstance = &helpers::CheckComponentExists<vehiclephysics::VehicleAudio>(*this);
        VechicleControllerInstance = &helpers::CheckComponentExists<vehiclephysics::VehicleController>(*this);
    }
    PlayerCarVisuals = &helpers::CheckComponentExists<CarVisuals>(*this);
    // May be null when the screen manager holds another screen, so each use of it is guarded.
    _screen = InGameScreenUI::Current();

    TavroCarControllerAI& record = *CarControllerAiInstance;
    // The order of this list matters: OnDestroy removes the listeners by index, so a new one needs
    // a matching removal and a new count there.
    listeners_ = {record.onLapCompletedValue.Add([this](int lap) { OnLapComplete(lap); }),
                  record.onPositionChanged.Add([this] { OnPositionChange(); }),
                  record.onRaceEnd.Add([this] { OnRaceEnded(); }),
                  record.onRaceStart.Add([this] { OnRaceStarted(); })};

    if (AudioManager* audio = AudioManager::Instance()) {
        audio->PlayMusic(false);
    }
    for (TavroCameraPosition* mount : GetComponentsInChildren<TavroCameraPosition>(true)) {
        _cameraPositions.emplace_back(mount);
    }
    const auto renderers = GetComponentsInChildren<render::MeshRenderer>(true);
    if (renderers.empty()) helpers::CheckReferenceSet(*this, static_cast<render::MeshRenderer*>(nullptr));
    for (render::MeshRenderer* renderer : renderers) {
        // Only renderers that cast shadows from the outset are kept. SetCarShadowsState can then
        // switch them back on without giving shadows to parts built without them.
        if (renderer->shadowCastingMode == render::MeshRenderer::ShadowCastingMode::On) _meshRenderersWithShadows.emplace_back(renderer);
    }
}

void PlayerAPI::OnDisable()
{
    // Leaving the race wipes the player's screen.
    if (!isApplicationQuitting && DirtScriptInstance) DirtScriptInstance->CleanScreen();
}

void PlayerAPI::OnDestroy()
{
    // The list is empty if Awake never got as far as subscribing, and there is then nothing to
    // remove.
    if (CarControllerAiInstance && listeners_.size() == 4) {
        CarControllerAiInstance->onLapCompletedValue.Remove(listeners_[0]);
        CarControllerAiInstance->onPositionChanged.Remove(listeners_[1]);
        CarControllerAiInstance->onRaceEnd.Remove(listeners_[2]);
        CarControllerAiInstance->onRaceStart.Remove(listeners_[3]);
    }
}

void PlayerAPI::Start()
{
    SetAssists();
    if (VechicleControllerInstance) VechicleControllerInstance->tireFrictionBalance = GameConstants::TireFrictionBalance();
    // The touch controls stay hidden until the countdown.
    if (CF2KVDManager* input = CF2KVDManager::Instance()) {
        input->DisableAllControls(false);
    }
    // A default-constructed preferences object supplies the camera when no manager exists.
    GameConstants::CarCameraTypes camera = PlayerPreferences{}.Cars.CameraLocation;
    if (PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance()) {
        camera = preferences->Prefs.Cars.CameraLocation;
    }
    // The mounts are found by object name, so a mount must be named exactly like its camera enum
    // member. Otherwise the first mount is used.
    ChangeCamera(std::string(zorvex::EnumName(camera)));
    SetCarShadowsState();
    if (AudioManager* audio = AudioManager::Instance()) {
        audio->FadeVehicleSounds(false);
    }
    if (PlayerStatisticsManager* statistics = PlayerStatisticsManager::Instance()) {
        // Read once, before the race adds anything to the statistics, so both screens compare
        // against the best time from before this race.
        const float personalBest = statistics->GetDetailsFor().BestTime;
        if (UIManager* screens = UIManager::Instance()) {
            if (screens->InGameScreenUIInstance) screens->InGameScreenUIInstance->PlayerFastestLapTimeOverall = personalBest;
            if (screens->EndOfRaceUIInstance) screens->EndOfRaceUIInstance->PersonalBestTime = personalBest;
        }
    }
}

void PlayerAPI::SetAssists()
{
    if (!VechicleControllerInstance) return;
    vehiclephysics::VehicleController& controller = *VechicleControllerInstance;
    controller.aeroDrag = GameConstants::AeroDrag();
    controller.steeringLimit = GameConstants::SteerLimitRatio();
    controller.steeringAssist = GameConstants::SteerAssistRatio();
    controller.tractionControl = GameConstants::TractionControlRatio();
}

// Gives null for an index outside the list, which lets ChangeCamera skip switching off a mount
// when none is current.
TavroCameraPosition* PlayerAPI::GetCurrentCamera() const
{
    if (_currentCameraIndex < 0 || _currentCameraIndex >= static_cast<int>(_cameraPositions.size())) {
        return nullptr;
    }
    return _cameraPositions[_currentCameraIndex].get();
}

// Selects as well as finds: the current index moves to the match, or to 0 when no name fits. The
// list must not be empty, because the fallback reads its first entry; ChangeCamera checks that
// beforehand.
TavroCameraPosition* PlayerAPI::GetCameraFromName(const std::string& cameraName)
{
    for (std::size_t i = 0; i < _cameraPositions.size(); ++i) {
        if (_cameraPositions[i] && _cameraPositions[i]->gameObject().name == cameraName) {
            _currentCameraIndex = static_cast<int>(i);
            return _cameraPositions[i].get();
        }
    }
    _currentCameraIndex = 0;
    TavroCameraPosition* first = _cameraPositions.front().get();
    engine::Log::Message("Camera {0} not found. Returning first one in list: {1}.", cameraName,
                         first ? first->gameObject().name : std::string());
    return first;
}

// A name selects that mount, and an empty name steps to the next one. The result is the name of
// the mount now in use, or an empty string when there is none.
std::string PlayerAPI::ChangeCamera(const std::string& cameraName)
{
    TavroCarCamera* chase = nullptr;
    if (TrackManager* track = TrackManager::Instance()) {
        chase = track->TavroCarCameraInstance.get();
    }
    if (_cameraPositions.empty()) {
        // A car without mounts still has to be the standings' followed car.
        engine::Log::Warning("The player's car has no camera mounts; the camera follows nothing");
        TavroStatistics::CurrentCar = CarControllerAiInstance;
        return {};
    }
    if (TavroCameraPosition* current = GetCurrentCamera()) {
        // The old mount goes off before the index moves, because afterwards GetCurrentCamera would
        // no longer return it.
        current->gameObject().SetActive(false);
    }
    TavroCameraPosition* mount = nullptr;
    if (cameraName.empty()) {
        // The remainder wraps the step round: with three mounts, index 2 gives (2 + 1) % 3 = 0,
        // the first mount again.
        _currentCameraIndex = (_currentCameraIndex + 1) % static_cast<int>(_cameraPositions.size());
        mount = GetCurrentCamera();
    } else {
        mount = GetCameraFromName(cameraName);
    }
    if (!mount) {
        return {};
    }
    if (chase) {
        chase->SetCamera(*mount);
    } else {
        // With no chase camera to take the mount, the followed car of the standings is set
        // directly.
        TavroStatistics::CurrentCar = CarControllerAiInstance;
    }
    mount->gameObject().SetActive(true);
    return mount->gameObject().name;
}

// Goes by the saved camera preference, not by the mount in use. A camera change therefore has to
// be stored before this is called, or the shadows stay those of the previous view.
void PlayerAPI::SetCarShadowsState()
{
    GameConstants::CarCameraTypes camera = PlayerPreferences{}.Cars.CameraLocation;
    if (PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance()) camera = preferences->Prefs.Cars.CameraLocation;
    const bool shadows = camera == GameConstants::CarCameraTypes::ExteriorNear || camera == GameConstants::CarCameraTypes::ExteriorFar;
    for (const auto& renderer : _meshRenderersWithShadows) {
        if (!renderer) continue;
        renderer->shadowCastingMode = shadows ? render::MeshRenderer::ShadowCastingMode::On : render::MeshRenderer::ShadowCastingMode::Off;
        renderer->receiveShadows = shadows;
    }
    if (_pilotAnimator && _pilotAnimator->PilotHelmetMeshRenderer) {
        // The helmet is hidden in the interior view, where it would sit around the camera.
        _pilotAnimator->PilotHelmetMeshRenderer->SetEnabled(camera != GameConstants::CarCameraTypes::Interior);
    }
}

void PlayerAPI::SetRaceStartTime()
{
    // Wall-clock on purpose: other players' clients compare it with their own.
    const auto now = std::chrono::system_clock::now();
    _raceStartTime = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    // A second clock for measuring the duration: unscaled time is unaffected by the game's time
    // scale and by changes to the system clock.
    _raceStartClock = engine::Time::unscaledTime();
    engine::Log::Message("Setting race start time to: {0}", fmt::format("{:%Y-%m-%d %H:%M:%S}", now));
}

// Swaps the car between the player and the autopilot. The pilot flag, the race permission and the
// standard input go one way and the adapter goes the other, so the two do not steer at once.
void PlayerAPI::SetAutoPilot(bool isAutoPilot)
{
    TavroCarControllInput* hub = CarControllerAiInstance->GetCarInputs();
    if (hub) {
        hub->carPilot = !isAutoPilot;
    }
    TavroStatistics::canRace = !isAutoPilot;
    bool adapterOn = false;
    if (TavroCarControllInputRavel* adapter = CarControllerAiInstance->TavroCarControllInputRavelInstance.get()) {
        adapter->SetEnabled(isAutoPilot);
        // Read back from the adapter rather than assumed, so the log shows its real state, and
        // false when there is no adapter.
        adapterOn = adapter->enabled();
        if (adapter->VehicleStandardInputInstance) {
            adapter->VehicleStandardInputInstance->SetEnabled(!isAutoPilot);
        }
    }
    engine::Log::Message("CarPilot {0}. Ravel: {1}. CanRace? {2}. ", hub && hub->carPilot, adapterOn,
                         TavroStatistics::canRace);
}

void PlayerAPI::SetPreferredControls()
{
    PlayerPreferencesManager* preferences = PlayerPreferencesManager::Instance();
    CF2KVDManager* input = CF2KVDManager::Instance();
    if (!preferences || !input) {
        return;
    }
    const GameConstants::ControlMode mode = preferences->Prefs.Settings.PreferedControlMode;
    // Only these three modes are passed on. With any other saved value the input manager keeps the
    // mode it has.
    if (mode == GameConstants::ControlMode::DirectionalArrows || mode == GameConstants::ControlMode::VirtualWheel ||
        mode == GameConstants::ControlMode::TiltSteering) {
        input->SetControlMode(mode);
    }
}

float PlayerAPI::CurrentLapTime() const
{
    return CarControllerAiInstance->GetCurrentLapTime();
}

float PlayerAPI::FastestLapTime() const
{
    return CarControllerAiInstance->fastestLapTime;
}

bool PlayerAPI::IsInRankedMPRace() const
{
    const TrackManager* track = TrackManager::Instance();
    // Needs at least four entries in the list: three give false and four give true. Missing
    // standings also give false.
    return track && track->TavroStatisticsInstance && track->TavroStatisticsInstance->OpponentsVar.size() > 3;
}

void PlayerAPI::LateUpdate()
{
    // However many position changes arrive within a frame, only the latest is applied, and the
    // screen is asked for one refresh.
    if (_shouldChangePlayerPosition) {
        _currentPosition = _futurePosition;
        _shouldChangePlayerPosition = false;
        if (_screen) _screen->PositionVisualsRequireRefresh = true;
    }
    SamplePing();
    if (PlayerCarVisuals) PlayerCarVisuals->AnimateCarBody();
}

void PlayerAPI::PublishMultiplayerResult(float fastest) const
{
    // From the first countdown value, less the countdown this race ran (one second a value).
    const TavroStatistics* standings = TavroStatistics::instance();
    // Four values are assumed when there are no standings to ask.
    const float countdown = static_cast<float>(standings ? standings->CountdownToStartRace : 4);
    // For example, a start clock of 10 s, a finish at 134 s and a countdown of 4 give 134 - 10 - 4
    // = 120 s of racing.
    const float total = engine::Time::unscaledTime() - _raceStartClock - countdown;
    // The players' properties of the relay client this car streams through.
    const auto* view = GetComponent<net::NetworkView>();
    net::RelayClient* client = view ? view->Client() : nullptr;
    // The result is dropped after the warning and is not kept for a later attempt.
    if (!client) {
        engine::Log::Warning("The online race's result of {0} s has no room to go to.", total);
        return;
    }
    client->SetLocalPlayerProperties({{"TRT", total}, {"FLT", fastest}});
}

void PlayerAPI::SamplePing()
{
    _elapsedTimeRefreshingAverage += engine::Time::deltaTime();
    // The timer restarts from zero rather than carrying the excess over, so samples are slightly
    // more than a second apart.
    if (_elapsedTimeRefreshingAverage <= 1.0f) return;
    _elapsedTimeRefreshingAverage = 0.0f;
    // The mode is asked only when a sample is due: without an application (a headless race) the
    // singleton's look-up walks the whole scene.
    if (!RaceModeIs(GameConstants::RaceType::MultiPlayer)) return;
    // The round trip of the relay client this car streams through.
    const auto* view = GetComponent<net::NetworkView>();
    const net::RelayClient* client = view ? view->Client() : nullptr;
    // The division turns milliseconds into seconds, so a ping of 80 is stored as 0.08. Without a
    // client the sample is 0 and still counts towards the average.
    _pingTimes.push_back(static_cast<float>(client ? client->GetPing() : 0) / 1000.0f);
    // Dropping the oldest sample makes this a moving average over at most MAX_PING_SAMPLES values.
    // The sample just added keeps the divisor below above zero.
    if (_pingTimes.size() > MAX_PING_SAMPLES) _pingTimes.pop_front();
    float sum = 0.0f;
    for (float sample : _pingTimes) sum += sample;
    _averagePing = sum / static_cast<float>(_pingTimes.size());
}

// Only notes the new position. _currentPosition keeps its old value until LateUpdate, so a lap
// completed before then is reported with the position last applied.
void PlayerAPI::OnPositionChange()
{
    _futurePosition = CarControllerAiInstance->racePosition;
    _shouldChangePlayerPosition = true;
}

// The event carries the lap now being driven, so the finished lap is normally one less. If that
// lap is already stored, the value itself is taken. With three laps in all, an event of 3 stores
// lap 2, and a second event of 3 stores lap 3.
void PlayerAPI::OnLapComplete(int currentLap)
{
    int lap = currentLap - 1;
    if (_lapTimesDictionary.contains(lap)) {
        lap = currentLap;
    }
    // An event value of 1 gives lap 0, which means the first lap has begun and none is complete.
    if (lap <= 0) {
        return;
    }
    _currentLap = lap;
    _lapTimesDictionary[lap] = CarControllerAiInstance->GetElapsedTime();
    // The last lap's time is stored for the results, but the in-race screen and the flag are not
    // updated for it.
    if (lap == TavroStatistics::totalLaps) {
        return;
    }
    if (_screen) {
        const TavroCarControllerAI& record = *CarControllerAiInstance;
        _screen->OnPlayerCompleteLap(lap, _lapTimesDictionary[lap], record.fastestLapTime, record.GetCurrentTotalRaceTime(), _currentPosition);
    }
    if (TrackManager* track = TrackManager::Instance()) {
        track->UpdateFlagStatus(_currentPosition, lap);
    }
}

void PlayerAPI::OnRaceStarted()
{
    if (CF2KVDManager* input = CF2KVDManager::Instance()) {
        input->EnableControls();
    }
    // Settled once from the field present at the start, so opponents who leave later do not change
    // it.
    _isCurrentRaceMpRanked = RaceModeIs(GameConstants::RaceType::MultiPlayer) && IsInRankedMPRace();
    if (_screen) _screen->RefreshRaceTypeLabel();
}

void PlayerAPI::SortLapTimes()
{
    // The dictionary is ordered by its key, so the list starts out in lap order.
    SortedLapTimes.assign(_lapTimesDictionary.begin(), _lapTimesDictionary.end());
    if (RaceModeIs(GameConstants::RaceType::HotLaps)) {
        return; // hot laps list the laps in order
    }
    // Every other mode by lap time, fastest first, ties in lap order.
    std::stable_sort(SortedLapTimes.begin(), SortedLapTimes.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
}

// The order counts: the laps are sorted before the results screen opens, and an online result is
// published first of all the reports. Each service is looked up and skipped when absent, so a race
// can end without any of them.
void PlayerAPI::OnRaceEnded()
{
    SortLapTimes();
    if (RaceModeIs(GameConstants::RaceType::MultiPlayer)) PublishMultiplayerResult(CarControllerAiInstance->fastestLapTime);
    if (UIManager* screens = UIManager::Instance()) {
        screens->ShowUI(UIManager::UIScreen::EndOfRace);
    }
    if (TrackManager* track = TrackManager::Instance()) {
        track->BlockAds(true);
    }
    const float fastest = CarControllerAiInstance->fastestLapTime;
    const int position = CarControllerAiInstance->racePosition;
    const ApplicationManager* application = ApplicationManager::Instance();
    const GameConstants::RaceType mode = application ? application->CurrentRaceMode : GameConstants::RaceType::HotLaps;
    if (mode == GameConstants::RaceType::HotLaps || mode == GameConstants::RaceType::MultiPlayer) {
        // The results screen tells the player when the lap did not reach the leaderboard.
        const auto pushed = [](bool reached) {
            UIManager* screens = UIManager::Instance();
            if (screens && screens->EndOfRaceUIInstance) screens->EndOfRaceUIInstance->OnBestLapPushed(reached);
        };
        if (auto* leaderboard = engine::FindObjectOfType<BestLapPublisher>()) {
            leaderboard->PushLeaderboardTime(fastest, pushed);
        } else {
            // Without a publisher the screen is told at once that the lap did not reach the
            // leaderboard.
            pushed(false);
        }
    }
    // A career weekend scores the order of its main race as it stands at the player's finish.
    if (mode == GameConstants::RaceType::Career && application->IsInMainRace()) {
        if (CareerModeManager* career = CareerModeManager::Instance()) career->UpdateResultsForRace();
    }
    // A multiplayer race's statistics are added by the multiplayer results.
    if (mode != GameConstants::RaceType::MultiPlayer) {
        if (PlayerStatisticsManager* statistics = PlayerStatisticsManager::Instance()) {
            statistics->AddStatistics(position, TavroStatistics::totalLaps, false);
        }
    }
    if (UIManager* screens = UIManager::Instance(); screens && screens->IsInFTUE()) {
        screens->FtueUiInstance()->UpdateRaceResult(position);
    }
    if (auto* review = engine::FindObjectOfType<StoreRatingPrompt>()) review->ShowRateApp(false);
    // From here the car drives itself and canRace is false for the standings.
    SetAutoPilot(true);
    if (auto* ads = engine::FindObjectOfType<RaceAdvertisingPeriod>()) ads->SetEndSession();
}

// Returns the newest laps by number. With seven laps stored and five wanted, start is 2 and take
// is 5, giving laps 3 to 7; with three stored, all three come back. This counts on laps being
// numbered from 1, and a number that is not stored is skipped, so the result can be shorter.
std::map<int, float> PlayerAPI::GetLastLaps(int numberOfLaps) const
{
    const int count = static_cast<int>(_lapTimesDictionary.size());
    const int start = std::max(0, count - numberOfLaps);
    const int take = std::min(count, numberOfLaps);
    std::map<int, float> laps;
    for (int lap = start + 1; lap <= start + take; ++lap) {
        if (const auto found = _lapTimesDictionary.find(lap); found != _lapTimesDictionary.end()) {
            laps.insert(*found);
        }
    }
    return laps;
}

// A negative result means the lap was faster: 30.5 s after 31.0 s gives -0.5. The first lap, or a
// pair with a time missing, gives 0, which a caller cannot tell from two equal laps.
float PlayerAPI::CalculateLapDeltaFromPreviousLap(int currentLapIndex) const
{
    if (currentLapIndex <= 1) {
        return 0.0f;
    }
    const auto current = _lapTimesDictionary.find(currentLapIndex);
    const auto previous = _lapTimesDictionary.find(currentLapIndex - 1);
    if (current == _lapTimesDictionary.end() || previous == _lapTimesDictionary.end()) {
        return 0.0f;
    }
    return current->second - previous->second;
}
