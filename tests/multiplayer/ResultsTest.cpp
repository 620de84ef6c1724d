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

    Peer* guest = nullptr;
    testing_support::RecordingView guestView;

    void TearDown() override
    {
        if (guest) (*guest)->UnregisterView(PhotonManager::PHOTON_VIEW_ID, guestView);
        MultiplayerTest::TearDown();
    }

    EndOfRaceUI& results() { return dynamic_cast<EndOfRaceUI&>(*screens().EndOfRaceUIInstance); }

    // The game hosts a started race with one guest; the guest finishes first and faster, then
    // the game's player, whose results then list both.
    void BothFinish()
    {
        SignIn();
        photon().CreateRoom("Jo's Race", "", Tracks::ZVM, CarTypes::BMod, GameConstants::DayNight::Day, 3, 20);
        ASSERT_TRUE(PumpUntil([&] { return photon().InRoom(); }));
        guest = &peers.Connect(2);
        (*guest)->RegisterView(PhotonManager::PHOTON_VIEW_ID, guestView);
        (*guest)->JoinRoom(photon().CurrentRoom()->name);
        ASSERT_TRUE(RelayPeers::Await(*guest, "JoinedRoom"));
        ASSERT_TRUE(PumpUntil([&] { return photon().CurrentRoom()->PlayerCount() == 2; }));
        photon().Client().SetRoomProperties(
            {{std::string(PhotonManager::STATUS_KEY), static_cast<std::int32_t>(KVDRaceRoom::State::Ingame)}});
        app().CurrentRaceMode = GameConstants::RaceType::MultiPlayer;
        playerCar = true;

        (*guest)->SetLocalPlayerProperties({{"TRT", 65.0f}, {"FLT", 21.0f}});
        ASSERT_TRUE(AwaitPlayerProperty(GuestActor(), "TRT", 65.0f));
        (*guest)->Rpc(PhotonManager::PHOTON_VIEW_ID, "EndOfGameMessage_RPC", net::RpcTarget::AllViaServer, {});
        ASSERT_TRUE(PumpUntil([&] { return photon().PlayerIdsFinishedRace().size() == 1; }));
        photon().SetTotalRaceTime(70.0f);
        photon().SetFastestLapTime(22.0f);
        screens().ShowUI(UIManager::UIScreen::EndOfRace);
        ASSERT_TRUE(PumpUntil([&] { return results().MpFinishedPlayers().size() == 2; }));
        RunFor(1.1f);
    }
    std::int32_t GuestActor() { return (*guest)->LocalActorNumber(); }
    // The row's driver, status and vote columns.
    std::string Row(int i)
    {
        const EndOfRaceResultElement& row = *results().EndOfRaceResultElements[static_cast<std::size_t>(i)];
        return row.DriverNameText->text + " | " + row.StatusText->text + " | " + row.VoteStatusText->text;
    }
};

TEST_F(ResultsOnlineTest, BothFinishersOpenTheCountdownTheOthersVoteShowsAndItsDepartureEndsTheSession)
{
    BothFinish();
    EXPECT_EQ(Row(0), "Driver 2 | Finished | Did not vote");
    EXPECT_EQ(Row(1), photon().LocalPlayer()->nickname + " | Finished | Did not vote");
    EXPECT_EQ(results().EndOfRaceResultElements[0]->LapValue1Text->text, "65.000");
    EXPECT_TRUE(results().VoteRestartButton->interactable) << "everyone in the room has finished";
    EXPECT_TRUE(photon().IsRestartTimerRunning());

    (*guest)->SetLocalPlayerProperties({{"WTR", true}});
    ASSERT_TRUE(AwaitPlayerProperty(GuestActor(), "WTR", true));
    RunFor(1.0f);
    EXPECT_EQ(Row(0), "Driver 2 | Finished | Voted yes");
    EXPECT_TRUE(results().VoteRestartButtonText->text.starts_with("Restarting in 5")) << results().VoteRestartButtonText->text;

    // The guest's car on the track, as the race scene's assistant holds it.
    TavroManagerKVDAssistant& assistant = engine::GameObject::Create("Track").AddComponent<TavroManagerKVDAssistant>();
    engine::GameObject& car = engine::GameObject::Create("GuestCar");
    car.AddComponent<TavroCarControllerAI>().driverName = "Driver 2";
    car.AddComponent<CarVisuals>();
    assistant.OtherPlayers.emplace_back(&car.AddComponent<AIAPI>());

    (*guest)->LeaveRoom();
    ASSERT_TRUE(PumpUntil([&] { return photon().CurrentRoom()->PlayerCount() == 1; }));
    EXPECT_EQ(Row(0), "Driver 2 | Finished and left | Voted no");
    EXPECT_FALSE(results().IsRestartTimerRunning()) << "one player left: the countdown is cancelled";
    EXPECT_EQ(assistant.OtherPlayers.size(), 1u) << "a player who finished keeps its car and its result";
    EXPECT_TRUE(Logged("Player Driver 2 left room after finishing race in 65 with a fastest lap of 21. "));

    // The cancelled countdown ends at its next tick, and alone the player cannot race again.
    ASSERT_TRUE(PumpUntil([&] { return !photon().InRoom(); }));
    RunFor(1.0f);
    EXPECT_FALSE(results().VoteRestartButton->interactable);
    EXPECT_EQ(results().VoteRestartButtonText->text, "Not enough players to restart");
}

TEST_F(ResultsOnlineTest, WhenBothVoteTheRaceRestartsAndTheResultsAreCleared)
{
    BothFinish();
    (*guest)->SetLocalPlayerProperties({{"WTR", true}});
    ASSERT_TRUE(AwaitPlayerProperty(GuestActor(), "WTR", true));
    results().VoteRestartButton->onClick.Invoke();
    EXPECT_FALSE(results().VoteRestartButton->interactable);
    ASSERT_TRUE(PumpUntil([&] { return Logged("Restarting race here..."); }));
    RunFor(0.5f);
    EXPECT_FALSE(results().IsShowing()) << "the restart leaves the results";
    EXPECT_TRUE(results().MpFinishedPlayers().empty());
    EXPECT_TRUE(photon().InRoom());
}

} // namespace
