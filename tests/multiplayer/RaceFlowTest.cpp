// The race flow's grid: its shuffle, and the grids a peer may send.

#include "tests/multiplayer/MultiplayerFixture.h"

#include "foundation/SerializationHelpers.h"
#include "platform/engine/Random.h"

#include <algorithm>
#include <set>

using namespace testing_support;
using GameConstants::CarTypes;
using GameConstants::Tracks;

namespace {

namespace Serialization = KVD::Util::Helpers::SerializationHelpers;

TEST(GridOrder, TheShuffleIsAPermutationOfThePlayersAndReachesEveryOrder)
{
    for (int n : {0, 1, 2, 5, 20}) {
        std::vector<std::int32_t> players(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) players[static_cast<std::size_t>(i)] = 3 * i + 1;
        std::set<std::vector<std::int32_t>> seen;
        for (std::uint32_t seed = 1; seed <= 200; ++seed) {
            engine::RandomGenerator random(seed);
            std::vector<std::int32_t> grid = players;
            PhotonManager::Shuffle(grid, [&random](int min, int max) { return random.Next(min, max); });
            std::vector<std::int32_t> sorted = grid;
            std::sort(sorted.begin(), sorted.end());
            ASSERT_EQ(sorted, players) << n << " players, seed " << seed;
            seen.insert(grid);
        }
        // Nobody keeps a fixed slot: two players see both orders, twenty a new one every time.
        if (n <= 2) {
            EXPECT_EQ(seen.size(), n == 2 ? 2u : 1u);
        } else if (n == 5) {
            EXPECT_GT(seen.size(), 60u);
        } else {
            EXPECT_EQ(seen.size(), 200u);
        }
    }
    // Three players: each of the six orders turns up.
    std::vector<std::int32_t> three{1, 2, 3};
    std::set<std::vector<std::int32_t>> orders;
    for (std::uint32_t seed = 1; seed <= 100; ++seed) {
        engine::RandomGenerator random(seed);
        std::vector<std::int32_t> grid = three;
        PhotonManager::Shuffle(grid, [&random](int min, int max) { return random.Next(min, max); });
        orders.insert(grid);
    }
    EXPECT_EQ(orders.size(), 6u);
}

TEST_F(MultiplayerTest, AGridWhoseCountDoesNotMatchItsLengthOrThatExceedsARoomStartsNothing)
{
    SignIn();
    Peer& host = HostRoom(2, "ZVM,SuperLateModel,1", RaceRoom(Tracks::ZVM, CarTypes::SuperLateModel, "Go"));
    testing_support::RecordingView hostView;
    host->RegisterView(PhotonManager::PHOTON_VIEW_ID, hostView);
    photon().JoinRoom(photon().GetRooms()[0]);
    ASSERT_TRUE(PumpUntil([&] { return photon().InRoom(); }));
    const std::int32_t me = photon().LocalPlayer()->actorNumber;
    const std::int32_t them = host->LocalActorNumber();

    net::Bytes longer = Serialization::IntListToBytes(std::vector<std::int32_t>{me, them});
    longer.push_back(0);
    net::Bytes shorter = Serialization::IntListToBytes(std::vector<std::int32_t>{me, them});
    shorter.resize(shorter.size() - 4);
    std::vector<std::int32_t> crowd(PhotonManager::MAX_PLAYERS_IN_ROOM + 1, them);
    crowd[0] = me;
    for (const net::Bytes& payload : {longer, shorter, Serialization::IntListToBytes(crowd), net::Bytes{}}) {
        host->Rpc(PhotonManager::PHOTON_VIEW_ID, "StartRace_RPC", net::RpcTarget::Others, payload);
        RunFor(0.5f);
        EXPECT_FALSE(photon().HasStartedRaceFlow()) << payload.size() << " bytes";
    }
    host->Rpc(PhotonManager::PHOTON_VIEW_ID, "StartRace_RPC", net::RpcTarget::Others,
              Serialization::IntListToBytes(std::vector<std::int32_t>{them, me}));
    ASSERT_TRUE(PumpUntil([&] { return photon().HasStartedRaceFlow(); }));
    ASSERT_TRUE(RelayPeers::Await(host, fmt::format("PlayerProperty {0} GP=1", me)));
    host->UnregisterView(PhotonManager::PHOTON_VIEW_ID, hostView);
}

} // namespace
