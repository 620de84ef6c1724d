/*
 * Keeps the race record of one car the local player does not drive, fed by two events of its car
 * controller. Awake finds the components, rests the cockpit and subscribes; OnDestroy unsubscribes
 * with the stored handles. A position change is only noted when it arrives and becomes the visible
 * position in LateUpdate, while a lap event writes the lap table at once and may end the car's
 * race. Lap handling therefore uses the position last published, not one still pending.
 */
#include "racescene/AIAPI.h"

#include "foundation/MonobehaviourHelpers.h"
#include "race/TavroCarControllerAI.h"
#include "race/TavroStatistics.h"
#include "racescene/CarCockpit.h"
#include "racescene/CarVisuals.h"
#include "racescene/InGameScreenUI.h"
#include "racescene/PlayerAPI.h"
#include "racescene/TrackManager.h"

#include <vector>

namespace helpers = KVD::Util::Helpers::MonobehaviourHelpers;

void AIAPI::Awake()
{
    CarControllerAiInstance = &helpers::CheckComponentExists<TavroCarControllerAI>(*this);
    AICarVisuals = &helpers::CheckComponentExists<CarVisuals>(*this);
    _screen = InGameScreenUI::Current();
    // Nobody looks into another car's cockpit (its glass is dark): it is neither drawn nor moved
    // until the outline look brings it back (remote cars in multiplayer).
    for (auto* needle : GetComponentsInChildren<CarNeedleAnimation>(true)) needle->SetEnabled(false);
    for (auto* needle : GetComponentsInChildren<GasNeedleAnimation>(true)) needle->SetEnabled(false);
    for (auto* driver : GetComponentsInChildren<PilotAnimator>(true)) driver->SetEnabled(false);
    if (AICarVisuals->InteriorParentGo) AICarVisuals->InteriorParentGo->SetActive(false);
    // The lambdas hold this object, so the handles are kept for OnDestroy; a listener left behind
    // would be called on a destroyed object.
    lapListener_ = CarControllerAiInstance->onLapCompletedValue.Add([this](int lap) { OnLapComplete(lap); });
    positionListener_ = CarControllerAiInstance->onPositionChanged.Add([this] { OnPositionChange(); });
}

void AIAPI::OnDestroy()
{
    // The controller may already be gone when the scene is torn down.
    if (CarControllerAiInstance) {
        CarControllerAiInstance->onLapCompletedValue.Remove(lapListener_);
        CarControllerAiInstance->onPositionChanged.Remove(positionListener_);
    }
}

void AIAPI::LateUpdate()
{
    // Several changes within a frame collapse into one refresh of the screen, showing the latest
    // position.
    if (_shouldChangePlayerPosition) {
        _currentRacePosition = _futureRacePosition;
        _shouldChangePlayerPosition = false;
        if (_screen) _screen->PositionVisualsRequireRefresh = true;
    }
    if (AICarVisuals) AICarVisuals->AnimateCarBody();
}

void AIAPI::OnPositionChange()
{
    _futureRacePosition = CarControllerAiInstance->racePosition;
    _shouldChangePlayerPosition = true;
}

std::string AIAPI::ShortenName(const std::string& name)
{
    std::vector<std::string> parts;
    // Split at each single space, as the name tags have always done.
    std::size_t start = 0;
    while (true) {
        const std::size_t space = name.find(' ', start);
        // Two spaces in a row produce an empty part, which counts toward the number of parts
        // below.
        parts.push_back(name.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    if (parts.size() < 2) {
        return name;
    }
    // A name that begins with a space has no first initial; its first part is left out.
    const std::string initial = parts[0].empty() ? std::string() : std::string(1, parts[0][0]) + ". ";
    if (parts.size() == 2) {
        return initial + parts[1];
    }
    // Parts after the third are dropped: "Ann Lee Van Dyke" becomes "A. Lee Van".
    return initial + parts[1] + " " + parts[2];
}

void AIAPI::ShortenName()
{
    _shortenedName = ShortenName(gameObject().name);
}

bool AIAPI::SwitchShaderNow()
{
    // The last switch time starts at 0, so requests in the first second after the level loads are
    // refused too. A refused request is not queued; the caller has to ask again.
    if (engine::Time::timeSinceLevelLoad() - _lastShaderSwitchTime <= 1.0f) {
        return false;
    }
    _lastShaderSwitchTime = engine::Time::timeSinceLevelLoad();
    return true;
}

void AIAPI::SetOutlineShader()
{
    if (SwitchShaderNow() && AICarVisuals) AICarVisuals->SetOutlineShader();
}

void AIAPI::SetDirtShader()
{
    if (SwitchShaderNow() && AICarVisuals) AICarVisuals->RestoreShaders();
}

// A lap without an entry is logged and adds nothing, so the sum can come out short; a lap of 0 or
// less gives 0.
float AIAPI::GetTimeUntilLap(int lap) const
{
    float total = 0.0f;
    for (int k = 1; k <= lap; ++k) {
        if (const auto found = _lapTimesDictionary.find(k); found != _lapTimesDictionary.end()) {
            total += found->second;
        } else {
            engine::Log::Warning("Trying to get lap time for lap {0} when dict has {1} entries on {2}.", lap,
                                 _lapTimesDictionary.size(), gameObject().name);
        }
    }
    return total;
}

void AIAPI::OnLapComplete(int currentLap)
{
    // The event carries the lap being started, so the finished one is one less: 1 gives lap 0 and
    // is ignored, 2 records lap 1. If that lap is already in the table, the number itself is
    // taken, so a second event with 2 records lap 2.
    int lap = currentLap - 1;
    if (_lapTimesDictionary.contains(lap)) {
        lap = currentLap;
    }
    if (lap <= 0) {
        return;
    }
    const float lapTime = CarControllerAiInstance->GetElapsedTime();
    _lapTimesDictionary[lap] = lapTime;
    // Finishing returns early, so the last lap neither touches the gap display nor updates the
    // flags.
    if (lap == TavroStatistics::totalLaps) {
        CarControllerAiInstance->HasFinishedRace(true);
        engine::Log::Message("<b>{0}</b> finished race at position <b>{1}</b>", gameObject().name, _currentRacePosition);
        return;
    }
    // The player leads and this car is second: the in-race screen keeps the gap it shows.
    const PlayerAPI* player = PlayerAPI::Instance();
    if (player && player->RacePosition() == 1 && _currentRacePosition == 2) {
        if (_screen) _screen->ShouldUpdateLapDeltaTime = false;
    }
    if (TrackManager* track = TrackManager::Instance()) {
        track->UpdateFlagStatus(_currentRacePosition, lap);
    }
    engine::Log::Message("<b>{0}</b> finished lap <b>{1}</b> in <b>{2:.3f}s.</b> Pos: {3}", gameObject().name, lap, lapTime,
                         _currentRacePosition);
}
