// The loading screen's start handshake of an online race: the loading states the game
// publishes, the master's spawn and start calls, and the players who never get there.

#include "tests/multiplayer/MultiplayerFixture.h"

#include "app/MultiplayerLinks.h"
#include "shell/LoadingScreenElementHandler.h"

#include <algorithm>

using namespace testing_support;
using GameConstants::CarTypes;
using GameConstants::Tracks;
using State = LoadingScreenUI::MultiplayerLoadingState;

namespace {

class LoadingHandshakeTest : public MultiplayerTest {
protected:
    std::vector<std::string> calls; // the master's spawn and start calls
    Peer* guest = nullptr;

    void SetUp() override
    {
        MultiplayerTest::SetUp();
        app::LinkMultiplayer();
        LoadingScreenUI& loading = *screens().LoadingScreenUIInstance;
        // The spawn's own side: the car is there as soon as it is asked for.
        loading.neighbours.sendSpawnCarRPC = [this] {
            calls.emplace_back("spawn");
            photon().SetLocalPlayerProperties({{"LR", static_cast<std::int32_t>(State::Spawned)}});
        };
        loading.neighbours.sendTavroStartRaceRPC = [this] { calls.emplace_back("start"); };
        SignIn();
        photon().CreateRoom("Jo's Race", "", Tracks::ZVM, CarTypes::BMod, GameConstants::DayNight::Day, 3, 20);
        ASSERT_TRUE(PumpUntil([&] { return photon().InRoom(); }));
        guest = &peers.Connect(2);
        (*guest)->JoinRoom(photon().CurrentRoom()->name);
        ASSERT_TRUE(RelayPeers::Await(*guest, "JoinedRoom"));
        ASSERT_TRUE(PumpUntil([&] { return photon().CurrentRoom()->PlayerCount() == 2; }));
    }

    std::int32_t Me() { return photon().LocalPlayer()->actorNumber; }
    std::int32_t Own(const char* key)
    {
        const std::int32_t* value = net::Get<std::int32_t>(photon().LocalPlayer()->customProperties, key);
        return value ? *value : -1;
    }
    void GuestPublishes(State state)
    {
        (*guest)->SetLocalPlayerProperties({{"LR", static_cast<std::int32_t>(state)}});
        ASSERT_TRUE(AwaitPlayerProperty((*guest)->LocalActorNumber(), "LR", static_cast<std::int32_t>(state)));
    }
};

TEST_F(LoadingHandshakeTest, APlayerWhoLeavesWhileLoadingDropsOutAndTheOthersStillStart)
{
    app().CurrentRaceMode = GameConstants::RaceType::MultiPlayer;
    photon().SendStartRaceRPC({Me(), (*guest)->LocalActorNumber()});
    GuestPublishes(State::Loading);
    LoadingScreenUI& loading = *screens().LoadingScreenUIInstance;
    (*guest)->LeaveRoom();
    ASSERT_TRUE(PumpUntil([&] { return photon().CurrentRoom()->PlayerCount() == 1; }));
    RunFor(0.3f);
    ASSERT_EQ(loading.MPHandlerInstances().size(), 1u);
    EXPECT_EQ(loading.DisconnectedHandlerCount(), 1u);
    // Alone, the game finishes the handshake by itself.
    RunFor(12.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"spawn", "start"}));
    EXPECT_TRUE(photon().InRoom());
    // The master reports the dropped player when the screen goes.
    loading.Show(false);
    EXPECT_TRUE(Sent("MPTimeOutPlayers"));
}

TEST_F(LoadingHandshakeTest, AHandshakeThatNeverCompletesSendsTheGameHomeAtThe160thRefresh)
{
    app().CurrentRaceMode = GameConstants::RaceType::MultiPlayer;
    photon().SendStartRaceRPC({Me(), (*guest)->LocalActorNumber()});
    GuestPublishes(State::Loading);
    // A refresh comes on the first frame at or past its quarter second: every 8 frames at 30 a second.
    RunFor(42.0f);
    EXPECT_EQ(Own("LR"), 2);
    EXPECT_TRUE(photon().InRoom());
    RunFor(1.0f);
    EXPECT_TRUE(Logged("LoadingScreenUI: All Multiplayers are disconnected - Leave race."));
    EXPECT_TRUE(calls.empty());
    ASSERT_TRUE(PumpUntil([&] { return !photon().InRoom(); }));
    EXPECT_EQ(engine::SceneManager::activeSceneName(), "Empty");
}

} // namespace
