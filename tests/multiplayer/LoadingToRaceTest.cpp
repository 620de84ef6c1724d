// The whole start of an online race on a real track: the loading screen takes every player from
// loading to a spawned car at the host's grid slot, and the master starts the race.

#include "tests/multiplayer/TrackSceneFixture.h"

#include "shell/LoadingScreenUI.h"

using namespace testing_support;
using State = LoadingScreenUI::MultiplayerLoadingState;

namespace {

class LoadingToRaceTest : public TrackSceneTest {};

TEST_F(LoadingToRaceTest, EveryPlayerLoadsActivatesAndSpawnsAtTheHostsGridSlotBeforeTheMasterStarts)
{
    SignIn();
    Peer& guest = HostWithGuest();
    testing_support::RecordingView guestView;
    guest->RegisterView(PhotonManager::PHOTON_VIEW_ID, guestView);
    const std::int32_t me = photon().LocalPlayer()->actorNumber;
    const auto own = [&] {
        const std::int32_t* state = net::Get<std::int32_t>(photon().LocalPlayer()->customProperties, "LR");
        return state ? *state : -1;
    };
    const auto guestPublishes = [&](State state) {
        guest->SetLocalPlayerProperties({{"LR", static_cast<std::int32_t>(state)}});
        ASSERT_TRUE(AwaitPlayerProperty(guest->LocalActorNumber(), "LR", static_cast<std::int32_t>(state)));
    };
    const auto guestReceived = [&](const std::string& call) {
        return PumpUntil([&] {
            return std::any_of(guestView.calls.begin(), guestView.calls.end(), [&](const std::string& c) { return c.starts_with(call); });
        });
    };

    photon().SendStartRaceRPC({guest->LocalActorNumber(), me});
    ASSERT_EQ(screens().CurrentUIScreen(), Screen::LoadingScreen);
    EXPECT_EQ(own(), 1);
    guestPublishes(State::Loading);
    guestPublishes(State::Loaded);
    // The host activates its track once its own minimum time is over, then waits for the guest.
    ASSERT_TRUE(PumpUntil([&] { return own() == 3; }));
    EXPECT_EQ(photon().LocalCar(), nullptr);
    guestPublishes(State::Activated);
    ASSERT_TRUE(guestReceived("SpawnCar_RPC"));
    ASSERT_TRUE(PumpUntil([&] { return own() == 4 && photon().LocalCar(); }));
    // Grid index 1 is the track's slot 2.
    const engine::Vector3 slot = TavroPlaceCars::Instance()->GridPositions[2]->position();
    EXPECT_LT((photon().LocalCar()->transform().position() - slot).magnitude(), 0.01f);
    guestPublishes(State::Spawned);
    ASSERT_TRUE(guestReceived("TavroStartRace_RPC"));
    ASSERT_TRUE(PumpUntil([&] { return photon().LocalCar()->activeSelf(); }));
    EXPECT_EQ(screens().NavigationHistory().back(), Screen::InGame);
    // The guest saw each of the host's loading states, in order.
    std::vector<std::int32_t> seen;
    const std::string prefix = fmt::format("PlayerProperty {0} LR=", me);
    for (const std::string& event : guest.log.events) {
        if (event.starts_with(prefix)) seen.push_back(std::stoi(event.substr(prefix.size())));
    }
    ASSERT_GE(seen.size(), 4u);
    EXPECT_EQ(std::vector<std::int32_t>(seen.end() - 4, seen.end()), (std::vector<std::int32_t>{1, 2, 3, 4}));
    guest->UnregisterView(PhotonManager::PHOTON_VIEW_ID, guestView);
}

} // namespace
