// The restart vote's countdown after an online race: when it ends, who sends the restart, and
// the session's end when too few players are left.

#include "tests/multiplayer/MultiplayerFixture.h"

#include "foundation/SerializationHelpers.h"

#include <algorithm>

using namespace testing_support;
using GameConstants::CarTypes;
using GameConstants::Tracks;

namespace {

namespace Serialization = KVD::Util::Helpers::SerializationHelpers;

// Gives the fallback when the key holds no value of type T. The tests pass a fallback that differs
// from the expected value, so a missing property fails the check instead of passing unnoticed.
template <typename T>
T ValueOr(const net::Properties& properties, std::string_view key, T fallback)
{
    const T* value = net::Get<T>(properties, key);
    return value ? *value : fallback;
}

// The results screen's side of the vote, as calls.
class RecordingResults : public EndOfRaceScreen {
public:
    // Points at the fixture's list and has to be set before the game first calls the screen, since
    // the overrides use it unchecked.
    std::vector<std::string>* calls = nullptr;
    void RefreshPlayersNewRank() override { calls->emplace_back("ranks"); }
    void SetVoteRestartButtonState(bool interactable, const std::string& text) override
    {
        calls->push_back(fmt::format("button {0} {1}", interactable, text));
    }
    void ClearDidNotFinishResults() override { calls->emplace_back("clear"); }
};

// Puts a recording results screen in place of the game's own and signs in, so each test can
// compare three things: what the screen was told, what the log says and which calls reached the
// other player.
class RestartVoteTest : public MultiplayerTest {
protected:
    std::vector<std::string> resultsCalls; // what the results screen was asked to do
    testing_support::RecordingView guestView;
    // Stays null until HostWithGuest runs; TearDown uses that to tell whether a view needs
    // unregistering.
    Peer* guest = nullptr;

    void SetUp() override
    {
        MultiplayerTest::SetUp();
        engine::GameObject& holder = engine::GameObject::Create("RecordingResults");
        // The holder has to survive the scene changes a restart or the end of a session brings, as
        // the UI manager keeps pointing at its component.
        engine::DontDestroyOnLoad(holder);
        auto& results = holder.AddComponent<RecordingResults>();
        results.calls = &resultsCalls;
        screens().EndOfRaceUIInstance = &results;
        SignIn();
    }
    void TearDown() override
    {
        // guestView is destroyed before the peers in the base class, so the peer must let go of it
        // first.
        if (guest) (*guest)->UnregisterView(PhotonManager::PHOTON_VIEW_ID, guestView);
        MultiplayerTest::TearDown();
    }

    // The game hosts a room with one other player in it.
    void HostWithGuest(int account = 2)
    {
        photon().CreateRoom("Jo's Race", "", Tracks::ZVM, CarTypes::BMod, GameConstants::DayNight::Day, 3, 20);
        ASSERT_TRUE(PumpUntil([&] { return photon().InRoom(); }));
        guest = &peers.Connect(account);
        (*guest)->RegisterView(PhotonManager::PHOTON_VIEW_ID, guestView);
        (*guest)->JoinRoom(photon().CurrentRoom()->name);
        ASSERT_TRUE(RelayPeers::Await(*guest, "JoinedRoom"));
        // Waits for the game's own view of the room, since the guest can know it has joined before
        // the game does.
        ASSERT_TRUE(PumpUntil([&] { return photon().CurrentRoom()->PlayerCount() == 2; }));
    }
    // Searches everything logged so far, so a test that asks about a second round must clear the
    // log first.
    bool Restarted() const { return Logged("Restarting race here..."); }
    std::size_t RestartsSentToGuest() const
    {
        return static_cast<std::size_t>(std::count_if(guestView.calls.begin(), guestView.calls.end(), [](const std::string& call) {
            return call.starts_with("RestartGameFlowTrigger_RPC");
        }));
    }
};

// The guest's vote is in before the countdown starts, and the game votes between two ticks. The
// first tick then finds everyone agreed and sets the remaining time to zero, and the second one
// restarts the race.
TEST_F(RestartVoteTest, AUnanimousVoteRestartsAtTheNextTickWithANewGridForEveryone)
{
    HostWithGuest();
    (*guest)->SetLocalPlayerProperties({{"WTR", true}});
    // The vote has to reach the game first, or the tick would count one player as undecided.
    ASSERT_TRUE(AwaitPlayerProperty((*guest)->LocalActorNumber(), "WTR", true));
    photon().SetTotalRaceTime(61.0f);
    photon().StartRestartTimer();
    EXPECT_EQ(resultsCalls, std::vector<std::string>{"ranks"});
    RunFor(0.5f);
    photon().AddVoteToRestart();
    // The vote cleared the player's time; the tick after it finds every player voted.
    EXPECT_EQ(photon().LocalPlayer()->customProperties.count("TRT"), 0u);
    // 16 frames have run and 19 more make 35, just past the first tick at 30; the next 31 reach
    // 66, past the second at 60.
    RunFor(0.6f);
    EXPECT_EQ(photon().RemainingTimeToRestart, 0.0f);
    EXPECT_FALSE(Restarted());
    RunFor(1.0f);
    ASSERT_TRUE(Restarted());
    EXPECT_TRUE(Logged("I am MC and seding restart flow now!"));
    EXPECT_FALSE(photon().IsRestartTimerRunning());
    EXPECT_EQ(resultsCalls, (std::vector<std::string>{"ranks", "clear"}));
    // A fresh start: the vote and the loading state reset, a slot of the two-player grid taken.
    const net::Properties& mine = photon().LocalPlayer()->customProperties;
    EXPECT_EQ(ValueOr(mine, "WTR", true), false);
    EXPECT_EQ(ValueOr<std::int32_t>(mine, "LR", -1), 0);
    const std::int32_t slot = ValueOr<std::int32_t>(mine, "GP", -1);
    // The grid is shuffled, so either slot is right.
    EXPECT_TRUE(slot == 0 || slot == 1) << slot;
    ASSERT_TRUE(PumpUntil([&] { return RestartsSentToGuest() == 1; }));
    // 12 bytes are the count and two ids, so the guest is sent the whole grid.
    EXPECT_EQ(guestView.calls.back(), fmt::format("RestartGameFlowTrigger_RPC {0} 12", photon().LocalPlayer()->actorNumber));
}

TEST_F(RestartVoteTest, WithoutVotesTheMasterRestartsAfterSixtyTicks)
{
    HostWithGuest();
    photon().StartRestartTimer();
    // 1786 frames end just before the sixtieth tick at 1800, and the 19 that follow pass it.
    RunFor(59.5f);
    EXPECT_FALSE(Restarted());
    EXPECT_EQ(RestartsSentToGuest(), 0u);
    EXPECT_GT(photon().RemainingTimeToRestart, -0.5f);
    RunFor(0.6f);
    EXPECT_TRUE(Restarted());
    ASSERT_TRUE(PumpUntil([&] { return RestartsSentToGuest() == 1; }));
}

// A guest's countdown runs out without a restart of its own: it waits for the master's call. That
// call is then tried with a grid that has a byte too many, which is ignored, and with a proper
// one, which restarts the race.
TEST_F(RestartVoteTest, AGuestsCountdownSendsNothingAndItTakesTheMastersGridWhenItFits)
{
    Peer& host = HostRoom(2, "ZVM,BMod,1", RaceRoom(Tracks::ZVM, CarTypes::BMod, "Go"));
    testing_support::RecordingView hostView;
    host->RegisterView(PhotonManager::PHOTON_VIEW_ID, hostView);
    photon().JoinRoom(photon().GetRooms()[0]);
    ASSERT_TRUE(PumpUntil([&] { return photon().InRoom() && photon().CurrentRoom()->PlayerCount() == 2; }));
    photon().StartRestartTimer();
    RunFor(61.0f);
    EXPECT_FALSE(photon().IsRestartTimerRunning());
    EXPECT_FALSE(Logged("I am MC and seding restart flow now!"));
    EXPECT_FALSE(Restarted());
    EXPECT_TRUE(std::none_of(hostView.calls.begin(), hostView.calls.end(),
                             [](const std::string& call) { return call.starts_with("RestartGameFlowTrigger_RPC"); }));

    const std::int32_t me = photon().LocalPlayer()->actorNumber;
    const std::int32_t them = host->LocalActorNumber();
    net::Bytes longer = Serialization::IntListToBytes(std::vector<std::int32_t>{them, me});
    longer.push_back(0);
    host->Rpc(PhotonManager::PHOTON_VIEW_ID, "RestartGameFlowTrigger_RPC", net::RpcTarget::All, longer);
    // Two ids make 12 bytes and the added one makes 13. The logged refusal is a firm sign that the
    // call arrived, so no fixed wait is needed.
    ASSERT_TRUE(PumpUntil([&] { return Logged("A restart with a grid of 13 bytes was ignored."); }));
    EXPECT_FALSE(Restarted());
    host->Rpc(PhotonManager::PHOTON_VIEW_ID, "RestartGameFlowTrigger_RPC", net::RpcTarget::All,
              Serialization::IntListToBytes(std::vector<std::int32_t>{them, me}));
    ASSERT_TRUE(PumpUntil([&] { return Restarted(); }));
    // The guest's slot is its index in the master's grid {them, me}, so 1; it does not shuffle a
    // grid of its own.
    EXPECT_EQ(ValueOr<std::int32_t>(photon().LocalPlayer()->customProperties, "GP", -1), 1);
    host->UnregisterView(PhotonManager::PHOTON_VIEW_ID, hostView);
}

TEST_F(RestartVoteTest, WithFewerThanTwoPlayersTheRestartIsRefusedAndTheRoomLeft)
{
    const std::string notEnough = "button false Not enough players to restart";
    // A countdown cancelled once the other player has gone, and the results screen's own call
    // when it is alone: both end the session.
    int account = 2;
    // Each round ends back in the lobby and brings in a guest on a new account.
    for (const bool cancelRunningCountdown : {true, false}) {
        SCOPED_TRACE(cancelRunningCountdown ? "cancelled countdown" : "direct call");
        resultsCalls.clear();
        // The refusal logged in the first round would otherwise satisfy the check in the second.
        log.clear();
        HostWithGuest(account++);
        if (cancelRunningCountdown) {
            photon().StartRestartTimer();
            RunFor(3.0f);
        }
        (*guest)->LeaveRoom();
        // The refusal depends on the game's own player count, so the guest's departure has to be
        // seen before the restart is tried.
        ASSERT_TRUE(PumpUntil([&] { return photon().CurrentRoom()->PlayerCount() == 1; }));
        if (cancelRunningCountdown) {
            photon().CancelRestart();
            // The cancelled countdown ends at a tick, so this runs 32 frames, just over one
            // second.
            RunFor(1.05f);
            EXPECT_FALSE(photon().IsRestartTimerRunning());
        } else {
            photon().RestartGameFlowTrigger_RPC();
        }
        EXPECT_TRUE(Logged("Not Enough Players To Restart."));
        EXPECT_FALSE(Restarted());
        // The ranks are refreshed last, after the button was disabled with its message.
        EXPECT_EQ(resultsCalls.back(), "ranks");
        EXPECT_NE(std::find(resultsCalls.begin(), resultsCalls.end(), notEnough), resultsCalls.end());
        ASSERT_TRUE(PumpUntil([&] { return !photon().InRoom(); }));
        RunFor(0.2f);
        EXPECT_EQ(engine::SceneManager::activeSceneName(), "Empty");
        (*guest)->UnregisterView(PhotonManager::PHOTON_VIEW_ID, guestView);
        // The view is already unregistered; null keeps TearDown from doing it again.
        guest = nullptr;
        guestView.calls.clear();
        // The next round creates a room, which has to wait until the game is back in the lobby.
        ASSERT_TRUE(PumpUntil([&] { return photon().InLobby(); }));
    }
}

} // namespace
