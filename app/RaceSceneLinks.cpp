#include "app/RaceSceneLinks.h"

#include "race/TavroCarControllerAI.h"
#include "race/TavroStatistics.h"
#include "racescene/PlayerAPI.h"
#include "racescene/TrackManager.h"
#include "shell/ApplicationManager.h"

namespace app {

void LinkRaceScene(ApplicationManager& application)
{
    ApplicationManager::Neighbours& links = application.neighbours;
    links.playerCarExists = [] { return PlayerAPI::Instance() != nullptr; };
    links.isPlayerCar = [](const TavroCarControllerAI& car) { return car.GetComponent<PlayerAPI>() != nullptr; };
    links.setPreferredControls = [] {
        if (PlayerAPI* player = PlayerAPI::Instance()) player->SetPreferredControls();
    };
    links.blockAds = [](bool block) {
        if (TrackManager* track = TrackManager::Instance()) track->BlockAds(block);
    };
    links.raceStandings = [] {
        std::vector<TavroCarControllerAI*> cars;
        TrackManager* track = TrackManager::Instance();
        if (!track || !track->TavroStatisticsInstance) return cars;
        for (const auto& car : track->TavroStatisticsInstance->OpponentsVar) {
            if (car) cars.push_back(car.get());
        }
        return cars;
    };
}

} // namespace app
