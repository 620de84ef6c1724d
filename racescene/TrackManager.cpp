#include "racescene/TrackManager.h"

#include "foundation/GameConstants.h"
#include "race/TavroLevelLoadVariables.h"
#include "race/TavroStatistics.h"

void TrackManager::Awake()
{
    KVDSingleton<TrackManager>::Awake();
    // The rolling-start cap is written when the track manager is created, before the grid
    // placer spawns the cars, so this race's cars take this track's value. (Written at the
    // first frame it reached only cars added later, and a single race ran on the cap of the
    // previous track.)
    if (TavroLevelLoadVariables* settings = TavroLevelLoadVariables::Instance()) {
        const bool elbowsUp = settings->trackToRace == zorvex::EnumName(GameConstants::Tracks::ElbowsUp);
        settings->rollingStartSpeedRestriction = elbowsUp ? 7.5f : 10.0f;
    }
    // (The flag shows the green flag and the advertising boards follow the backend's ad
    // network choice once the track's flag and the backend client exist.)
}

void TrackManager::Start()
{
    // The outer walls' friction depends on the race type, and the in-race screen is shown 1.5 s
    // after the start outside multiplayer; both come from the application state and screens
    // that arrive with the application shell.
}

void TrackManager::BlockAds(bool areAdsBlocked)
{
    if (AnzuPrefab) {
        GameConstants::SetLayerRecursively(*AnzuPrefab, areAdsBlocked ? 0 : 31);
    }
}

void TrackManager::UpdateFlagStatus(int, int)
{
    // (The flag material and the race's lap count from the application state arrive with the
    // track's flag and the shell.)
}

int TrackManager::StandingsCarCount() const
{
    return TavroStatisticsInstance ? static_cast<int>(TavroStatisticsInstance->OpponentsVar.size()) : 0;
}
