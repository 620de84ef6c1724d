// The lobby as a player sees it: its rows, the started rooms at the end, the full rooms, the
// count of races, and what the join buttons allow.

#include "tests/multiplayer/MultiplayerFixture.h"

using namespace testing_support;
using GameConstants::CarTypes;
using GameConstants::Tracks;

namespace {

// Path of the lobby's objects in the scene. It ends in a slash so that a child's name can be
// appended directly.
const std::string LOBBY = "UIManager/ScreensCanvas/MultiPlayerLobbyUI/Background/";

// The texts of the rows in the order shown: "<race name> | <players> | <status>".
std::vector<std::string> ShownRows(MultiPlayerLobbyUI& lobby)
{
    std::vector<std::string> rows;
    for (engine::Transform* child : lobby.LobbyContentParent->children()) {
        auto* row = child->gameObject().GetComponent<LobbyElementHandler>();
        // Skips children that are no rows and rows that are switched off, so the result holds only
        // what a player can see.
        if (!row || !child->gameObject().activeSelf()) continue;
        // Works on a copy, so trimming leaves the label alone. The number of dots depends on the
        // moment of reading and would make the comparison unsteady.
        std::string status = row->RaceStatusText->text;
        while (!status.empty() && status.back() == '.') status.pop_back(); // the cycling dots
        rows.push_back(row->RaceNameText->text + " | " + row->NoOfPlayersText->text + " | " + status);
    }
    return rows;
}

} // namespace

TEST_F(MultiplayerTest, LobbyRowsShowNameNumberPlayersAndStateWithStartedRacesLast)
{
    SignIn();
    screens().ShowUI(Screen::MultiPlayerLobby);
    EXPECT_EQ(*ui::TestDriver::ReadText(LOBBY + "LobbyStatusText"), "No races available. Create one!");
    // No room and one room read the same; the plural below appears with three.
    EXPECT_EQ(lobby().RacesInProgressStatistic(), "1 race in progress");

    // The two lengths sit on either side of the cut: 24 characters are shown whole, 25 get the
    // dots.
    const std::string name24(24, 'a');
    const std::string name25(25, 'b');
    // Hosted first but already in its race, so it has to move behind the rooms that come later.
    HostRoom(2, "ZVM,AMod,1", RaceRoom(Tracks::ZVM, CarTypes::AMod, "Started", 20, KVDRaceRoom::State::Ingame));
    ASSERT_TRUE(PumpUntil([&] { return photon().OnlineCounts().rooms == 1; }));
    EXPECT_EQ(lobby().RacesInProgressStatistic(), "1 race in progress");
    HostRoom(3, "ZVM,AMod,2", RaceRoom(Tracks::ZVM, CarTypes::AMod, name24));
    HostRoom(4, "ZVM,AMod,3", RaceRoom(Tracks::ZVM, CarTypes::AMod, name25 + "cut", 1));
    // The rows follow the room list only at the screen's next refresh, so time has to pass before
    // they are read.
    RunFor(1.1f);

    // The leading number is the last part of the room's ID and not its place in the list, so the
    // started room keeps its 1 at the end. The room for one player is full with just its host, yet
    // its state still reads ready to join.
    EXPECT_EQ(ShownRows(lobby()), (std::vector<std::string>{
                                      "2 : " + name24 + " | 1 | Ready to join",
                                      "3 : " + name25 + "... | Full | Ready to join",
                                      "1 : Started | 1 | In race",
                                  }));
    const LobbyElementHandler& started = *lobby().LobbyContentParent->children().back()->gameObject().GetComponent<LobbyElementHandler>();
    EXPECT_FALSE(started.JoinRoomButton->interactable);
    EXPECT_FLOAT_EQ(started.CanvasGroupInstance->alpha, 0.5f);
    // Click returns an empty string when it worked, so any text means that the click was refused.
    EXPECT_NE(ui::TestDriver::Click(LOBBY + "LobbyElementsScrollView/Viewport/Content/1 : Started"), "") << "a started race cannot be picked";
    EXPECT_EQ(*ui::TestDriver::ReadText(LOBBY + "LobbyStatusText"), "");
    EXPECT_EQ(lobby().RacesInProgressStatistic(), "3 races in progress");
    // The three hosts and this game's own player make four.
    EXPECT_EQ(lobby().OnlinePlayersStatistic(), "4 players online");
}

TEST(LobbyRow, ARaceNameOf25CharactersOrMoreIsCutTo25AndDots)
{
    // The cut counts characters, not bytes: the ë takes two bytes in UTF-8 but counts once, so 3 +
    // 22 = 25 characters stay. A name of exactly 25 loses nothing and still gets the dots.
    struct Case {
        std::string name, shown;
    } cases[] = {
        {std::string(24, 'a'), std::string(24, 'a')},
        {std::string(25, 'b'), std::string(25, 'b') + "..."},
        {std::string(40, 'c'), std::string(25, 'c') + "..."},
        {"Zo\xC3\xAB" + std::string(24, 'z'), "Zo\xC3\xAB" + std::string(22, 'z') + "..."},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(LobbyElementHandler::ShownRaceName(c.name), c.shown) << c.name;
}

TEST_F(MultiplayerTest, TheJoinButtonsFollowTheSelectionAndTheOpenPublicRooms)
{
    SignIn();
    screens().ShowUI(Screen::MultiPlayerLobby);
    HostRoom(2, "ZVM,AMod,1", RaceRoom(Tracks::ZVM, CarTypes::AMod, "Private", 20, KVDRaceRoom::State::WaitingRoom, true));
    HostRoom(5, "ZVM,AMod,3", RaceRoom(Tracks::ZVM, CarTypes::AMod, "Started", 20, KVDRaceRoom::State::Ingame));
    RunFor(1.1f);
    EXPECT_FALSE(lobby().JoinRandomGameButton->interactable) << "every room is private or started";
    // A room for two with only its host leaves one place open, which is enough to enable the
    // random join.
    Peer& full = HostRoom(3, "ZVM,AMod,2", RaceRoom(Tracks::ZVM, CarTypes::AMod, "Tiny", 2));
    RunFor(1.1f);
    EXPECT_TRUE(lobby().JoinRandomGameButton->interactable);
    EXPECT_FALSE(lobby().JoinGameButton->interactable) << "nothing picked yet";

    ASSERT_EQ(ui::TestDriver::Click(LOBBY + "LobbyElementsScrollView/Viewport/Content/2 : Tiny"), "");
    EXPECT_TRUE(lobby().JoinGameButton->interactable);
    // The room fills: the join button follows at the next refresh.
    Peer& filler = peers.Connect(4);
    filler->JoinRoom("ZVM,AMod,2");
    ASSERT_TRUE(RelayPeers::Await(filler, "JoinedRoom"));
    // The filler's own JoinedRoom does not mean that this game's room list is up to date, so the
    // test also waits until the list shows two players.
    ASSERT_TRUE(PumpUntil([&] {
        for (const KVDRaceRoom& room : photon().GetRooms()) {
            if (room.ID == "ZVM,AMod,2") return room.PlayersInRoom == 2;
        }
        return false;
    }));
    RunFor(1.1f);
    EXPECT_FALSE(lobby().JoinGameButton->interactable);
    // The room goes: the selection is cleared.
    full->LeaveRoom();
    // Once both players have left, the room disappears. The private and the started room remain,
    // which is why the list is expected to hold 2.
    filler->LeaveRoom();
    ASSERT_TRUE(PumpUntil([&] { return photon().GetRooms().size() == 2; }));
    RunFor(1.1f);
    // The selection must go with its room, or the join button would still refer to one that no
    // longer exists.
    EXPECT_FALSE(lobby().SelectedRaceRoom);
    EXPECT_FALSE(lobby().JoinGameButton->interactable);
}

TEST_F(MultiplayerTest, WithoutTheLobbyTheScreenSaysItIsConnecting)
{
    // Opened before SignIn, so the screen has to show its connecting state first and switch over
    // afterwards.
    screens().ShowUI(Screen::MultiPlayerLobby);
    // rfind from position 0 tests for a prefix, so whatever follows "Connecting" does not matter.
    EXPECT_EQ(ui::TestDriver::ReadText(LOBBY + "LobbyStatusText")->rfind("Connecting", 0), 0u);
    EXPECT_TRUE(ui::TestDriver::IsShown(LOBBY + "LoadingWheel"));
    EXPECT_FALSE(ui::TestDriver::IsShown(LOBBY + "LobbyElementsScrollView"));
    SignIn();
    RunFor(1.1f);
    EXPECT_FALSE(ui::TestDriver::IsShown(LOBBY + "LoadingWheel"));
    EXPECT_TRUE(ui::TestDriver::IsShown(LOBBY + "CreateRaceShortcutButton"));
}
