#pragma once

// The multiplayer fixture with the game's real track scenes and race-scene links, in an online
// race as the home screen's multiplayer button sets it up.

#include "tests/multiplayer/MultiplayerFixture.h"

#include "app/MultiplayerLinks.h"
#include "race/TavroPlaceCars.h"
#include "racescene/RaceScene.h"

namespace testing_support {

class TrackSceneTest : public MultiplayerTest {
protected:
    void SetUp() override
    {
        MultiplayerTest::SetUp();
        RegisterRaceScenes(ZORVEX_ASSETS_DIR);
        app::LinkMultiplayer();
        app().CurrentRaceMode = GameConstants::RaceType::MultiPlayer;
    }

    // This game hosts a room of street stocks at ZVM that another player joins.
    Peer& HostWithGuest(int guestAccount = 2)
    {
        photon().CreateRoom("Jo's Race", "", GameConstants::Tracks::ZVM, GameConstants::CarTypes::StreetStock,
                            GameConstants::DayNight::Day, 3, 20);
        EXPECT_TRUE(PumpUntil([&] { return photon().InRoom(); }));
        Peer& guest = peers.Connect(guestAccount);
        guest->JoinRoom(photon().CurrentRoom()->name);
        EXPECT_TRUE(RelayPeers::Await(guest, "JoinedRoom"));
        EXPECT_TRUE(PumpUntil([&] { return photon().CurrentRoom()->PlayerCount() == 2; }));
        return guest;
    }

    // The race flow loads the track; the test activates it as the loading screen would.
    void StartFlowAndLoadTrack(const std::vector<std::int32_t>& grid)
    {
        photon().SendStartRaceRPC(grid);
        ASSERT_TRUE(PumpUntil([&] { return app().SceneLoadingRoutine && app().SceneLoadingRoutine->progress() >= 0.9f; }));
        app().ActivateSceneNow();
        ASSERT_TRUE(PumpUntil([&] { return TavroPlaceCars::Instance() != nullptr; }));
    }
};

} // namespace testing_support
