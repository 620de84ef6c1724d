#include "racescene/TrackManager.h"

#include "foundation/DeviceServices.h"
#include "foundation/GameConstants.h"
#include "foundation/TuningTables.h"
#include "race/TavroCarCamera.h"
#include "race/TavroLevelLoadVariables.h"
#include "race/TavroStatistics.h"
#include "shell/ApplicationManager.h"
#include "shell/UIManager.h"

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
    const ApplicationManager* application = ApplicationManager::Instance();
    if (!application) {
        return; // a race without the application (the race command): no walls by race type, no screens
    }
    const GameConstants::Tracks track = application->CurrentSelectedTrack();
    const GameConstants::RaceType mode = application->CurrentRaceMode;
    const bool single = mode == GameConstants::RaceType::SinglePlayer || mode == GameConstants::RaceType::Career;
    if (OutsideFullTrackWall) {
        const float friction = single ? GameConstants::Outside_FullTrackWall_Friction_SP(track)
                                      : GameConstants::Outside_FullTrackWall_Friction_MULTI(track);
        OutsideFullTrackWall->staticFriction = OutsideFullTrackWall->dynamicFriction = friction;
    }
    if (OutsideCornerWall) {
        OutsideCornerWall->staticFriction = single ? GameConstants::Outside_CornerWall_Friction_SP(track)
                                                   : GameConstants::Outside_CornerWall_Friction_MULTI(track);
        OutsideCornerWall->dynamicFriction = single ? GameConstants::Outside_CornerWall_Friction_SP(track) : 1.0f;
    }
    // Outside multiplayer the in-race screen replaces the loading screen shortly after the track
    // starts; in multiplayer the synchronised race start shows it.
    if (mode != GameConstants::RaceType::MultiPlayer) {
        CallDelayed([] {
            if (UIManager* ui = UIManager::Instance()) ui->ShowUI(UIManager::UIScreen::InGame);
        }, 1.5f);
    }
    if (auto* ads = engine::FindObjectOfType<RaceAdvertisingCamera>(); ads && TavroCarCameraInstance && TavroCarCameraInstance->_cameraRef) {
        ads->SetCamera(*TavroCarCameraInstance->_cameraRef);
    }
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
