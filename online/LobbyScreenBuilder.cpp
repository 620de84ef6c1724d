/*
 * Builds the lobby screen and its rows in code and hands each widget to the component field that
 * later drives it. BuildLobbyScreen creates no rows: it stores the row template's name, and the
 * lobby's refresh instantiates rows by that name when rooms are listed. RegisterRowTemplates ties
 * the name to BuildLobbyRow, so it has to run before the first row is needed. Widgets the lobby
 * switches on and off start with empty text or hidden, and the first refresh fills them.
 */
#include "online/LobbyElementHandler.h"
#include "online/MultiPlayerLobbyUI.h"
#include "online/OnlineScreenBuilders.h"

#include <tuple>

namespace Build = ui::Build;
using engine::Color;
using engine::GameObject;

namespace OnlineScreens {

namespace {

void BuildLobbyRow(GameObject& root)
{
    const ui::Theme& theme = ui::CurrentTheme();
    Build::Rect(root).sizeDelta = {900, 44};
    // Added first so that the widgets made below can be stored straight into its fields. The
    // handler skips null fields, so a widget left unassigned here would just stay blank without an
    // error.
    auto& row = root.AddComponent<LobbyElementHandler>();
    Build::AddImage(root, ROW_COLOR);
    row.JoinRoomButton = &root.AddComponent<ui::Button>();
    row.CanvasGroupInstance = &root.AddComponent<ui::CanvasGroup>();
    GameObject& selection = Build::Element(root, "SelectionBg");
    row.SelectionBg = &Build::AddImage(selection, HIGHLIGHT_COLOR);
    // The decorative images take no pointer hits, leaving those to the row itself, where the
    // button sits.
    row.SelectionBg->raycastTarget = false;
    // A new row starts unselected; HighlightElement switches this and the arrow on and off
    // together.
    selection.SetActive(false);
    GameObject& arrow = Build::Element(root, "SelectedArrowIcon");
    Build::Place(arrow, {-440, 0}, {12, 24});
    row.SelectedArrowIcon = &Build::AddImage(arrow, theme.accent);
    row.SelectedArrowIcon->raycastTarget = false;
    arrow.SetActive(false);
    GameObject& lock = Build::Element(root, "IsPrivateRaceIcon");
    Build::Place(lock, {-415, 0}, {20, 20});
    row.IsPrivateRaceIcon = &Build::AddImage(lock, Color(0.9f, 0.8f, 0.2f, 1.0f));
    // Unlike the highlight and the arrow, the icon is not hidden here, because Setup sets its
    // visibility for every room it shows.
    row.IsPrivateRaceIcon->sprite = "UI/PrivateRace";
    row.IsPrivateRaceIcon->raycastTarget = false;
    // The x positions and widths of these six cells are repeated in BuildLobbyScreen's column
    // headers. The laps cell, for example, is at x 50 with width 70 in both places, so a column
    // has to be moved in both.
    row.RaceNameText = &AddPlainLabel(root, "RaceNameText", {-250, 0}, {300, 40});
    row.RaceNameText->alignment = ui::Text::Alignment::Left;
    row.NoOfPlayersText = &AddPlainLabel(root, "NoOfPlayersText", {-40, 0}, {100, 40});
    row.LapsText = &AddPlainLabel(root, "LapsText", {50, 0}, {70, 40});
    row.CarText = &AddPlainLabel(root, "CarText", {160, 0}, {140, 40});
    row.TrackText = &AddPlainLabel(root, "TrackText", {290, 0}, {140, 40});
    row.RaceStatusText = &AddPlainLabel(root, "RaceStatusText", {400, 0}, {110, 40});
}

} // namespace

MultiPlayerLobbyUI& BuildLobbyScreen(GameObject& canvas)
{
    const ui::Theme& theme = ui::CurrentTheme();
    auto& lobby = screens::Screen<MultiPlayerLobbyUI>(canvas, "MultiPlayerLobbyUI", "Lobby");
    GameObject& root = screens::Root(lobby);
    // Only the template's name is stored. RefreshLobbyUI makes rows from it as the room list grows
    // and reuses them afterwards.
    lobby.LobbyElementPrefab = LOBBY_ELEMENT_TEMPLATE;

    // The wheel, the status text and the create button lie in the same area as the list. They do
    // not clash because the lobby hides the list while connecting or when there are no rooms, and
    // hides the wheel and the button and empties the text when there are some.
    GameObject& wheel = Build::Element(root, "LoadingWheel");
    Build::Place(wheel, {0, 40}, {40, 40});
    Build::AddImage(wheel, theme.accent).raycastTarget = false;
    lobby.LoadingWheelGo = &wheel;
    lobby.LobbyStatusText = &Build::AddLabel(root, "LobbyStatusText", "", {0, -10}, {800, 40}, 22.0f);
    lobby.CreateRaceShortcutButton = &Build::AddButton(root, "CreateRaceShortcutButton", "Create Race", {0, -80}, {260, 60});

    GameObject& header = Build::Element(root, "LobbyContentHeader");
    Build::Place(header, {0, 160}, {900, 30});
    // One tuple per column: object name, label, x and width. The numbers are ints so that every
    // tuple has the same type, which the braced list needs, and are cast to float on use.
    for (auto [name, label, x, width] : {std::tuple{"RaceHeader", "Race", -250, 300}, std::tuple{"PlayersHeader", "Players", -40, 100},
                                         std::tuple{"LapsHeader", "Laps", 50, 70}, std::tuple{"CarHeader", "Car", 160, 140},
                                         std::tuple{"TrackHeader", "Track", 290, 140}, std::tuple{"StatusHeader", "Status", 400, 110}}) {
        Build::AddLabel(header, name, label, {static_cast<float>(x), 0}, {static_cast<float>(width), 30}, theme.smallSize).color =
            theme.mutedText;
    }
    // The headings share one parent, so the lobby hides or shows them all with a single SetActive.
    lobby.LobbyContentHeader = &header;

    ui::ScrollRect& list = AddScrollList(root, "LobbyElementsScrollView", {0, -20}, {920, 330}, 4.0f);
    lobby.LobbyElementsScrollView = &list;
    // Rows become children of the scrolled content. Their sibling order there is the order shown,
    // and GetFirstAvailableRoom walks these same children.
    lobby.LobbyContentParent = &list.content->transform();

    lobby.JoinRandomGameButton = &Build::AddButton(root, "JoinRandomGameButton", "Join Random", {-300, -230}, {240, 56});
    lobby.JoinGameButton = &Build::AddButton(root, "JoinGameButton", "Join", {300, -230}, {240, 56});
    lobby.HelpButton = &Build::AddButton(root, "HelpButton", "?", {560, 220}, {50, 50});
    lobby.OnlinePlayersText = &Build::AddLabel(root, "OnlinePlayersText", "", {-380, 190}, {300, 30});
    lobby.RacesInProgressText = &Build::AddLabel(root, "RacesInProgressText", "", {380, 190}, {300, 30});

    GameObject& popup = Build::Element(root, "PasswordPopupBg");
    Build::AddImage(popup, theme.dim);
    GameObject& box = Build::Element(popup, "Panel");
    Build::Place(box, {0, 0}, {600, 280});
    Build::AddImage(box, theme.panel).raycastTarget = false;
    lobby.PasswordMessageText = &Build::AddLabel(box, "PasswordMessageText", "", {0, 90}, {560, 60});
    lobby.PasswordField = &Build::AddInputField(box, "PasswordField", "", {0, 10}, {300, 50});
    lobby.ConfirmPasswordButton = &Build::AddButton(box, "ConfirmPasswordButton", "Confirm", {120, -90}, {200, 56});
    lobby.CancelButton = &Build::AddButton(box, "CancelButton", "Cancel", {-120, -90}, {200, 56});
    lobby.ClosePasswordPopupButton = &Build::AddButton(box, "ClosePasswordPopupButton", "X", {270, 110}, {44, 44});
    // The dim background is the parent of the whole dialog, so switching this one object also
    // hides the panel, the field and the buttons.
    lobby.PasswordPopupBg = &popup;
    // Has to start hidden: RefreshLobbyUI reads this object's active flag and leaves the focus
    // alone while the popup is open.
    popup.SetActive(false);
    return lobby;
}

void RegisterRowTemplates()
{
    engine::Templates::Register(LOBBY_ELEMENT_TEMPLATE, BuildLobbyRow);
    engine::Templates::Register(WAITING_ROOM_ELEMENT_TEMPLATE, BuildWaitingRoomRow);
}

} // namespace OnlineScreens
