// Leaving a race, restarting it, and carrying the race-weekend field between phases.

#include "shell/ApplicationManager.h"

#include "foundation/PlayerPreferencesManager.h"
#include "race/TavroCarControllerAI.h"
#include "shell/AudioManager.h"
#include "shell/UIManager.h"

#include <algorithm>

// The flags are ranked, not combined: the idle warning beats the generic one, that beats the
// career screen, and gotoHomeMenu counts when the other three are false. With no flag set, the
// empty scene is still loaded. The one path that skips the load is a career that is no longer in
// its races.
void ApplicationManager::ExitRace(bool showAFKWarning, bool showGenericWarning, bool gotoHomeMenu, bool showCareerScreen)
{
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayMusic(true);
    if (neighbours.cleanupNameTags) neighbours.cleanupNameTags();
    UIManager* screens = UIManager::Instance();
    if (showAFKWarning) {
        // An idle exit gives up the race weekend, so the phase is cleared here; the other exits
        // leave it as it is.
        CurrentRaceWeekendPhase = GameConstants::RaceWeekendPhase::None;
        if (screens) {
            screens->ShowUI(UIManager::UIScreen::AFKWarningScreen);
            screens->ClearNavigationHistory();
        }
    } else if (showGenericWarning) {
        if (screens) screens->ShowUI(UIManager::UIScreen::GenericWarning);
    } else if (showCareerScreen) {
        // With no link set the career counts as still in its races, so the ordinary exit is taken.
        bool inRaces = !neighbours.careerStatusInRaces || neighbours.careerStatusInRaces();
        if (!inRaces) {
            // The end-of-cup screen loads a scene of its own in place of the menus.
            if (screens) screens->ShowUI(UIManager::UIScreen::EndOfCareerCup);
            return;
        }
        if (screens) screens->OnExitingRace();
    } else if (gotoHomeMenu) {
        if (screens) screens->OnExitingRace();
    }
    engine::SceneManager::LoadScene(GameConstants::EMPTY_SCENE);
}

void ApplicationManager::LoadEmptyScene()
{
    SceneLoadingRoutine.reset();
    if (neighbours.cleanupNameTags) neighbours.cleanupNameTags();
    engine::SceneManager::LoadScene(GameConstants::EMPTY_SCENE);
}

void ApplicationManager::RestartGame()
{
    // Tested before the routine starts. From a scene with "Empty" in its name the routine's wait
    // is skipped; from a race the flag begins false, and the routine's own lines do not set it, so
    // it polls until the flag is raised elsewhere.
    _isEmptySceneLoaded = engine::SceneManager::activeSceneName().find("Empty") != std::string::npos;
    StartCoroutine(LoadEmptyThenRestart());
}

engine::Routine ApplicationManager::LoadEmptyThenRestart()
{
    LoadEmptyScene();
    SetIsPaused(false);
    if (UIManager* screens = UIManager::Instance()) {
        if (screens->EndOfRaceUIInstance) screens->EndOfRaceUIInstance->Show(false);
        if (screens->LoadingScreenUIInstance) screens->LoadingScreenUIInstance->Show(true);
    }
    while (!_isEmptySceneLoaded) co_await engine::NextFrame();
    co_await engine::WaitForSeconds(0.5f);
    if (neighbours.cleanupNameTags) neighbours.cleanupNameTags();
    LoadTrackScene();
    if (neighbours.sendCustomEvent) neighbours.sendCustomEvent("OnRaceRestart");
}

// Lower times come first, and equal times keep their earlier order. The player is then found by
// name: the first entry with the stored name wins, counted from 0, and -1 means there is none. The
// preferences manager has to exist.
void ApplicationManager::SortDriversByFastestLap()
{
    std::stable_sort(RaceWeekendResults.begin(), RaceWeekendResults.end(),
                     [](const TimeTrialTimeData& a, const TimeTrialTimeData& b) { return a.FastestLapTime < b.FastestLapTime; });
    const std::string& player = PlayerPreferencesManager::Instance()->Prefs.Settings.PlayerName;
    _playerTimeTrialPos = -1;
    for (size_t i = 0; i < RaceWeekendResults.size(); ++i) {
        if (RaceWeekendResults[i].DriverName == player) {
            _playerTimeTrialPos = static_cast<int>(i);
            break;
        }
    }
}

// Rewrites the entries that share the parity of the player's time-trial position and leaves the
// others alone. With position 5, counted from 0, the parity is 1 and finishers 0, 1, 2 go into
// entries 1, 3, 5. A player who finished at index 1 gets grid position 2 * 1 + 1 = 3.
void ApplicationManager::UpdateMainRaceStandings()
{
    // Adding 2 keeps the remainder from being negative: -1, a player not found in the time trial,
    // gives (-1 + 2) % 2 = 1.
    int parity = ((_playerTimeTrialPos % 2) + 2) % 2;
    std::vector<TavroCarControllerAI*> finishers = neighbours.raceStandings ? neighbours.raceStandings()
                                                                            : std::vector<TavroCarControllerAI*>{};
    _playerMainRaceGridPos = 2 * GetPlayerFinishPosition(finishers) + parity;
    for (size_t i = 0; i < finishers.size(); ++i) {
        size_t entry = 2 * i + parity;
        // With 20 entries and parity 1, finisher 9 fills entry 19; finisher 10 would need entry
        // 21, so the copying stops.
        if (entry >= RaceWeekendResults.size()) break;
        RaceWeekendResults[entry].FastestLapTime = 0.0f;
        RaceWeekendResults[entry].DriverName = finishers[i]->GetDriverName();
    }
}

int ApplicationManager::GetPlayerFinishPosition(const std::vector<TavroCarControllerAI*>& raceDrivers) const
{
    for (size_t i = 0; i < raceDrivers.size(); ++i) {
        if (raceDrivers[i] && neighbours.isPlayerCar && neighbours.isPlayerCar(*raceDrivers[i])) return static_cast<int>(i);
    }
    engine::Log::Error("Player not found in list.");
    // Last place stands in for a player who is not found: 9 in a list of ten, -1 in an empty one.
    return static_cast<int>(raceDrivers.size()) - 1;
}

void ApplicationManager::CheckIdle()
{
    bool playerCar = neighbours.playerCarExists && neighbours.playerCarExists();
    bool input = neighbours.anyInputHeld && neighbours.anyInputHeld();
    // The clock measures one unbroken idle stretch, so a held input or the lack of a player car
    // sends it back to zero. A link that is not set reads as false; without playerCarExists the
    // timeout cannot be reached.
    if (input || !playerCar) {
        _elapsedTimeAFKWhileInRace = 0.0f;
        return;
    }
    _elapsedTimeAFKWhileInRace += engine::Time::deltaTime();
    if (_elapsedTimeAFKWhileInRace <= static_cast<float>(GameConstants::AFK_TIMER)) return;
    if (neighbours.isInNetworkRoom && neighbours.isInNetworkRoom() && neighbours.leaveNetworkRoom) neighbours.leaveNetworkRoom();
    if (UIManager* screens = UIManager::Instance(); screens && screens->EndOfRaceUIInstance) {
        screens->EndOfRaceUIInstance->ResetAfterAFK();
    }
    ExitRace(true, false, true, false);
    // The car may still exist at the next call, which would pass the limit again and exit a second
    // time if the clock kept its value.
    _elapsedTimeAFKWhileInRace = 0.0f;
}
