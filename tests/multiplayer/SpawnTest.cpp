// The own car of a multiplayer race: spawned at the grid slot the host drew, inactive until the
// start call, and a spawn that cannot take a slot leaves the race.

#include "tests/multiplayer/TrackSceneFixture.h"

#include "race/TavroCarControllerAI.h"
#include "race/TavroStatistics.h"
#include "racescene/PlayerAPI.h"

using namespace testing_support;

namespace {

class SpawnTest : public TrackSceneTest {
protected:
    std::optional<std::int32_t> LocalProperty(std::string_view key)
    {
        const std::int32_t* value = net::Get<std::int32_t>(photon().LocalPlayer()->customProperties, key);
        return value ? std::optional(*value) : std::nullopt;
    }
};

TEST_F(SpawnTest, TheOwnCarSpawnsAtTheHostsGridSlotInactiveAndStartsOnTheMastersCall)
{
    SignIn();
    Peer& guest = HostWithGuest();
    std::vector<net::ObjectRecord> created;
    guest->onRemoteInstantiate = [&created](const net::ObjectRecord& record) { created.push_back(record); };
    const std::int32_t me = photon().LocalPlayer()->actorNumber;
    StartFlowAndLoadTrack({guest->LocalActorNumber(), me});
    ASSERT_EQ(LocalProperty("GP"), 1);
    // The track's own grid placer spawns no car of its own in an online race.
    TavroStatistics& standings = *TavroStatistics::instance();
    EXPECT_TRUE(standings.OpponentsVar.empty());
    EXPECT_EQ(engine::FindObjectOfType<PlayerAPI>(), nullptr);

    photon().SendSpawnCarRPC();
    ASSERT_TRUE(PumpUntil([&] { return photon().LocalCar() != nullptr && LocalProperty("LR") == 4; }));
    engine::GameObject& car = *photon().LocalCar();
    // Grid index 1 is the track's slot 2.
    const engine::Vector3 slot = TavroPlaceCars::Instance()->GridPositions[2]->position();
    EXPECT_LT((car.transform().position() - slot).magnitude(), 0.01f);
    EXPECT_FALSE(car.activeSelf());
    EXPECT_NE(car.GetComponent<PlayerAPI>(), nullptr);
    EXPECT_EQ(PlayerAPI::Instance(), car.GetComponent<PlayerAPI>());
    ASSERT_EQ(standings.OpponentsVar.size(), 1u);
    EXPECT_EQ(standings.OpponentsVar[0].get(), car.GetComponent<TavroCarControllerAI>());
    EXPECT_TRUE(Logged("SpawnMyCar: Registered car & set Hash to 'SPAWNED"));
    // The other player is told of the car, made from the class's template at the slot.
    ASSERT_TRUE(PumpUntil([&] { return !created.empty(); }));
    EXPECT_EQ(created[0].prefab, "Cars/StreetStock");
    EXPECT_EQ(created[0].owner, me);
    EXPECT_NEAR(created[0].position[0], slot.x, 0.01f);
    EXPECT_NEAR(created[0].position[2], slot.z, 0.01f);

    photon().SendTavroStartRaceRPC();
    ASSERT_TRUE(PumpUntil([&] { return car.activeSelf(); }));
    EXPECT_EQ(screens().NavigationHistory().back(), Screen::InGame);
    EXPECT_FALSE(TavroStatistics::instance()->startRaceManually);
    guest->onRemoteInstantiate = nullptr;
}

TEST_F(SpawnTest, ASpawnWithoutASlotLeavesTheRaceAndIgnoresTheStart)
{
    struct Case {
        const char* name;
        bool loadTrack;
        std::int32_t gridIndex; // published over the host's choice
    };
    SignIn();
    int guestAccount = 2;
    for (const Case& c : {Case{"no track scene", false, 0}, Case{"a grid index beyond the track", true, 40},
                          Case{"a negative grid index", true, -1}}) {
        SCOPED_TRACE(c.name);
        Peer& guest = HostWithGuest(guestAccount++);
        if (c.loadTrack) StartFlowAndLoadTrack({photon().LocalPlayer()->actorNumber, guest->LocalActorNumber()});
        photon().SetLocalPlayerProperties({{"GP", c.gridIndex}});
        events.clear();
        photon().SendSpawnCarRPC();
        ASSERT_TRUE(PumpUntil([&] { return !photon().InRoom(); }));
        EXPECT_TRUE(photon().HasFailedJoiningRace());
        EXPECT_EQ(photon().LocalCar(), nullptr);
        EXPECT_TRUE(Sent("FailedJoiningMPRace"));
        photon().TavroStartRace_RPC();
        EXPECT_TRUE(Logged("Will not start race as I failed to join room!"));
        guest->LeaveRoom();
        ASSERT_TRUE(PumpUntil([&] { return photon().InLobby() && !guest->InRoom(); }));
        RunFor(0.5f);
    }
}

} // namespace
