/*
 * Fills one lobby row from a room and turns a click or focus on that row into the lobby's
 * selection. Setup keeps a copy of the room it was given, and OnSelect hands that copy to the
 * lobby and asks it to refresh, which in turn runs Setup again on the listed rows. Missing widgets
 * are skipped one by one, so a partly built row still works.
 */
#include "online/LobbyElementHandler.h"

#include "online/MultiPlayerLobbyUI.h"
#include "online/ScreenSupport.h"
#include "foundation/SwitchUserManager.h"

#include <fmt/format.h>

using OnlineScreens::Term;

std::string LobbyElementHandler::ShownRaceName(const std::string& name)
{
    if (net::CharacterCount(name) < MAX_RACE_NAME_LENGTH) return name;
    std::size_t characters = 0;
    std::size_t end = 0;
    // Each pass takes one lead byte and then its continuation bytes (10xxxxxx), so the cut never
    // splits a UTF-8 character: 25 two-byte letters end at byte 50.
    while (end < name.size() && characters < MAX_RACE_NAME_LENGTH) {
        ++end;
        while (end < name.size() && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) ++end;
        ++characters;
    }
    return fmt::format("{0}...", name.substr(0, end));
}

void LobbyElementHandler::Setup(const KVDRaceRoom& room)
{
    _raceRoom = room;
    if (IsPrivateRaceIcon) IsPrivateRaceIcon->gameObject().SetActive(room.IsPrivate());
    // For an age-restricted user the room's own name is replaced by a fixed term, which is not
    // shortened.
    const std::string name = SwitchUserManager::AgeRestricted() ? Term("SwitchDefaultRaceNameKey") : ShownRaceName(room.Name);
    const std::string title = fmt::format(fmt::runtime(SERVER_NAME_AND_ID_FORMAT), room.ServerID(), name);
    if (RaceNameText) RaceNameText->text = title;
    gameObject().name = title;
    if (NoOfPlayersText) {
        NoOfPlayersText->text = room.PlayersInRoom == room.MaxPlayersInRoom ? Term("MultiplayerLobbyRaceFullKey")
                                                                             : std::to_string(room.PlayersInRoom);
    }
    if (LapsText) LapsText->text = std::to_string(room.Laps);
    if (CarText) CarText->text = OnlineScreens::CarName(room.Car);
    if (TrackText) TrackText->text = OnlineScreens::TrackName(room.Track);
    const bool started = room.Status == KVDRaceRoom::State::Ingame;
    if (JoinRoomButton) JoinRoomButton->interactable = !started;
    if (CanvasGroupInstance) CanvasGroupInstance->alpha = started ? 0.5f : 1.0f;
    for (const auto& text : {CarText, TrackText, RaceNameText, RaceStatusText, NoOfPlayersText, LapsText}) {
        if (text) text->shear = started ? ui::Text::ITALIC_SHEAR : 0.0f;
    }
    if (RaceStatusText) RaceStatusText->text = started ? Term("InRaceKey") : Term("ReadyToJoinKey") + OnlineScreens::Ellipse();
    // Relies on the lobby having put the rows in list order before the first Setup. Setup then
    // runs in that order, so started rows keep their order among themselves: A (started), B, C
    // (started) becomes B, A, C.
    if (started) transform().SetAsLastSibling();
}

void LobbyElementHandler::HighlightElement(bool isSelected)
{
    if (SelectionBg) SelectionBg->gameObject().SetActive(isSelected);
    if (SelectedArrowIcon) SelectedArrowIcon->gameObject().SetActive(isSelected);
}

void LobbyElementHandler::OnSelect(ui::BaseEventData&) { OnSelect(); }

void LobbyElementHandler::OnSelect()
{
    MultiPlayerLobbyUI* lobby = MultiPlayerLobbyUI::Current();
    if (!lobby) return;
    // Must precede the refresh, which looks the selection up by ID to update the Join button and
    // the highlights.
    lobby->SelectedRaceRoom = _raceRoom;
    lobby->RefreshLobbyUI();
    HighlightElement(true);
}

void LobbyElementHandler::OnEnable()
{
    // The id is kept so that OnDisable can remove this listener; otherwise each re-enabling would
    // add one more call per click.
    if (JoinRoomButton) _clickListener = JoinRoomButton->onClick.Add([this] { OnSelect(); });
}

void LobbyElementHandler::OnDisable()
{
    if (JoinRoomButton) JoinRoomButton->onClick.Remove(_clickListener);
}
