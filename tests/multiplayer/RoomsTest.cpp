// The game's rooms on a real relay: their ids, what the lobby lists, creation and join races,
// leaving, the master's switch and the late joiner.

#include "tests/multiplayer/MultiplayerFixture.h"

using namespace testing_support;
using GameConstants::CarTypes;
using GameConstants::Tracks;

// Room ids read track, class, number. The highest number in use for that pair decides the next
// one, not the count of rooms and not the first gap: rooms 1 and 3 give 4, although 2 is free. The
// BMod room 7 and the ZVM room 9 leave the StreetStock answer on ElbowsUp alone, because track and
// class must both match.
TEST_F(MultiplayerTest, TheNextRoomNumberIsOneAboveTheLargestOfItsTrackAndClass)
{
    SignIn();
    // With no room for this pair the number starts at 1, as it does for Brownstown at the end,
    // where other rooms are already listed.
    EXPECT_EQ(photon().GetNextRoomName(Tracks::ElbowsUp, CarTypes::StreetStock), "ElbowsUp,StreetStock,1");
    HostRoom(2, "ElbowsUp,StreetStock,1", RaceRoom(Tracks::ElbowsUp, CarTypes::StreetStock, "One"));
    HostRoom(3, "ElbowsUp,StreetStock,3", RaceRoom(Tracks::ElbowsUp, CarTypes::StreetStock, "Three"));
    HostRoom(4, "ElbowsUp,BMod,7", RaceRoom(Tracks::ElbowsUp, CarTypes::BMod, "Other class"));
    HostRoom(5, "ZVM,StreetStock,9", RaceRoom(Tracks::ZVM, CarTypes::StreetStock, "Other track"));
    EXPECT_EQ(photon().GetNextRoomName(Tracks::ElbowsUp, CarTypes::StreetStock), "ElbowsUp,StreetStock,4");
    EXPECT_EQ(photon().GetNextRoomName(Tracks::ElbowsUp, CarTypes::BMod), "ElbowsUp,BMod,8");
    EXPECT_EQ(photon().GetNextRoomName(Tracks::Brownstown, CarTypes::AMod), "Brownstown,AMod,1");
}

// Each of three rooms breaks one property in its own way, and GetRooms drops the whole room rather
// than filling in a default. The fourth, intact room must survive with its fields read back.
TEST_F(MultiplayerTest, TheLobbyListsOnlyRoomsThatCarryTheRacesProperties)
{
    SignIn();
    net::RoomOptions noLaps = RaceRoom(Tracks::ElbowsUp, CarTypes::AMod, "No laps");
    noLaps.properties.erase("L");
    net::RoomOptions badTrack = RaceRoom(Tracks::ElbowsUp, CarTypes::AMod, "Bad track");
    // An integer, so a check of the type alone would let it through; the value itself has to be
    // rejected as no known track.
    badTrack.properties["T"] = 99;
    net::RoomOptions textCar = RaceRoom(Tracks::ElbowsUp, CarTypes::AMod, "Text car");
    // The name of a real class, but stored as text, so the property has the wrong type.
    textCar.properties["C"] = std::string("AMod");
    for (auto [n, id, options] : {std::tuple{2, "ElbowsUp,AMod,1", noLaps}, std::tuple{3, "ElbowsUp,AMod,2", badTrack},
                                  std::tuple{4, "ElbowsUp,AMod,3", textCar}}) {
        Peer& host = peers.Connect(n);
        ASSERT_TRUE(host->CreateRoom(id, options));
        ASSERT_TRUE(RelayPeers::Await(host, "JoinedRoom"));
    }
    HostRoom(5, "ElbowsUp,AMod,4", RaceRoom(Tracks::ElbowsUp, CarTypes::AMod, "Good", 12, KVDRaceRoom::State::WaitingRoom, true));
    // The raw list must hold all four rooms first. Otherwise the single room found below could
    // mean that the bad ones had not arrived yet, not that they were filtered out.
    ASSERT_TRUE(PumpUntil([&] { return photon().Client().RoomList().size() == 4; }));

    const std::vector<KVDRaceRoom> rooms = photon().GetRooms();
    ASSERT_EQ(rooms.size(), 1u);
    const KVDRaceRoom& room = rooms[0];
    EXPECT_EQ(room.Name, "Good");
    EXPECT_EQ(room.Track, Tracks::ElbowsUp);
    EXPECT_EQ(room.Car, CarTypes::AMod);
    // No lap count is passed to RaceRoom above, so this 10 comes from that helper.
    EXPECT_EQ(room.Laps, 10);
    EXPECT_EQ(room.PlayersInRoom, 1);
    EXPECT_EQ(room.MaxPlayersInRoom, 12);
    EXPECT_EQ(room.Status, KVDRaceRoom::State::WaitingRoom);
    EXPECT_TRUE(room.IsPrivate());
    EXPECT_EQ(room.Password, "*") << "the lobby never sees a private room's password";
    // The server id is the last part of the room's id: "ElbowsUp,AMod,4" gives 4.
    EXPECT_EQ(room.ServerID(), 4);
}

TEST_F(MultiplayerTest, OfTwoHostsChoosingTheSameIdTheSecondLandsOnTheWarning)
{
    SignIn();
    Peer& rival = peers.Connect(2);
    // The rival's room exists but is not in this game's list yet (not listed at all here), so
    // both hosts choose the same number.
    net::RoomOptions unlisted = RaceRoom(Tracks::ElbowsUp, CarTypes::StreetStock, "Rival");
    // If the room were listed, the game would count it and choose number 2, and the two ids would
    // not clash.
    unlisted.visible = false;
    ASSERT_TRUE(rival->CreateRoom("ElbowsUp,StreetStock,1", unlisted));
    ASSERT_TRUE(RelayPeers::Await(rival, "JoinedRoom"));
    photon().CreateRoom("Jo's Race", "", Tracks::ElbowsUp, CarTypes::StreetStock, GameConstants::DayNight::Day, 10, 20);
    // The game picks its id without a warning; the refusal comes back from the relay later, so the
    // screen has to be awaited.
    ASSERT_TRUE(PumpUntil([&] { return screens().CurrentUIScreen() == Screen::FailedJoinRoomWarning; }));
    EXPECT_EQ(screens().RaceSetupUIInstance->CurrentUIMode, RaceSetupScreen::RaceSetupUIMode::Multiplayer);
    EXPECT_TRUE(Sent("FailedCreatingMPRace"));
    EXPECT_FALSE(photon().InRoom());
}

TEST_F(MultiplayerTest, TheLastLeaverClosesTheRoomBeforeLeaving)
{
    SignIn();
    Peer& watcher = peers.Connect(2);
    photon().CreateRoom("Alone", "", Tracks::ZVM, CarTypes::BMod, GameConstants::DayNight::Night, 12, 20);
    // The watcher must have seen the room listed before it goes. Without this, the wait for an
    // empty list at the end could succeed without the room ever having appeared.
    ASSERT_TRUE(PumpUntil([&] { return photon().InRoom() && !watcher->RoomList().empty(); }));
    // A copy, because the id is still needed for the watcher's attempt after the game has left the
    // room.
    const std::string id = photon().CurrentRoom()->name;
    EXPECT_EQ(id, "ZVM,BMod,1");

    photon().LeaveNetworkRoom();
    // Checked before another frame runs, while the game still holds its current room.
    EXPECT_FALSE(photon().CurrentRoom()->isOpen) << "closed before it is left";
    world.RunFrame();
    watcher->JoinRoom(id);
    // Either answer will do: the join may reach the relay while the closed room still exists, or
    // after it has been removed.
    ASSERT_TRUE(PumpUntil([&] { return watcher.log.Saw("JoinRoomFailed RoomClosed") || watcher.log.Saw("JoinRoomFailed RoomNotFound"); }));
    ASSERT_TRUE(PumpUntil([&] { return photon().Client().InLobby() && watcher->RoomList().empty(); }));
}

TEST_F(MultiplayerTest, ANewMasterRenamesTheRoomForEveryone)
{
    SignIn();
    Peer& host = HostRoom(2, "ElbowsUp,StreetStock,1", RaceRoom(Tracks::ElbowsUp, CarTypes::StreetStock, "Driver 2's Race"));
    // The first entry is taken without a check, so the room must already be in the game's list
    // when HostRoom returns.
    photon().JoinRoom(photon().GetRooms()[0]);
    ASSERT_TRUE(PumpUntil([&] { return photon().InRoom(); }));
    // This player joins after the game does, and the test expects the game, as the earlier joiner,
    // to become master when the host leaves.
    Peer& other = peers.Connect(3);
    other->JoinRoom("ElbowsUp,StreetStock,1");
    ASSERT_TRUE(RelayPeers::Await(other, "JoinedRoom"));
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::MultiPlayerWaitingRoom);

    host->LeaveRoom();
    // Seen from the third player's side, this shows that the new name travels through the relay as
    // the room property N and is not just a local change.
    ASSERT_TRUE(RelayPeers::Await(other, "RoomProperty N=Jo Racer's Race"));
    EXPECT_TRUE(photon().IsMasterClient());
    EXPECT_EQ(photon().CurrentRaceRoom->Name, "Jo Racer's Race");
    // The leading 1 is unchanged: the rename touches the N property, while the id
    // "ElbowsUp,StreetStock,1" stays as it was.
    EXPECT_EQ(*ui::TestDriver::ReadText("UIManager/ScreensCanvas/MultiPlayerWaitingRoomUI/Background/WaitingRoomInfo/RaceNameText"),
              "1 : Jo Racer's Race");
}

TEST_F(MultiplayerTest, AJoinerWhoSeesTheMastersRaceStartedLeavesWithTheWarning)
{
    SignIn();
    Peer& host = HostRoom(2, "ElbowsUp,StreetStock,1", RaceRoom(Tracks::ElbowsUp, CarTypes::StreetStock, "Started"));
    Peer& guest = peers.Connect(3);
    guest->JoinRoom("ElbowsUp,StreetStock,1");
    ASSERT_TRUE(RelayPeers::Await(guest, "JoinedRoom"));
    photon().JoinRoom(photon().GetRooms()[0]);
    ASSERT_TRUE(PumpUntil([&] { return photon().InRoom(); }));

    // Another member's loading state sends nobody away; the master's does.
    guest->SetLocalPlayerProperties({{"LR", 1}});
    // The game must have received the guest's state before the check that it stays. Otherwise the
    // check could pass merely because the update was still on its way.
    ASSERT_TRUE(AwaitPlayerProperty(guest->LocalActorNumber(), "LR", net::Value(1)));
    RunFor(0.5f);
    EXPECT_TRUE(photon().InRoom());
    host->SetLocalPlayerProperties({{"LR", 1}});
    ASSERT_TRUE(PumpUntil([&] { return !photon().InRoom(); }));
    // The message names the master and shows its LR value of 1 as Loading.
    EXPECT_TRUE(Logged("Disconnecting because race already started! Driver 2 - Loading"));
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::GenericWarning);
}

TEST_F(MultiplayerTest, APrivateRoomsPasswordGoesToTheRelayAndAWrongOneReopensThePopup)
{
    SignIn();
    HostRoom(2, "Brownstown,AMod,1", RaceRoom(Tracks::Brownstown, CarTypes::AMod, "Secret", 20, KVDRaceRoom::State::WaitingRoom, true),
             "4821");
    const std::string screen = "UIManager/ScreensCanvas/MultiPlayerLobbyUI/Background/";
    screens().ShowUI(Screen::MultiPlayerLobby);
    RunFor(1.1f);
    ASSERT_EQ(ui::TestDriver::Click(screen + "LobbyElementsScrollView/Viewport/Content/1 : Secret"), "");
    RunFor(0.1f);
    ASSERT_EQ(ui::TestDriver::Click(screen + "JoinGameButton"), "");
    EXPECT_TRUE(ui::TestDriver::IsShown(screen + "PasswordPopupBg"));

    // The lobby gives the game "*" in place of the password, so it cannot compare the entry
    // itself; the relay has to refuse 4822.
    lobby().PasswordField->SetText("4822");
    ASSERT_EQ(ui::TestDriver::Click(screen + "PasswordPopupBg/Panel/ConfirmPasswordButton"), "");
    ASSERT_TRUE(PumpUntil([&] { return ui::TestDriver::IsShown(screen + "PasswordPopupBg"); }));
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::MultiPlayerLobby);
    EXPECT_EQ(*ui::TestDriver::ReadText(screen + "PasswordPopupBg/Panel/PasswordMessageText"), "That password is not right. Try again.");

    // The blanks around the right password must not count: the join below succeeds only if they
    // are removed before the relay compares it.
    lobby().PasswordField->SetText(" 4821 ");
    ASSERT_EQ(ui::TestDriver::Click(screen + "PasswordPopupBg/Panel/ConfirmPasswordButton"), "");
    ASSERT_TRUE(PumpUntil([&] { return photon().InRoom(); }));
    EXPECT_EQ(screens().CurrentUIScreen(), Screen::MultiPlayerWaitingRoom);
    EXPECT_EQ(photon().CurrentRaceRoom->Password, "*") << "a guest knows only that the room is private";
}
