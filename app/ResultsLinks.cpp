/*
 * Fills the callback slots of the pause, results and in-race screens with calls to the multiplayer
 * manager, the leaderboards and the player's car, and passes the room's events back the other way.
 * The callbacks look their manager up when they run and not when they are linked, so none keeps a
 * pointer that a scene change could leave dangling. The event handlers are added without keeping
 * their ids, so a second call of LinkMultiplayerResults would make them answer twice.
 */
#include "app/ResultsLinks.h"

#include "online/LeaderboardManager.h"
#include "online/PhotonManager.h"
#include "racescene/EndOfRaceUI.h"
#include "racescene/PlayerAPI.h"
#include "racescene/TavroManagerKVDAssistant.h"
#include "shell/UIManager.h"
#include "shell/screens/PauseMenuUI.h"

namespace app {

namespace {

PhotonManager* Photon() { return PhotonManager::Instance(); }

// The results screen, while it listens to the room (the screen is enabled).
EndOfRaceUI* ListeningResults()
{
    UIManager* screens = UIManager::Instance();
    // The cast gives null both for an empty slot and for a screen of another class, and either
    // counts as not listening.
    auto* results = screens ? dynamic_cast<EndOfRaceUI*>(screens->EndOfRaceUIInstance.get()) : nullptr;
    return results && results->isActiveAndEnabled() ? results : nullptr;
}

void LinkPauseMenuRankPoints(PauseMenuUI& pause)
{
    pause.neighbours.isCurrentRaceMpRanked = [] {
        // With no player's car the race counts as unranked.
        const PlayerAPI* player = PlayerAPI::Instance();
        return player && player->IsCurrentRaceMpRanked();
    };
    pause.neighbours.addLeaderboardRankXP = [](int delta) {
        if (LeaderboardManager* boards = LeaderboardManager::Instance()) boards->AddLeaderboardRankXP(delta);
    };
}

} // namespace

void LinkMultiplayerResults()
{
    UIManager* screens = UIManager::Instance();
    // Comes before the check for the multiplayer manager, so the pause menu gets its callbacks
    // even when there is none.
    if (screens && screens->PauseMenuUIInstance) LinkPauseMenuRankPoints(*screens->PauseMenuUIInstance);
    // From here on everything needs both the manager and the results screen, including the player
    // count of the in-race screen and the event handlers below.
    if (!Photon() || !screens || !screens->EndOfRaceUIInstance) return;
    EndOfRaceScreen::Neighbours& links = screens->EndOfRaceUIInstance->neighbours;
    links.room = [] {
        EndOfRaceScreen::Neighbours::Room state;
        PhotonManager* photon = Photon();
        const net::Room* room = photon ? photon->CurrentRoom() : nullptr;
        // Outside a room the state goes back untouched, with the defaults of its fields.
        if (!photon || !photon->InRoom() || !room) return state;
        state.inRoom = true;
        state.playerCount = room->PlayerCount();
        state.inGame = photon->GetCurrentRaceRoom().Status == KVDRaceRoom::State::Ingame;
        // While the local player is unknown, the actor number and nickname keep their defaults,
        // though the room itself is reported.
        if (const net::Player* local = photon->LocalPlayer()) {
            state.localActorNumber = local->actorNumber;
            state.localNickname = local->nickname;
        }
        return state;
    };
    links.sendEndOfGameMessage = [] {
        if (PhotonManager* photon = Photon()) photon->SendEndOfGameMessageRPC();
    };
    links.addVoteToRestart = [] {
        if (PhotonManager* photon = Photon()) photon->AddVoteToRestart();
    };
    links.startRestartTimer = [] {
        if (PhotonManager* photon = Photon()) photon->StartRestartTimer();
    };
    links.cancelRestart = [] {
        if (PhotonManager* photon = Photon()) photon->CancelRestart();
    };
    links.restartWithoutGrid = [] {
        if (PhotonManager* photon = Photon()) photon->RestartGameFlowTrigger_RPC();
    };
    links.remainingTimeToRestart = [] {
        const PhotonManager* photon = Photon();
        return photon ? photon->RemainingTimeToRestart : 0.0f;
    };
    links.addLeaderboardRankXP = [](int delta) {
        if (LeaderboardManager* boards = LeaderboardManager::Instance()) boards->AddLeaderboardRankXP(delta);
    };

    if (screens->InGameScreenUIInstance) {
        screens->InGameScreenUIInstance->neighbours.roomPlayerCount = [] {
            const PhotonManager* photon = Photon();
            const net::Room* room = photon ? photon->CurrentRoom() : nullptr;
            // No manager and no room both read as 0 players.
            return room ? room->PlayerCount() : 0;
        };
    }

    // The room's events reach the screen while it is enabled.
    PhotonManager::OnJoinedRoomEvent().Add([](const KVDRaceRoom&) {
        if (EndOfRaceUI* results = ListeningResults()) results->OnJoinedRoomEvent();
    });
    PhotonManager::OnOtherPlayerLeftEvent().Add([](const net::Player& player) {
        if (EndOfRaceUI* results = ListeningResults()) results->OnOtherPlayerLeftRoom(PhotonManager::Participant(player));
    });
    // The track's assistant takes a car whose player left before finishing out of the race.
    PhotonManager::OnOtherPlayerLeftEvent().Add([](const net::Player& player) {
        // A second handler on the same event, because the assistant must hear of a leaver even
        // while the results screen is not enabled.
        TavroManagerKVDAssistant* assistant = TavroManagerKVDAssistant::Instance();
        if (!assistant || !assistant->isActiveAndEnabled()) return;
        std::map<std::string, std::string> properties;
        for (const auto& [key, value] : player.customProperties) {
            // A null property is left out altogether, so the assistant finds no key instead of a
            // key with some text for null.
            if (!net::IsNull(value)) properties[key] = net::ToText(value);
        }
        assistant->OnOtherPlayerLeftRoom(player.nickname, properties);
    });
}

} // namespace app
