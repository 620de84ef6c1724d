// The results screen of an online race against a real relay: the game, as the room's master,
// lists its own finish and another player's from the relay's one order, shows that player's
// vote, and keeps its row and its car when it leaves after finishing.

#include "tests/multiplayer/MultiplayerFixture.h"

#include "app/ResultsLinks.h"
#include "racescene/EndOfRaceScreenBuilder.h"
#include "racescene/EndOfRaceUI.h"
#include "race/TavroCarControllerAI.h"
#include "racescene/AIAPI.h"
#include "racescene/CarVisuals.h"
#include "racescene/TavroManagerKVDAssistant.h"

using namespace testing_support;
using GameConstants::CarTypes;
using GameConstants::Tracks;

namespace {

class ResultsOnlineTest : public MultiplayerTest {
protected:
    ResultsOnlineTest()
    {
        screenBuilders.results = racescene::BuildResultsScreen;
        linkGame = app::LinkMultiplayerResults;
    }

    EndOfRaceUI& results() { return dynamic_cast<EndOfRaceUI&>(*screens().EndOfRaceUIInstance); }
    // The row's driver, status and vote columns.
    std::string Row(int i)
    {
        const EndOfRaceResultElement& row = *results().EndOfRaceResultElements[static_cast<std::size_t>(i)];
        return row.DriverNameText->text + " | " + row.StatusText->text + " | " + row.VoteStatusText->text;
    }
};

TEST_F(ResultsOnlineTest, BothFinishersAreListedInTimeOrderWithTheOthersVoteAndDeparture)
{
    SignIn();
    photon().CreateRoom("Jo's Race", "", Tracks::ZVM, CarTypes::BMod, GameConstants::DayNight::Day, 3, 20);
    ASSERT_TRUE(PumpUntil([&] { return photon().InRoom(); }));
    Peer& guest = peers.Connect(2);
    testing_support::RecordingView guestView;
    guest->RegisterView(PhotonManager::PHOTON_VIEW_ID, guestView);
    guest->JoinRoom(photon().CurrentRoom()->name);
    ASSERT_TRUE(RelayPeers::Await(guest, "JoinedRoom"));
    ASSERT_TRUE(PumpUntil([&] { return photon().CurrentRoom()->PlayerCount() == 2; }));
    photon().Client().SetRoomProperties({{std::string(PhotonManager::STATUS_KEY), static_cast<std::int32_t>(KVDRaceRoom::State::Ingame)}});
    app().CurrentRaceMode = GameConstants::RaceType::MultiPlayer;
    playerCar = true;
    const std::int32_t guestActor = guest->LocalActorNumber();

    // The guest finished first and faster; then the game's player finishes.
    guest->SetLocalPlayerProperties({{"TRT", 65.0f}, {"FLT", 21.0f}});
    ASSERT_TRUE(AwaitPlayerProperty(guestActor, "TRT", 65.0f));
    guest->Rpc(PhotonManager::PHOTON_VIEW_ID, "EndOfGameMessage_RPC", net::RpcTarget::AllViaServer, {});
    ASSERT_TRUE(PumpUntil([&] { return photon().PlayerIdsFinishedRace().size() == 1; }));
    photon().SetTotalRaceTime(70.0f);
    photon().SetFastestLapTime(22.0f);
    screens().ShowUI(UIManager::UIScreen::EndOfRace);
    ASSERT_TRUE(PumpUntil([&] { return results().MpFinishedPlayers().size() == 2; }));
    RunFor(1.1f);
    EXPECT_EQ(Row(0), "Driver 2 | Finished | Did not vote");
    EXPECT_EQ(Row(1), photon().LocalPlayer()->nickname + " | Finished | Did not vote");
    EXPECT_EQ(results().EndOfRaceResultElements[0]->LapValue1Text->text, "65.000");
    EXPECT_TRUE(results().VoteRestartButton->interactable) << "everyone in the room has finished";

    guest->SetLocalPlayerProperties({{"WTR", true}});
    ASSERT_TRUE(AwaitPlayerProperty(guestActor, "WTR", true));
    RunFor(1.0f);
    EXPECT_EQ(Row(0), "Driver 2 | Finished | Voted yes");

    // The guest's car on the track, as the race scene's assistant holds it.
    TavroManagerKVDAssistant& assistant = engine::GameObject::Create("Track").AddComponent<TavroManagerKVDAssistant>();
    engine::GameObject& car = engine::GameObject::Create("GuestCar");
    car.AddComponent<TavroCarControllerAI>().driverName = "Driver 2";
    car.AddComponent<CarVisuals>();
    assistant.OtherPlayers.emplace_back(&car.AddComponent<AIAPI>());

    guest->LeaveRoom();
    ASSERT_TRUE(PumpUntil([&] { return photon().CurrentRoom()->PlayerCount() == 1; }));
    EXPECT_EQ(Row(0), "Driver 2 | Finished and left | Voted no");
    EXPECT_FALSE(results().IsRestartTimerRunning()) << "one player left: the countdown stops";
    EXPECT_EQ(assistant.OtherPlayers.size(), 1u) << "a player who finished keeps its car and its result";
    EXPECT_TRUE(Logged("Player Driver 2 left room after finishing race in 65 with a fastest lap of 21. "));
    guest->UnregisterView(PhotonManager::PHOTON_VIEW_ID, guestView);
}

} // namespace
