// The waiting room as its players see it: the rows in rank order with host, ready state and
// connection quality, the ranked and slots texts, the host's start reaching the others.

#include "tests/multiplayer/MultiplayerFixture.h"

using namespace testing_support;
using GameConstants::CarTypes;
using GameConstants::Tracks;

namespace {

const std::string ROOM = "UIManager/ScreensCanvas/MultiPlayerWaitingRoomUI/Background/";

// One row as a player sees it. The texts are copied out of the widgets, so the snapshot stays
// usable after the screen rebuilds or reorders its rows.
struct Row {
    std::string name, rank, status;
    bool host = false, own = false;
};

// Walks the children of the list in their order under the parent, so an index in the result is a
// position in the list and the tests can check the sorting by index.
std::vector<Row> ShownRows(MultiPlayerWaitingRoomUI& room)
{
    std::vector<Row> rows;
    for (engine::Transform* child : room.WaitingRoomContentParent->children()) {
        auto* row = child->gameObject().GetComponent<WaitingRoomElementHandler>();
        // Children without a row handler and rows that are switched off are skipped, so the size
        // of the result is the number of rows in use.
        if (!row || !child->gameObject().activeSelf()) continue;
        // The host and own marks are read from whether the icon and the background are switched
        // on, not from the room's data.
        rows.push_back({row->PlayerNameText->text, row->RankText->text, row->StatusText->text,
                        row->HostIcon->gameObject().activeSelf(), row->Background->gameObject().activeSelf()});
    }
    return rows;
}

} // namespace

// BandOf is called directly, so no relay or screen is needed. The cases sit on both sides of each
// limit: 0 to 149 is green, 150 to 249 orange, and 250 upwards red. A ping of -1 gives white with
// the first sprite and no event.
TEST(WaitingRoomRow, PingBandsColourTheConnectionIcon)
{
    // The colours are compared with EXPECT_EQ, so these digits have to match the band's own
    // colour: they are 131/255 and 30/255 as floats.
    const engine::Color orange(1.0f, 0.5137255f, 0.11764706f, 1.0f);
    struct Case {
        std::int32_t ping;
        engine::Color color;
        int sprite;
        const char* event;
    } cases[] = {
        {-1, engine::Color::white, 0, nullptr},      {0, engine::Color(0, 1, 0, 1), 0, "PingStatusGreen"},
        {149, engine::Color(0, 1, 0, 1), 0, "PingStatusGreen"}, {150, orange, 1, "PingStatusOrange"},
        {249, orange, 1, "PingStatusOrange"},       {250, engine::Color(1, 0, 0, 1), 2, "PingStatusRed"},
        {5000, engine::Color(1, 0, 0, 1), 2, "PingStatusRed"},
    };
    for (const Case& c : cases) {
        const WaitingRoomElementHandler::PingBand band = WaitingRoomElementHandler::BandOf(c.ping);
        EXPECT_EQ(band.color, c.color) << c.ping;
        EXPECT_EQ(band.sprite, c.sprite) << c.ping;
        EXPECT_STREQ(band.event ? band.event : "", c.event ? c.event : "") << c.ping;
    }
}

TEST_F(MultiplayerTest, TheWaitingRoomOrdersPlayersByRankAndCountsTowardsARankedRace)
{
    SignIn();
    // Set before the room is created, and equal to Driver 2's points below, so that the order of a
    // tie can be checked.
    app().MultiPlayerXp = 5;
    // The last two numbers are 12 laps and room for 4 players; the lap and slot texts below follow
    // from them.
    photon().CreateRoom("Jo's Race", "1234", Tracks::RichmondRaceway, CarTypes::StreetStock, GameConstants::DayNight::Night, 12, 4);
    screens().ShowUI(Screen::MultiPlayerWaitingRoom);
    ASSERT_TRUE(PumpUntil([&] { return photon().InRoom(); }));
    RunFor(1.1f);
    EXPECT_EQ(*ui::TestDriver::ReadText(ROOM + "WaitingRoomInfo/RaceNameText"), "1 : Jo's Race (PW: 1234)");
    EXPECT_EQ(*ui::TestDriver::ReadText(ROOM + "WaitingRoomInfo/LapsText"), "12 Laps");
    // A ranked race takes four players here, so one player alone still needs 4 - 1 = 3 more. The
    // slots text below counts down from the room's limit, which is also 4.
    EXPECT_EQ(*ui::TestDriver::ReadText(ROOM + "WaitingRoomInfo/MPRankedTextButton"), "Not ranked: 3 more players needed");
    EXPECT_EQ(*ui::TestDriver::ReadText(ROOM + "WaitingRoomInfo/SlotsLeftText"), "3/4 slots left");
    EXPECT_TRUE(ui::TestDriver::IsShown(ROOM + "StartRaceButton"));
    EXPECT_FALSE(ui::TestDriver::IsShown(ROOM + "SetReadyButton")) << "the host never sees a ready button";
    EXPECT_FALSE(waitingRoom().StartRaceButton->interactable) << "alone, the host cannot start";

    // Two guests with as many rank points, then one with more; their published round trips.
    struct Guest {
        int account;
        std::int32_t points, ping;
    } guests[] = {{2, 5, 149}, {3, 9, 250}};
    // Holds addresses of peers that the fixture owns, so a later Connect must leave the earlier
    // peers where they are.
    std::vector<Peer*> joined;
    for (const Guest& guest : guests) {
        Peer& peer = peers.Connect(guest.account);
        // Published before joining, so each guest enters the room with its points, ping and ready
        // state already set.
        peer->SetLocalPlayerProperties({{"MPXP", guest.points}, {"PNG", guest.ping}, {"RC", false}});
        peer->JoinRoom(photon().CurrentRoom()->name, "1234");
        ASSERT_TRUE(RelayPeers::Await(peer, "JoinedRoom"));
        joined.push_back(&peer);
    }
    ASSERT_TRUE(PumpUntil([&] { return photon().CurrentRoom()->PlayerCount() == 3; }));
    // Driver 2 alone turns ready. Driver 3 keeps its false, which lets the status column show both
    // texts.
    joined[0]->client->SetLocalPlayerProperties({{"RC", true}});
    ASSERT_TRUE(AwaitPlayerProperty(joined[0]->client->LocalActorNumber(), "RC", net::Value(true)));
    RunFor(1.1f);

    const std::vector<Row> rows = ShownRows(waitingRoom());
    ASSERT_EQ(rows.size(), 3u);
    // In joining order the points are 5 for the game, 5 for Driver 2 and 9 for Driver 3. Sorting
    // from high to low while leaving ties alone gives Driver 3, Jo Racer, Driver 2.
    EXPECT_EQ(rows[0].name, "Driver 3") << "most points first";
    EXPECT_EQ(rows[1].name, "Jo Racer") << "equal points keep the joining order";
    EXPECT_EQ(rows[2].name, "Driver 2");
    EXPECT_EQ(rows[0].rank, "9");
    EXPECT_TRUE(rows[1].host && rows[1].own);
    EXPECT_EQ(rows[1].status, "Ready") << "the host shows as ready without publishing it";
    EXPECT_EQ(rows[2].status, "Ready");
    EXPECT_EQ(rows[0].status, "Not ready");
    EXPECT_EQ(waitingRoom().WaitingRoomElements()[1]->WifiIconAlpha->TargetColor, engine::Color(0, 1, 0, 1)) << "149 ms";
    EXPECT_EQ(waitingRoom().WaitingRoomElements()[0]->WifiIconAlpha->TargetColor, engine::Color(1, 0, 0, 1)) << "250 ms";
    EXPECT_TRUE(Sent("PingStatusGreen"));
    EXPECT_TRUE(Sent("PingStatusRed"));
    // Three players are in, so 4 - 3 = 1 is left in both texts, which also have to switch to the
    // singular.
    EXPECT_EQ(*ui::TestDriver::ReadText(ROOM + "WaitingRoomInfo/MPRankedTextButton"), "Not ranked: 1 more player needed");
    EXPECT_EQ(*ui::TestDriver::ReadText(ROOM + "WaitingRoomInfo/SlotsLeftText"), "1/4 slot left");
    EXPECT_TRUE(waitingRoom().StartRaceButton->interactable);
    // A guest sees no password.
    EXPECT_EQ(joined[0]->client->CurrentRoom()->customProperties.at("P"), net::Value(std::string("*")));

    // The fourth player reaches the ranked minimum and fills the last slot at once, so both texts
    // change together.
    Peer& fourth = peers.Connect(4);
    fourth->JoinRoom(photon().CurrentRoom()->name, "1234");
    ASSERT_TRUE(RelayPeers::Await(fourth, "JoinedRoom"));
    ASSERT_TRUE(PumpUntil([&] { return photon().CurrentRoom()->PlayerCount() == 4; }));
    RunFor(1.1f);
    EXPECT_EQ(*ui::TestDriver::ReadText(ROOM + "WaitingRoomInfo/MPRankedTextButton"), "Ranked race");
    EXPECT_EQ(*ui::TestDriver::ReadText(ROOM + "WaitingRoomInfo/SlotsLeftText"), "Race full");
}

TEST_F(MultiplayerTest, AGuestMarksItselfReadyAndTheHostsStartReachesIt)
{
    SignIn();
    testing_support::RecordingView hostView;
    Peer& host = JoinHostedZvmRoom(hostView);
    ASSERT_TRUE(photon().InRoom());
    RunFor(1.1f);
    EXPECT_TRUE(ui::TestDriver::IsShown(ROOM + "SetReadyButton"));
    EXPECT_FALSE(ui::TestDriver::IsShown(ROOM + "StartRaceButton"));
    ASSERT_EQ(ui::TestDriver::Click(ROOM + "SetReadyButton"), "");
    const std::int32_t me = photon().LocalPlayer()->actorNumber;
    // Waiting on the host's side proves that the click was published through the relay, not just
    // shown on the guest's own screen.
    ASSERT_TRUE(RelayPeers::Await(host, fmt::format("PlayerProperty {0} RC=True", me)));
    EXPECT_FALSE(waitingRoom().SetReadyButton->interactable);
    // rfind from position 0 can match only at the start, so this tests that the text begins with
    // "Waiting".
    EXPECT_EQ(waitingRoom().SetReadyButtonText->text.rfind("Waiting", 0), 0u);
    EXPECT_TRUE(Sent("PressedReadyToStartMpRace"));

    // The host's start: the room is in its race and the grid names every player once.
    host->SetRoomProperties({{"S", 2}});
    // The position in this list is the grid index. The game comes first, so it must publish GP=0
    // below.
    const std::vector<std::int32_t> grid = {me, host->LocalActorNumber()};
    const net::Bytes payload = KVD::Util::Helpers::SerializationHelpers::IntListToBytes(grid);
    host->Rpc(PhotonManager::PHOTON_VIEW_ID, "StartRace_RPC", net::RpcTarget::Others, payload);
    ASSERT_TRUE(PumpUntil([&] { return screens().CurrentUIScreen() == Screen::LoadingScreen; }));
    EXPECT_TRUE(photon().HasStartedRaceFlow());
    EXPECT_EQ(app().CurrentSelectedTrack(), Tracks::ZVM);
    // The guest selected neither track nor car; both have to be taken from the room it joined.
    EXPECT_EQ(app().CurrentSelectedCar(), CarTypes::SuperLateModel);
    ASSERT_TRUE(RelayPeers::Await(host, fmt::format("PlayerProperty {0} GP=0", me)));
    // This is the host's copy of the player, so SK and D must have crossed the relay. They are
    // read without a wait of their own and therefore have to arrive no later than GP.
    const net::Player* guest = host->CurrentRoom()->FindPlayer(me);
    // Get yields a null pointer when nothing usable is stored under the key, so this checks that a
    // text is present, not what it says.
    EXPECT_TRUE(net::Get<std::string>(guest->customProperties, "SK"));
    EXPECT_TRUE(net::Get<std::int32_t>(guest->customProperties, "D"));
    // The view is a local of this test while the peer belongs to the fixture, so the peer must let
    // go of it before it is destroyed.
    host->UnregisterView(PhotonManager::PHOTON_VIEW_ID, hostView);
}

TEST_F(MultiplayerTest, TheHostsStartGivesEveryPlayerAGridSlotAndClosesTheRoomToTheLobby)
{
    SignIn();
    photon().CreateRoom("Jo's Race", "", Tracks::ZVM, CarTypes::BMod, GameConstants::DayNight::Day, 10, 20);
    screens().ShowUI(Screen::MultiPlayerWaitingRoom);
    ASSERT_TRUE(PumpUntil([&] { return photon().InRoom(); }));
    Peer& guest = peers.Connect(2);
    testing_support::RecordingView guestView;
    // Registered before the guest joins, so that no call sent to the room can arrive without a
    // view to record it.
    guest->RegisterView(PhotonManager::PHOTON_VIEW_ID, guestView);
    guest->JoinRoom(photon().CurrentRoom()->name);
    ASSERT_TRUE(RelayPeers::Await(guest, "JoinedRoom"));
    ASSERT_TRUE(PumpUntil([&] { return photon().CurrentRoom()->PlayerCount() == 2; }));
    // The watcher stays in the lobby and never joins, so it sees the room as an outsider choosing
    // a race would.
    Peer& watcher = peers.Connect(3);
    RunFor(1.1f);
    ASSERT_EQ(ui::TestDriver::Click(ROOM + "StartRaceButton"), "");
    ASSERT_TRUE(PumpUntil([&] { return guestView.calls.size() == 1; }));
    // The record begins with the method's name and the caller's actor number, which must be the
    // game's own.
    EXPECT_EQ(guestView.calls[0], fmt::format("StartRace_RPC {0} 12", photon().LocalPlayer()->actorNumber));
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::LoadingScreen);
    EXPECT_TRUE(Sent("HostStartingMPRace"));
    ASSERT_TRUE(PumpUntil([&] {
        // The emptiness test has to come first, since the first room is read right after it. The
        // room may still be listed; its S value of 2 is what marks the race as started.
        return !watcher->RoomList().empty() && *net::Get<std::int32_t>(watcher->RoomList()[0].customProperties, "S") == 2;
    }));
    guest->UnregisterView(PhotonManager::PHOTON_VIEW_ID, guestView);
}
