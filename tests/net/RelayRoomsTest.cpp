// Rooms on a real zorvex-relay: who may connect, what the lobby lists, who may write what, and
// what is left when a player goes.

#include "tests/net/RelayTestSupport.h"

using namespace testing_support;
using net::Code;
using net::ClientState;

namespace {

// Drives several clients against one relay: each test connects numbered peers, lets one of them
// act, and runs frames until the expected callback text or state shows up on the same or another
// peer. A refusal comes back to the sender as a text in its log, so tests clear the log wherever
// an older entry could satisfy a wait. This lookup serves the lobby test: it returns null for an
// unlisted name, and otherwise a pointer to the client's own entry, to be used before another
// frame can renew the list.
const net::RoomInfo* Listed(net::RelayClient& client, const std::string& name)
{
    for (const net::RoomInfo& room : client.RoomList()) {
        if (room.name == name) return &room;
    }
    return nullptr;
}

} // namespace

TEST_F(RelayTest, AValidTokenReachesTheLobbyAndEveryOtherIsTurnedAway)
{
    Peer& good = Connect(1);
    EXPECT_TRUE(good->InLobby());
    // The recorder is attached before connecting, so the log holds the whole sequence and its
    // order can be compared exactly.
    EXPECT_EQ(good.log.events, (std::vector<std::string>{"Connected", "ConnectedToMaster", "JoinedLobby"}));

    const std::string account = AccountId(2);
    std::string forged = relay.Token(account);
    // Replaces the last character with a different one: a 0 becomes 1, anything else becomes 0.
    // The length stays the same and the token is sure to differ.
    forged[forged.size() - 1] = forged.back() == '0' ? '1' : '0';
    struct Case {
        const char* what;
        std::string token;
    } cases[] = {
        {"signature", forged},
        {"expired", relay.Token(account, -10)},
        {"another account's", relay.Token(AccountId(3))},
        {"another application's", relay.Token(account, 3600, "other-app")},
        {"malformed", "zv1.not-a-token"},
    };
    for (const Case& c : cases) {
        // Each try presents account 2, so the token made for account 3 is turned away for its
        // mismatch alone. Connect returns on a disconnect too, so the state can be read at once.
        Peer& bad = Connect(2, c.token);
        EXPECT_EQ(bad->State(), ClientState::Disconnected) << c.what;
        EXPECT_TRUE(bad.log.Saw("Disconnected AuthenticationFailed")) << c.what;
        EXPECT_FALSE(bad.log.Saw("JoinedLobby")) << c.what;
    }
}

TEST_F(RelayTest, TheLobbyListsOpenRoomsWithTheirListedPropertiesAndTheCounts)
{
    Peer& host = Connect(1);
    Peer& other = Connect(2);
    Peer& watcher = Connect(3);
    ASSERT_TRUE(host->CreateRoom("First", Options(2)));
    ASSERT_TRUE(Await(host, "JoinedRoom"));
    ASSERT_TRUE(other->CreateRoom("Second", Options()));
    ASSERT_TRUE(Await(other, "JoinedRoom"));
    // The watcher stays in the lobby, since the list is what it is there to see. Both rooms must
    // have arrived before the entries are read by index.
    ASSERT_TRUE(PumpUntil([&] { return watcher->RoomList().size() == 2; }));

    EXPECT_EQ(watcher->RoomList()[0].name, "First");
    EXPECT_EQ(watcher->RoomList()[1].name, "Second");
    const net::RoomInfo& first = watcher->RoomList()[0];
    EXPECT_EQ(first.playerCount, 1);
    EXPECT_EQ(first.maxPlayers, 2);
    EXPECT_EQ(first.customProperties.size(), 3u) << "only N, S and T are listed";
    EXPECT_FALSE(net::Has(first.customProperties, "Secret"));
    // Host and other are each in a room and the watcher is in none, which gives 2 rooms, 2 players
    // inside and 1 outside.
    EXPECT_EQ(watcher->Counts().rooms, 2);
    EXPECT_EQ(watcher->Counts().playersInRooms, 2);
    EXPECT_EQ(watcher->Counts().playersNotInRooms, 1);

    // A listed property follows; a closed room leaves the list.
    host->SetRoomProperties({{"S", 2}});
    // The room is looked up anew on each frame because the list may have been renewed, and the
    // value is tested for presence before it is read.
    ASSERT_TRUE(PumpUntil([&] { return net::Get<std::int32_t>(Listed(*watcher.client, "First")->customProperties, "S") &&
                                       *net::Get<std::int32_t>(Listed(*watcher.client, "First")->customProperties, "S") == 2; }));
    other->SetRoomOpen(false);
    ASSERT_TRUE(PumpUntil([&] { return watcher->RoomList().size() == 1; }));
    EXPECT_EQ(watcher->RoomList()[0].name, "First");
}

TEST_F(RelayTest, RoomNamesAreOneEachAndJoinsAreRefusedWhenFullClosedOrMissing)
{
    Peer& host = Connect(1);
    Peer& rival = Connect(2);
    Peer& late = Connect(3);
    // Room for two: host and rival fill it, so the third client is refused as one too many.
    ASSERT_TRUE(host->CreateRoom("Room,A,1", Options(2)));
    ASSERT_TRUE(Await(host, "JoinedRoom"));
    ASSERT_TRUE(rival->CreateRoom("Room,A,1", Options()));
    ASSERT_TRUE(Await(rival, "CreateRoomFailed RoomIdTaken"));
    EXPECT_TRUE(rival->InLobby()) << "a refused creation leaves the client in the lobby";

    ASSERT_TRUE(late->JoinRoom("No,Such,Room"));
    ASSERT_TRUE(Await(late, "JoinRoomFailed RoomNotFound"));
    ASSERT_TRUE(rival->JoinRoom("Room,A,1"));
    ASSERT_TRUE(Await(rival, "JoinedRoom"));
    ASSERT_TRUE(late->JoinRoom("Room,A,1"));
    ASSERT_TRUE(Await(late, "JoinRoomFailed RoomFull"));

    // With a place free again, the last refusal can only come from the room being closed, not from
    // it being full.
    rival->LeaveRoom();
    ASSERT_TRUE(Await(rival, "LeftRoom"));
    // The relay has closed the room once the lobby's list drops it.
    const auto listedToLate = [&] {
        return std::any_of(late->RoomList().begin(), late->RoomList().end(), [](const net::RoomInfo& room) { return room.name == "Room,A,1"; });
    };
    // Seeing the room listed first gives its later absence a meaning; otherwise a list that had
    // not yet arrived would pass for a closed room.
    ASSERT_TRUE(PumpUntil(listedToLate));
    host->SetRoomOpen(false);
    ASSERT_TRUE(PumpUntil([&] { return !host->CurrentRoom()->isOpen; }));
    ASSERT_TRUE(PumpUntil([&] { return !listedToLate(); }));
    ASSERT_TRUE(late->JoinRoom("Room,A,1"));
    ASSERT_TRUE(Await(late, "JoinRoomFailed RoomClosed"));
}

TEST_F(RelayTest, OnlyTheMasterWritesTheRoomAndEachPlayerOnlyItself)
{
    Peer& host = Connect(1);
    Peer& guest = Connect(2);
    // Set in the lobby, they go with the join.
    guest->SetLocalPlayerProperties({{"MPXP", 9}});
    MakeRoom({&host, &guest});
    // Actor numbers are read after the room is made, since they belong to the membership.
    const std::int32_t hostActor = host->LocalActorNumber();
    const std::int32_t guestActor = guest->LocalActorNumber();
    EXPECT_EQ(*net::Get<std::int32_t>(host->CurrentRoom()->FindPlayer(guestActor)->customProperties, "MPXP"), 9);

    guest->SetRoomProperties({{"N", std::string("Hijacked")}});
    ASSERT_TRUE(Await(guest, "Refused SetRoomProperties NotMasterClient"));
    guest->SetRoomOpen(false);
    ASSERT_TRUE(Await(guest, "Refused SetRoomFlags NotMasterClient"));
    // Being in the same room is not enough: the guest names the host's actor number and is refused
    // as not the owner.
    guest->SetPlayerProperties(hostActor, {{"RC", true}});
    ASSERT_TRUE(Await(guest, "Refused SetPlayerProperties NotOwner"));

    // These permitted writes are sent after the refused ones. Waiting for them gives the checks
    // below a point at which to look for traces of the refused writes.
    guest->SetLocalPlayerProperties({{"RC", true}});
    host->SetRoomProperties({{"N", std::string("Renamed")}});
    ASSERT_TRUE(Await(host, fmt::format("PlayerProperty {0} RC=True", guestActor)));
    ASSERT_TRUE(Await(guest, "RoomProperty N=Renamed"));
    // Nothing refused reached the host.
    EXPECT_EQ(*net::Get<std::string>(host->CurrentRoom()->customProperties, "N"), "Renamed");
    // The guest's own RC change is logged under the guest's number, so only an entry with the
    // host's number would show a leak.
    EXPECT_FALSE(host.log.Saw(fmt::format("PlayerProperty {0} RC=True", hostActor)));
    EXPECT_TRUE(host->CurrentRoom()->isOpen);
}

TEST_F(RelayTest, WhenTheMasterLeavesTheNextPlayerTakesOverAndTheLastLeaverEndsTheRoom)
{
    Peer& host = Connect(1);
    Peer& second = Connect(2);
    Peer& third = Connect(3);
    Peer& watcher = Connect(4);
    MakeRoom({&host, &second, &third});
    const std::int32_t secondActor = second->LocalActorNumber();
    // The watcher must first see the room, or the empty list at the end could be the one it
    // started with.
    ASSERT_TRUE(PumpUntil([&] { return !watcher->RoomList().empty() && watcher->Counts().rooms == 1; }));

    host->LeaveRoom();
    // MakeRoom cleared the log, so this is the return to the lobby and not the entry recorded on
    // connecting.
    ASSERT_TRUE(Await(host, "JoinedLobby"));
    // The members joined in the order host, second, third, so the role passes to the second; the
    // third client hears of it by actor number.
    ASSERT_TRUE(Await(third, fmt::format("MasterSwitched {0}", secondActor)));
    EXPECT_TRUE(second->IsMasterClient());
    EXPECT_FALSE(third->IsMasterClient());

    second->LeaveRoom();
    third->LeaveRoom();
    ASSERT_TRUE(Await(third, "LeftRoom"));
    ASSERT_TRUE(PumpUntil([&] { return watcher->RoomList().empty() && watcher->Counts().rooms == 0; }));
}

TEST_F(RelayTest, APrivateRoomsPasswordIsCheckedByTheRelayAndNeverListed)
{
    Peer& host = Connect(1);
    Peer& guest = Connect(2);
    Peer& guesser = Connect(3);
    net::RoomOptions options = Options();
    // The listed P is only a mark that a password is needed. The password itself goes to
    // CreateRoom as a separate argument, and P must be among the lobby keys to be listed at all.
    options.properties["P"] = std::string("*");
    options.lobbyKeys.push_back("P");
    ASSERT_TRUE(host->CreateRoom("Private", options, "4821"));
    ASSERT_TRUE(Await(host, "JoinedRoom"));
    ASSERT_TRUE(PumpUntil([&] { return !guest->RoomList().empty(); }));
    EXPECT_EQ(*net::Get<std::string>(guest->RoomList()[0].customProperties, "P"), "*");

    // The right password comes last because it takes the guest out of the lobby. The entry with a
    // leading space shows that passwords are compared untrimmed.
    struct Attempt {
        const char* password;
        const char* expected;
    } attempts[] = {{"", "JoinRoomFailed WrongPassword"}, {"4822", "JoinRoomFailed WrongPassword"},
                    {" 4821", "JoinRoomFailed WrongPassword"}, {"4821", "JoinedRoom"}};
    for (const Attempt& attempt : attempts) {
        // Without this, the previous attempt's answer would end the wait at once.
        guest.log.Clear();
        ASSERT_TRUE(guest->JoinRoom("Private", attempt.password)) << attempt.password;
        ASSERT_TRUE(PumpUntil([&] { return !guest.log.events.empty(); })) << attempt.password;
        EXPECT_EQ(guest.log.events.back(), attempt.expected) << attempt.password;
    }

    // Five wrong guesses, then even the right one waits.
    for (int i = 0; i < 5; ++i) {
        guesser.log.Clear();
        ASSERT_TRUE(guesser->JoinRoom("Private", std::to_string(1000 + i)));
        ASSERT_TRUE(Await(guesser, "JoinRoomFailed WrongPassword"));
    }
    ASSERT_TRUE(guesser->JoinRoom("Private", "4821"));
    ASSERT_TRUE(Await(guesser, "JoinRoomFailed TooManyAttempts"));
}

TEST_F(RelayTest, MasterOnlyCallsComeFromTheMasterAndEveryTargetGetsWhatItShould)
{
    Peer& host = Connect(1);
    Peer& guest = Connect(2);
    Peer& third = Connect(3);
    MakeRoom({&host, &guest, &third});
    // The views are locals while the clients belong to the fixture and outlive them, so each view
    // is unregistered at the end of the test.
    RecordingView hostView, guestView, thirdView;
    host->RegisterView(1, hostView);
    guest->RegisterView(1, guestView);
    third->RegisterView(1, thirdView);
    const net::Bytes payload{1, 2, 3};

    // Start_RPC is on the room's master-only list, set in Options; Any_RPC further down is not, so
    // any member may send it.
    guest->Rpc(1, "Start_RPC", net::RpcTarget::Others, payload);
    ASSERT_TRUE(Await(guest, "Refused Rpc NotMasterClient"));
    host->Rpc(1, "Start_RPC", net::RpcTarget::Others, payload);
    // Exactly one call each also shows that the guest's refused call did not reach the third
    // client.
    ASSERT_TRUE(PumpUntil([&] { return guestView.calls.size() == 1 && thirdView.calls.size() == 1; }));
    EXPECT_EQ(guestView.calls[0], fmt::format("Start_RPC {0} 3", host->LocalActorNumber()));
    EXPECT_TRUE(hostView.calls.empty());

    // The expected number of calls per client when the third one sends: both All targets include
    // the sender itself, and MasterClient reaches the host alone.
    struct Case {
        net::RpcTarget target;
        std::size_t host, guest, third;
    } cases[] = {{net::RpcTarget::All, 1, 1, 1}, {net::RpcTarget::AllViaServer, 1, 1, 1}, {net::RpcTarget::MasterClient, 1, 0, 0}};
    for (const Case& c : cases) {
        hostView.calls.clear();
        guestView.calls.clear();
        thirdView.calls.clear();
        third->Rpc(1, "Any_RPC", c.target, payload);
        PumpUntil([&] { return hostView.calls.size() + guestView.calls.size() + thirdView.calls.size() == c.host + c.guest + c.third; });
        // The wait ends as soon as the total is right; a few more frames give surplus calls the
        // chance to arrive before the exact comparison.
        engine::Engine::RunFrames(3);
        EXPECT_EQ(hostView.calls.size(), c.host) << static_cast<int>(c.target);
        EXPECT_EQ(guestView.calls.size(), c.guest) << static_cast<int>(c.target);
        EXPECT_EQ(thirdView.calls.size(), c.third) << static_cast<int>(c.target);
    }
    host->UnregisterView(1, hostView);
    guest->UnregisterView(1, guestView);
    third->UnregisterView(1, thirdView);
}

TEST_F(RelayTest, ObjectsStreamFromTheirOwnerAndLeaveWithIt)
{
    Peer& host = Connect(1);
    Peer& guest = Connect(2);
    MakeRoom({&host, &guest});
    const std::int32_t guestCar = guest->AllocateViewId();
    RecordingView guestOwn, hostCopy;
    // A view with nothing to send reports so in WriteState. The guest's view has 104 bytes and
    // streams; the host's copy stays empty and only receives.
    guestOwn.toSend = net::Bytes(104, 7);
    guest->RegisterView(guestCar, guestOwn);
    ASSERT_TRUE(guest->Instantiate({guestCar, 0, "Cars/StreetStock", {1, 2, 3}, {0, 0, 0, 1}, 0}));
    ASSERT_TRUE(PumpUntil([&] { return host->Objects().contains(guestCar); }));
    // The guest passed owner 0, yet the object arrives under the guest's actor number: the owner
    // comes from who sent it, not from the field as filled in.
    EXPECT_EQ(host->Objects().at(guestCar).owner, guest->LocalActorNumber());
    host->RegisterView(guestCar, hostCopy);
    // Three states rather than one show that the stream goes on by itself.
    ASSERT_TRUE(PumpUntil([&] { return hostCopy.states.size() >= 3; }));
    EXPECT_EQ(hostCopy.states[0].size(), 104u);

    // Another player's view range is refused, and so is its stream.
    const std::int32_t stolen = guest->LocalActorNumber() * net::VIEWS_PER_ACTOR + 500;
    ASSERT_TRUE(host->Instantiate({stolen, 0, "Cars/StreetStock", {0, 0, 0}, {0, 0, 0, 1}, 0}));
    ASSERT_TRUE(Await(host, "Refused Instantiate NotOwner"));
    EXPECT_FALSE(guest->Objects().contains(stolen));

    // A late joiner is told of the car; the guest's leaving takes it away.
    Peer& late = Connect(3);
    ASSERT_TRUE(late->JoinRoom("Room,A,1"));
    ASSERT_TRUE(Await(late, "JoinedRoom"));
    // Read without running further frames: the objects must already be there when JoinedRoom is
    // reported.
    EXPECT_TRUE(late->Objects().contains(guestCar));
    guest->UnregisterView(guestCar, guestOwn);
    guest->LeaveRoom();
    ASSERT_TRUE(PumpUntil([&] { return !host->Objects().contains(guestCar) && !late->Objects().contains(guestCar); }));
    host->UnregisterView(guestCar, hostCopy);
}

TEST_F(RelayTest, NicknamesArePrintableAndShort)
{
    Peer& host = Connect(1);
    Peer& guest = Connect(2);
    MakeRoom({&host, &guest});
    // Blanks at the ends do not count against a name, but nothing else may be left out: 24
    // characters pass and 25 do not, a name of blanks alone is refused, and so are a control
    // character and C3 28, where the second byte does not continue the first.
    struct Case {
        std::string nickname;
        bool accepted;
    } cases[] = {{"  Jo Racer  ", true},
                 {std::string(24, 'x'), true},
                 {std::string(25, 'x'), false},
                 {"Bell\x07", false},
                 {"\xC3\x28", false},
                 {"   ", false},
                 {"Zo\xC3\xAB", true}};
    for (const Case& c : cases) {
        guest.log.Clear();
        guest->SetNickname(c.nickname);
        engine::Engine::RunFrames(3);
        // The test watches for refusals only. An accepted name therefore waits a short 100 ms for
        // one not to come, while a refused name gets the full patience.
        PumpUntil([&] { return guest.log.Saw("Refused SetNickname InvalidValue"); }, c.accepted ? std::chrono::milliseconds(100) : RELAY_PATIENCE);
        EXPECT_EQ(!guest.log.Saw("Refused SetNickname InvalidValue"), c.accepted) << c.nickname;
    }
    const std::int32_t guestActor = guest->LocalActorNumber();
    // Waiting for the last accepted name first matters: the first row also trims to Jo Racer, and
    // the next wait could otherwise match that older name.
    ASSERT_TRUE(PumpUntil([&] { return host->CurrentRoom()->FindPlayer(guestActor)->nickname == "Zo\xC3\xAB"; }));
    guest->SetNickname("Jo Racer  ");
    ASSERT_TRUE(PumpUntil([&] { return host->CurrentRoom()->FindPlayer(guestActor)->nickname == "Jo Racer"; }));
}

TEST_F(RelayTest, OnTheVirtualClockAnOperationsAnswerArrivesTheNextFrame)
{
    Peer& host = Connect(1);
    Peer& guest = Connect(2);
    MakeRoom({&host, &guest});
    // Each round writes a different number, so a late answer from an earlier round cannot pass for
    // the current one.
    for (int round = 0; round < 5; ++round) {
        guest.log.Clear();
        guest->SetLocalPlayerProperties({{"LR", round}});
        guest->Flush(); // as the end of the frame that sent it does
        EXPECT_TRUE(guest.log.events.empty());
        // A single frame instead of PumpUntil, because the timing itself is under test. The exact
        // comparison then allows one event only, in round 2 the one ending in LR=2.
        engine::Engine::RunFrame();
        EXPECT_EQ(guest.log.events, (std::vector<std::string>{fmt::format("PlayerProperty {0} LR={1}", guest->LocalActorNumber(), round)}));
    }
}
