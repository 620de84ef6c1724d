// The race flow's grid: its shuffle, and the grids a peer may send.

#include "tests/multiplayer/MultiplayerFixture.h"

#include "foundation/SerializationHelpers.h"
#include "platform/engine/Random.h"

#include <algorithm>
#include <iterator>
#include <set>

using namespace testing_support;
using GameConstants::CarTypes;
using GameConstants::Tracks;

namespace {

namespace Serialization = KVD::Util::Helpers::SerializationHelpers;

// Sorting a shuffled copy must give back the input, which proves that no player is lost or
// doubled. The set of grids then shows how many different orders the seeds reach. Seeding the
// generator with each number in turn keeps a failure repeatable.
TEST(GridOrder, TheShuffleIsAPermutationOfThePlayersAndReachesEveryOrder)
{
    // Sizes 0 and 1 check that the shuffle copes with a grid that has nothing to swap.
    for (int n : {0, 1, 2, 5, 20}) {
        std::vector<std::int32_t> players(static_cast<std::size_t>(n));
        // The ids 1, 4, 7 and so on are distinct, differ from their indexes, and ascend, so the
        // sorted grid can be compared with this list directly.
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
            // An empty or one-player grid has a single order, so all 200 seeds add the same entry
            // to the set.
            EXPECT_EQ(seen.size(), n == 2 ? 2u : 1u);
        } else if (n == 5) {
            // Five players have 120 orders. 200 even draws would reach about 97 of them, so 60
            // leaves a wide margin.
            EXPECT_GT(seen.size(), 60u);
        } else {
            // Twenty players have so many orders that a repeat within 200 seeds would point to a
            // poor shuffle.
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

// The host sends four bad grids and then a good one. The good one at the end proves that the call
// does reach the game, so the silence before it means the grids were refused, and that refusing
// them does not block a later start.
TEST_F(MultiplayerTest, AGridWhoseCountDoesNotMatchItsLengthOrThatExceedsARoomStartsNothing)
{
    SignIn();
    testing_support::RecordingView hostView;
    Peer& host = JoinHostedZvmRoom(hostView);
    ASSERT_TRUE(photon().InRoom());
    const std::int32_t me = photon().LocalPlayer()->actorNumber;
    const std::int32_t them = host->LocalActorNumber();

    // A grid is a four-byte count followed by four bytes for each id, so two players take 12
    // bytes; the extra byte makes 13.
    net::Bytes longer = Serialization::IntListToBytes(std::vector<std::int32_t>{me, them});
    longer.push_back(0);
    // Dropping the last four bytes leaves 8: the count still says two, but one id follows.
    net::Bytes shorter = Serialization::IntListToBytes(std::vector<std::int32_t>{me, them});
    shorter.resize(shorter.size() - 4);
    // This list's count and length agree and it includes the game's own player, so its size, one
    // above the room's limit, is the reason left to refuse it.
    std::vector<std::int32_t> crowd(PhotonManager::MAX_PLAYERS_IN_ROOM + 1, them);
    crowd[0] = me;
    for (const net::Bytes& payload : {longer, shorter, Serialization::IntListToBytes(crowd), net::Bytes{}}) {
        host->Rpc(PhotonManager::PHOTON_VIEW_ID, "StartRace_RPC", net::RpcTarget::Others, payload);
        // Nothing arrives to wait for when a grid is ignored, so the game gets 16 frames in which
        // a wrong start would show.
        RunFor(0.5f);
        EXPECT_FALSE(photon().HasStartedRaceFlow()) << payload.size() << " bytes";
    }
    host->Rpc(PhotonManager::PHOTON_VIEW_ID, "StartRace_RPC", net::RpcTarget::Others,
              Serialization::IntListToBytes(std::vector<std::int32_t>{them, me}));
    ASSERT_TRUE(PumpUntil([&] { return photon().HasStartedRaceFlow(); }));
    // GP is the zero-based index in the grid: with {them, me} the game takes slot 1.
    ASSERT_TRUE(RelayPeers::Await(host, fmt::format("PlayerProperty {0} GP=1", me)));
    // The view is a local, while the peer belongs to the fixture and outlives it, so it has to be
    // unregistered here.
    host->UnregisterView(PhotonManager::PHOTON_VIEW_ID, hostView);
}

} // namespace

namespace {

// The peer keeps using the view it was given by reference, so the view lives on the heap: its
// address stays the same when the Guest is moved into the vector.
struct Guest {
    RelayPeers::Peer* peer = nullptr;
    std::unique_ptr<testing_support::RecordingView> view;
};

TEST_F(MultiplayerTest, TheMasterListsEachFinisherWithATotalTimeOnceInTheOrderTheRelayDelivers)
{
    SignIn();
    photon().CreateRoom("Jo's Race", "", Tracks::ZVM, CarTypes::BMod, GameConstants::DayNight::Day, 10, 20);
    ASSERT_TRUE(PumpUntil([&] { return photon().InRoom(); }));
    std::vector<Guest> guests;
    for (int account : {2, 3, 4}) {
        Guest guest{&peers.Connect(account), std::make_unique<testing_support::RecordingView>()};
        (*guest.peer)->RegisterView(PhotonManager::PHOTON_VIEW_ID, *guest.view);
        (*guest.peer)->JoinRoom(photon().CurrentRoom()->name);
        ASSERT_TRUE(RelayPeers::Await(*guest.peer, "JoinedRoom"));
        guests.push_back(std::move(guest));
    }
    ASSERT_TRUE(PumpUntil([&] { return photon().CurrentRoom()->PlayerCount() == 4; }));
    const auto actor = [&](std::size_t i) { return (*guests[i].peer)->LocalActorNumber(); };
    // Each report reaches the relay before the next is sent (the guests' connections race otherwise).
    std::size_t reports = 0;
    // Arrival is counted at guest 0 whoever sent the report, its own included, because
    // AllViaServer sends the call back to the sender through the relay. The count is cumulative,
    // so a repeated report counts too. A failed ASSERT in here leaves the lambda, not the test.
    const auto finish = [&](std::size_t i) {
        (*guests[i].peer)->Rpc(PhotonManager::PHOTON_VIEW_ID, "EndOfGameMessage_RPC", net::RpcTarget::AllViaServer, {});
        ++reports;
        ASSERT_TRUE(PumpUntil([&] {
            return std::count_if(guests[0].view->calls.begin(), guests[0].view->calls.end(),
                                 [](const std::string& call) { return call.starts_with("EndOfGameMessage_RPC"); }) ==
                   static_cast<std::ptrdiff_t>(reports);
        }));
    };
    // Guest 2 has its time in, then guest 0; guest 1 reports without a time; guest 2 twice.
    for (std::size_t i : {std::size_t{2}, std::size_t{0}}) {
        (*guests[i].peer)->SetLocalPlayerProperties({{"TRT", 61.5f + static_cast<float>(i)}});
        // The master has to hold the time before the report arrives, or it would treat that guest
        // as one without a time.
        ASSERT_TRUE(PumpUntil([&] {
            const net::Player* player = photon().CurrentRoom()->FindPlayer(actor(i));
            return player && net::Get<float>(player->customProperties, "TRT");
        }));
    }
    // Guest 2 has the slower time, 63.5 against 61.5 for guest 0, but reports first. The expected
    // list therefore follows the reports and not the times.
    finish(2);
    finish(1);
    finish(2);
    finish(0);
    ASSERT_TRUE(PumpUntil([&] { return photon().PlayerIdsFinishedRace().size() == 2; }));
    // Leaves time for a wrong third entry to turn up after the two expected ones.
    RunFor(0.5f);
    EXPECT_EQ(photon().PlayerIdsFinishedRace(), (std::vector<std::int32_t>{actor(2), actor(0)}));
    // Each broadcast carries the whole list so far: one entry, then two.
    const std::int32_t me = photon().LocalPlayer()->actorNumber;
    // The recorded text is the call's name, its sender and its payload size: 4 bytes of count plus
    // 4 for each id gives 8, then 12. The report without a time and the repeated one add no
    // broadcast.
    const std::vector<std::string> broadcasts{fmt::format("BroadcastEndOfGameMessageResult_RPC {0} 8", me),
                                              fmt::format("BroadcastEndOfGameMessageResult_RPC {0} 12", me)};
    for (Guest& guest : guests) {
        std::vector<std::string> received;
        // The condition runs again on each pump, so the list is rebuilt each time to avoid
        // counting calls twice.
        ASSERT_TRUE(PumpUntil([&] {
            received.clear();
            std::copy_if(guest.view->calls.begin(), guest.view->calls.end(), std::back_inserter(received),
                         [](const std::string& call) { return call.starts_with("Broadcast"); });
            return received.size() >= 2;
        }));
        EXPECT_EQ(received, broadcasts);
        (*guest.peer)->UnregisterView(PhotonManager::PHOTON_VIEW_ID, *guest.view);
    }
}

TEST_F(MultiplayerTest, AGuestTakesTheMastersFinishOrderOncePerPlayerAndIgnoresOneThatDoesNotFit)
{
    SignIn();
    Peer& host = HostRoom(2, "ZVM,SuperLateModel,1", RaceRoom(Tracks::ZVM, CarTypes::SuperLateModel, "Go"));
    photon().JoinRoom(photon().GetRooms()[0]);
    ASSERT_TRUE(PumpUntil([&] { return photon().InRoom(); }));
    const auto broadcast = [&](const std::vector<std::int32_t>& list) {
        host->Rpc(PhotonManager::PHOTON_VIEW_ID, "BroadcastEndOfGameMessageResult_RPC", net::RpcTarget::Others,
                  Serialization::IntListToBytes(list));
    };
    // The first place of each id counts: the second 5 and 3 are dropped and the order stays 5, 3.
    broadcast({5, 3, 5, 3});
    ASSERT_TRUE(PumpUntil([&] { return !photon().PlayerIdsFinishedRace().empty(); }));
    EXPECT_EQ(photon().PlayerIdsFinishedRace(), (std::vector<std::int32_t>{5, 3}));
    // Had this oversized list been accepted, 7 would have joined the order.
    broadcast(std::vector<std::int32_t>(PhotonManager::MAX_PLAYERS_IN_ROOM + 1, 7));
    RunFor(0.5f);
    EXPECT_EQ(photon().PlayerIdsFinishedRace(), (std::vector<std::int32_t>{5, 3}));
}

} // namespace
