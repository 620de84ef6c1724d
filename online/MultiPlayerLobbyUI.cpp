/*
 * Keeps the lobby screen in step with the rooms the network lobby lists. RefreshLobbyUI is the
 * centre: it runs on showing, on a timer, when a row is selected and before a random join. Rows
 * are pooled in _lobbyElements, where row j shows room j and spare rows stay inactive.
 * SelectedRaceRoom is a copy, matched by ID at each refresh and dropped once its room is gone or
 * no longer waiting. Joins go to PhotonManager, private ones by way of the password popup, with
 * _passwordRoom remembering the room in case the password is refused.
 */
#include "online/MultiPlayerLobbyUI.h"

#include "online/PhotonManager.h"
#include "platform/ui/EventSystem.h"
#include "shell/UIHelpers.h"
#include "shell/UIManager.h"

#include <algorithm>

using OnlineScreens::Focus;
using OnlineScreens::PlaySound;
using OnlineScreens::Term;
using Screen = UIManager::UIScreen;

MultiPlayerLobbyUI* MultiPlayerLobbyUI::Current()
{
    UIManager* screens = UIManager::Instance();
    // Null both when there is no UI manager and when its lobby screen is not of this type, so
    // callers have one check to make.
    return screens ? dynamic_cast<MultiPlayerLobbyUI*>(screens->MultiPlayerLobbyUIInstance.get()) : nullptr;
}

void MultiPlayerLobbyUI::Show(bool state)
{
    // Without this, showing a screen already shown would throw away the player's selection.
    if (state == IsShowing()) return;
    if (state) {
        SelectedRaceRoom.reset();
        // Closed before the refresh, which would not move the focus to a row while the popup is
        // open.
        ShowPasswordPopup(false);
        if (JoinGameButton) JoinGameButton->interactable = false;
        if (JoinRandomGameButton) JoinRandomGameButton->interactable = false;
        _elapsedTimeSinceLastLobbyRefresh = 0.0f;
        RefreshLobbyUI();
    }
    ApplyShow(state);
}

void MultiPlayerLobbyUI::OnEnable()
{
    _listeners.Add(JoinGameButton, [this] { OnJoinGameButtonClicked(); });
    _listeners.Add(JoinRandomGameButton, [this] { OnJoinRandomGameButtonClicked(); });
    _listeners.Add(ConfirmPasswordButton, [this] { OnConfirmPasswordButtonClicked(); });
    _listeners.Add(ClosePasswordPopupButton, [this] { OnClosePasswordPopupButtonClicked(); });
    _listeners.Add(CancelButton, [this] { OnCancelButtonClicked(); });
    _listeners.Add(CreateRaceShortcutButton, [this] { OnCreateRaceShortcutButtonClicked(); });
    _listeners.Add(HelpButton, [this] { OnHelpButtonClicked(); });
}

// Pairs with OnEnable; without it each re-enabling would make a click run its handler once more.
void MultiPlayerLobbyUI::OnDisable() { _listeners.Clear(); }

void MultiPlayerLobbyUI::LateUpdate()
{
    if (!IsShowing()) return;
    _elapsedTimeSinceLastLobbyRefresh += engine::Time::deltaTime();
    // The timer restarts at zero and drops any excess, so refreshes are at least the set interval
    // apart and a long frame causes one refresh, not several.
    if (_elapsedTimeSinceLastLobbyRefresh >= TIME_TO_WAIT_BETWEEN_LOBBY_REFRESH) {
        RefreshLobbyUI();
        _elapsedTimeSinceLastLobbyRefresh = 0.0f;
    }
}

void MultiPlayerLobbyUI::SetConnectingToLobbyText()
{
    if (LobbyStatusText) LobbyStatusText->text = Term("MultiplayerLobbyConnectingKey") + OnlineScreens::Ellipse();
    if (LoadingWheelGo) LoadingWheelGo->SetActive(true);
    if (CreateRaceShortcutButton) CreateRaceShortcutButton->gameObject().SetActive(false);
    if (LobbyContentHeader) LobbyContentHeader->SetActive(false);
    if (LobbyElementsScrollView) LobbyElementsScrollView->gameObject().SetActive(false);
}

// Returns true once the room list has been read, even if it is empty, and false while the client
// is not in the lobby. JoinRandomRoom waits on this result.
bool MultiPlayerLobbyUI::RefreshLobbyUI()
{
    // All rows go off first and only those with a room come back on: with 5 pooled rows and 3
    // rooms, the last two stay hidden.
    for (const auto& row : _lobbyElements) {
        if (row) row->gameObject().SetActive(false);
    }
    PhotonManager* photon = PhotonManager::Instance();
    // Set before the lobby check, so the counts are updated while connecting as well.
    if (OnlinePlayersText) OnlinePlayersText->text = OnlinePlayersStatistic();
    if (RacesInProgressText) RacesInProgressText->text = RacesInProgressStatistic();
    if (!photon || !photon->Client().InLobby()) {
        SetConnectingToLobbyText();
        return false;
    }
    const std::vector<KVDRaceRoom> rooms = photon->GetRooms();

    if (SelectedRaceRoom) {
        auto listed = std::find_if(rooms.begin(), rooms.end(), [this](const KVDRaceRoom& room) {
            return room.ID == SelectedRaceRoom->ID && room.Status == KVDRaceRoom::State::WaitingRoom;
        });
        if (listed != rooms.end()) {
            // The fresh copy brings the current player count. A full room, say 8 of 8, stays
            // selected but cannot be joined until someone leaves.
            SelectedRaceRoom = *listed;
            if (JoinGameButton) JoinGameButton->interactable = SelectedRaceRoom->PlayersInRoom < SelectedRaceRoom->MaxPlayersInRoom;
        } else {
            if (JoinGameButton) JoinGameButton->interactable = false;
            SelectedRaceRoom.reset();
        }
    }

    // The pool only grows: 3 rows and 5 rooms make two new rows, and a shorter list later just
    // leaves some inactive.
    while (_lobbyElements.size() < rooms.size()) {
        engine::GameObject& made = engine::Instantiate(LobbyElementPrefab, LobbyContentParent.get());
        LobbyElementHandler* handler = made.GetComponent<LobbyElementHandler>();
        // A handler added here has no widgets, and Setup skips each missing one.
        if (!handler) handler = &made.AddComponent<LobbyElementHandler>();
        _lobbyElements.emplace_back(handler);
    }
    // Rows stand in list order; a started room's row then goes to the end.
    for (std::size_t j = 0; j < rooms.size(); ++j) _lobbyElements[j]->transform().SetSiblingIndex(static_cast<int>(j));
    // Must stay a separate pass from the one above, because Setup moves started rows to the end.
    // With A started and B and C waiting, a single loop would move A last and then place B and C
    // by index, ending as B, A, C instead of B, C, A.
    for (std::size_t j = 0; j < rooms.size(); ++j) {
        LobbyElementHandler& row = *_lobbyElements[j];
        row.Setup(rooms[j]);
        row.gameObject().SetActive(true);
        row.HighlightElement(SelectedRaceRoom && SelectedRaceRoom->ID == rooms[j].ID);
    }

    // While the popup is open the focus stays put; otherwise the timed refresh would pull it out
    // of the password field.
    if ((!PasswordPopupBg || !PasswordPopupBg->activeSelf()) && !rooms.empty()) {
        if (!SelectedRaceRoom) {
            engine::Transform* first = GetFirstAvailableRoom();
            // The row that takes the focus becomes the selection through its OnSelect.
            Focus(first ? &first->gameObject() : nullptr, GameConstants::TIME_DELAY_BEFORE_SHOWING_NAVIGATION);
        } else if (const ui::EventSystem* events = ui::EventSystem::current(); !events || !events->alreadySelecting()) {
            // Skipped while a selection is in progress, because a row's OnSelect calls this method
            // and focusing again from inside that event would re-enter it.
            for (const auto& row : _lobbyElements) {
                if (row && row->gameObject().activeSelf() && row->RaceRoom().ID == SelectedRaceRoom->ID) {
                    Focus(&row->gameObject(), 0.0f);
                }
            }
        }
    }
    // The same test for public, waiting rooms as in JoinRandomRoom, so the button is enabled only
    // when that search has something to find.
    const bool anyOpen = std::any_of(rooms.begin(), rooms.end(), [](const KVDRaceRoom& room) {
        return !room.IsPrivate() && room.Status == KVDRaceRoom::State::WaitingRoom;
    });
    if (JoinRandomGameButton) JoinRandomGameButton->interactable = anyOpen;
    ShowEmptyLobby(rooms.empty());
    return true;
}

void MultiPlayerLobbyUI::ShowEmptyLobby(bool state)
{
    if (LobbyContentHeader) LobbyContentHeader->SetActive(!state);
    if (LobbyElementsScrollView) LobbyElementsScrollView->gameObject().SetActive(!state);
    if (LobbyStatusText) LobbyStatusText->text = state ? Term("MultiplayerLobbyNoRacesAvailableKey") : std::string();
    // The wheel goes off in both cases, since this is reached only once the lobby is connected.
    if (LoadingWheelGo) LoadingWheelGo->SetActive(false);
    if (CreateRaceShortcutButton) {
        CreateRaceShortcutButton->gameObject().SetActive(state);
        if (state) Focus(&CreateRaceShortcutButton->gameObject(), 0.0f);
    }
}

engine::Transform* MultiPlayerLobbyUI::GetFirstAvailableRoom() const
{
    // The first active row in the order shown.
    if (LobbyContentParent) {
        // Walks the children and not _lobbyElements, because the two orders differ once a started
        // row has moved: with A started and B waiting, this returns B's row although A's is first
        // in the pool. The status is not tested, so if all rooms have started the result is a
        // started row.
        for (engine::Transform* child : LobbyContentParent->children()) {
            if (child->gameObject().activeSelf() && child->gameObject().GetComponent<LobbyElementHandler>()) return child;
        }
    }
    engine::Log::Message("No active lobby found. Returning 0.");
    return _lobbyElements.empty() || !_lobbyElements.front() ? nullptr : &_lobbyElements.front()->transform();
}

void MultiPlayerLobbyUI::ShowPasswordPopup(bool show)
{
    if (PasswordPopupBg) PasswordPopupBg->SetActive(show);
    // Each call puts the standard prompt back, so a caller with another message has to set it
    // afterwards.
    if (PasswordMessageText) PasswordMessageText->text = Term("EnterPrivateRacePasswordMessageKey");
    if (UIManager* screens = UIManager::Instance(); screens && screens->TopBarUIInstance) {
        screens->TopBarUIInstance->ShowNavigationAndStatisticsButtons(!show, false);
    }
    if (show && PasswordField) Focus(&PasswordField->gameObject(), GameConstants::TIME_DELAY_BEFORE_SHOWING_NAVIGATION);
}

void MultiPlayerLobbyUI::OnJoinGameButtonClicked()
{
    if (!SelectedRaceRoom) return;
    PhotonManager* photon = PhotonManager::Instance();
    if (!photon) return;
    // A copy, so the steps below do not depend on SelectedRaceRoom staying set.
    const KVDRaceRoom room = *SelectedRaceRoom;
    // Sent before any password is asked for, so it records attempts and not successful joins.
    photon->SendCustomEvent("AttemptJoinMPRace", {{"SelectedTrack", std::string(zorvex::EnumName(room.Track))},
                                                  {"SelectedCarType", std::string(zorvex::EnumName(room.Car))},
                                                  {"IsPublicOrPrivateRace", PhotonManager::PublicOrPrivate(room)}});
    if (room.IsPrivate()) {
        PlaySound(SoundNames::click);
        ShowPasswordPopup(true);
    } else {
        photon->JoinRoom(room);
        PlaySound(SoundNames::click);
    }
}

void MultiPlayerLobbyUI::OnConfirmPasswordButtonClicked()
{
    // Possible while the popup is open: the timed refresh drops the selection when its room starts
    // or disappears.
    if (!SelectedRaceRoom) {
        ShowPasswordPopup(false);
        engine::Log::Message("Selected room is null. Cancel.");
        return;
    }
    // The relay compares the password; the lobby only ever knows that a room is private.
    std::string entered = PasswordField ? PasswordField->text() : std::string();
    // Trims both ends. For blank input the first erase removes everything, and in the second npos
    // + 1 wraps to 0, which is a valid erase on an empty string.
    entered.erase(0, entered.find_first_not_of(" \t\r\n"));
    entered.erase(entered.find_last_not_of(" \t\r\n") + 1);
    // Remembered separately, because a refresh may clear SelectedRaceRoom before the answer
    // arrives.
    _passwordRoom = SelectedRaceRoom;
    if (PhotonManager* photon = PhotonManager::Instance()) photon->JoinRoom(*SelectedRaceRoom, entered);
    PlaySound(SoundNames::click);
}

void MultiPlayerLobbyUI::OnPasswordRefused(bool tooManyAttempts)
{
    if (!_passwordRoom) return;
    // Restores the selection before the refresh, which then checks it against the current list. If
    // the room has started meanwhile, the selection is dropped again and confirming just closes
    // the popup.
    SelectedRaceRoom = _passwordRoom;
    RefreshLobbyUI();
    ShowPasswordPopup(true);
    // Comes after ShowPasswordPopup, which would otherwise overwrite this message with the
    // standard prompt.
    if (PasswordMessageText) {
        PasswordMessageText->text = Term(tooManyAttempts ? "TooManyPasswordAttemptsKey" : "IncorrectPrivateRacePasswordMessageKey");
    }
}

void MultiPlayerLobbyUI::OnJoinRandomGameButtonClicked()
{
    PlaySound(SoundNames::select);
    StartCoroutine(JoinRandomRoom());
}

engine::Routine MultiPlayerLobbyUI::JoinRandomRoom()
{
    while (true) {
        // Repeats every half second until the lobby is listed. The wait also follows a successful
        // refresh, so the rows are read half a second after it.
        const bool listed = RefreshLobbyUI();
        co_await engine::WaitForSeconds(0.5f);
        engine::Log::Message("Refreshing lobby before joining random race.");
        if (listed) break;
    }
    std::vector<KVDRaceRoom> open;
    for (const auto& row : _lobbyElements) {
        // The active check matters because a spare row still holds the last room it showed.
        if (row && row->gameObject().activeSelf() && !row->RaceRoom().IsPrivate() &&
            row->RaceRoom().Status == KVDRaceRoom::State::WaitingRoom) {
            open.push_back(row->RaceRoom());
        }
    }
    if (open.empty()) {
        engine::Log::Message("There are no races currently available to join at random.");
        co_return;
    }
    ApplicationManager* app = ApplicationManager::Instance();
    // Without an application manager the first open room is taken. The reference points into the
    // local vector, which lives until the coroutine ends.
    const KVDRaceRoom& chosen = open[static_cast<std::size_t>(app ? app->GetNextRandom(0, static_cast<int>(open.size())) : 0)];
    PhotonManager* photon = PhotonManager::Instance();
    if (!photon) co_return;
    photon->JoinRoom(chosen);
    engine::Log::Message("Attempting to join random room {0}", chosen.Name);
    photon->SendCustomEvent("ClickedJoinRandomRace");
}

void MultiPlayerLobbyUI::OnCreateRaceShortcutButtonClicked()
{
    if (UIManager* screens = UIManager::Instance()) {
        // Set before the screen is shown, so that it opens in multiplayer mode.
        if (screens->RaceSetupUIInstance) screens->RaceSetupUIInstance->CurrentUIMode = RaceSetupScreen::RaceSetupUIMode::Multiplayer;
        screens->ShowUI(Screen::RaceSetup);
    }
    PlaySound(SoundNames::click);
}

void MultiPlayerLobbyUI::OnHelpButtonClicked()
{
    if (UIManager* screens = UIManager::Instance(); screens && screens->HelpPopupInstance) screens->HelpPopupInstance->Show();
}

void MultiPlayerLobbyUI::UpdateScroll(float scrollDelta)
{
    if (LobbyElementsScrollView) KVD::Util::Helpers::ScrollHelpers::UpdateScroll(*LobbyElementsScrollView, scrollDelta);
}

void MultiPlayerLobbyUI::OpenKeyboard()
{
    // What is typed there goes into the field; Done ends the entry, Cancel puts the text back.
    if (PasswordField) PasswordField->OpenTouchKeyboard();
}

void MultiPlayerLobbyUI::OnPasswordTextValueChanged_SWITCH(const std::string& newPassword)
{
    if (PasswordField) PasswordField->SetText(newPassword);
    // With the text entered, the focus moves on to Confirm so that the player can submit it
    // directly.
    if (ConfirmPasswordButton) Focus(&ConfirmPasswordButton->gameObject(), GameConstants::TIME_DELAY_BEFORE_SHOWING_NAVIGATION);
}

std::string MultiPlayerLobbyUI::OnlinePlayersStatistic() const
{
    const PhotonManager* photon = PhotonManager::Instance();
    const net::LobbyStats counts = photon ? photon->OnlineCounts() : net::LobbyStats{};
    // Adds players inside and outside rooms: 12 and 5 show as 17. Without a PhotonManager both
    // counts are zero.
    return fmt::format("{0} {1}", counts.playersInRooms + counts.playersNotInRooms, Term("MultiplayerLobbyStatusOnlinePlayersKey"));
}

std::string MultiPlayerLobbyUI::RacesInProgressStatistic() const
{
    const PhotonManager* photon = PhotonManager::Instance();
    const int rooms = photon ? photon->OnlineCounts().rooms : 0;
    if (rooms < 2) return fmt::format("{0} {1}", 1, Term("MultiplayerLobbyStatusRaceInProgressKey"));
    return fmt::format("{0} {1}", rooms, Term("MultiplayerLobbyStatusRacesInProgressKey"));
}
