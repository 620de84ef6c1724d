#include "racescene/TrackManager.h"

#include "foundation/DeviceServices.h"
#include "foundation/GameConstants.h"
#include "foundation/TuningTables.h"
#include "platform/render/Material.h"
#include "race/TavroCarCamera.h"
#include "race/TavroLevelLoadVariables.h"
#include "race/TavroStatistics.h"
#include "shell/ApplicationManager.h"
#include "shell/UIManager.h"

#include <functional>

namespace {

// Every descendant of the object (inactive ones too), depth first, in hierarchy order.
void Descendants(engine::Transform& parent, std::vector<engine::GameObject*>& out)
{
    for (engine::Transform* child : parent.children()) {
        out.push_back(&child->gameObject());
        Descendants(*child, out);
    }
}

// Shows the board object and, numbering its descendants from 1, keeps those of one parity.
void Alternate(engine::GameObject& boards, bool keepOdd)
{
    boards.SetActive(true);
    std::vector<engine::GameObject*> descendants;
    Descendants(boards.transform(), descendants);
    for (std::size_t i = 0; i < descendants.size(); ++i) {
        const bool odd = (i + 1) % 2 == 1;
        descendants[i]->SetActive(odd == keepOdd);
    }
}

void DestroyBoards(engine::Ref<engine::GameObject>& boards)
{
    if (boards) engine::Destroy(*boards);
}

void ShowBoards(engine::Ref<engine::GameObject>& boards)
{
    if (boards) boards->SetActive(true);
}

} // namespace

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
    ShowFlag(GreenFlagTexture);
    const ApplicationManager* application = ApplicationManager::Instance();
    const bool chosen = application && application->neighbours.currentAdvertNetwork;
    SetAdvertNetwork(chosen ? application->neighbours.currentAdvertNetwork() : GameConstants::AdNetwork::None);
}

void TrackManager::OnDisable() { ShowFlag(GreenFlagTexture); }

void TrackManager::ShowFlag(const std::shared_ptr<const render::Texture>& flag)
{
    if (FlagMaterial) FlagMaterial->SetMainTexture(flag);
}

void TrackManager::SetAdvertNetwork(GameConstants::AdNetwork adNetwork)
{
    const RaceAdvertisingPeriod* period = engine::FindObjectOfType<RaceAdvertisingPeriod>();
    engine::Log::Warning("Setting Ads to: {0}. BS has Ads: {1}", zorvex::EnumName(adNetwork),
                         period && period->HasAdsToServe() ? "True" : "False");
    using Network = GameConstants::AdNetwork;
    switch (adNetwork) {
    case Network::None:
        DestroyBoards(BidstackPrefab);
        DestroyBoards(AdvertyPrefab);
        DestroyBoards(AnzuPrefab);
        break;
    case Network::Anzu:
        DestroyBoards(BidstackPrefab);
        DestroyBoards(AdvertyPrefab);
        ShowBoards(AnzuPrefab);
        break;
    case Network::Adverty:
        DestroyBoards(BidstackPrefab);
        ShowBoards(AdvertyPrefab);
        DestroyBoards(AnzuPrefab);
        break;
    case Network::Bidstack:
        EnableBidstack();
        DestroyBoards(AdvertyPrefab);
        DestroyBoards(AnzuPrefab);
        break;
    case Network::AA:
        DestroyBoards(BidstackPrefab);
        SetAlternatingAdverty();
        SetAlternatingAnzu();
        break;
    case Network::AAB:
        EnableBidstack();
        SetAlternatingAdverty();
        SetAlternatingAnzu();
        break;
    case Network::AB:
        EnableBidstack();
        DestroyBoards(AdvertyPrefab);
        ShowBoards(AnzuPrefab);
        break;
    case Network::BA:
        EnableBidstack();
        ShowBoards(AdvertyPrefab);
        DestroyBoards(AnzuPrefab);
        break;
    }
}

void TrackManager::SetAlternatingAnzu()
{
    if (AnzuPrefab) Alternate(*AnzuPrefab, true);
}

void TrackManager::SetAlternatingAdverty()
{
    if (AdvertyPrefab) Alternate(*AdvertyPrefab, false);
}

void TrackManager::EnableBidstack()
{
    if (!BidstackPrefab) return;
    BidstackPrefab->SetActive(true);
    // The first service's period for this race; without the online layer there is none.
    if (auto* period = engine::FindObjectOfType<RaceAdvertisingPeriod>()) period->SetStartSession();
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

void TrackManager::UpdateFlagStatus(int racePosition, int currentLap)
{
    if (racePosition != 1) return;
    const ApplicationManager* application = ApplicationManager::Instance();
    const int laps = application ? application->CurrentLapCount() : TavroStatistics::totalLaps;
    // Delayed calls of the track manager: they die with it, so a track left before they are due
    // never changes a flag.
    if (currentLap == laps - 2) {
        CallDelayed([this] { ShowFlag(WhiteFlagTexture); }, 5.0f);
    } else if (currentLap == laps - 1) {
        CallDelayed([this] { ShowFlag(ChequredFlagTexture); }, 5.0f);
    }
}

int TrackManager::StandingsCarCount() const
{
    return TavroStatisticsInstance ? static_cast<int>(TavroStatisticsInstance->OpponentsVar.size()) : 0;
}
