/*
 * Drives the screen between joining a room and the start of its race. While enabled it listens to
 * PhotonManager's events; a join, an arrival or a departure replaces the copy of the room in
 * _joinedRaceRoom, and LateUpdate redraws from that copy and from the live net::Room about once a
 * second. Show(true) starts with a wait message, which OnPlayerJoinedRoom swaps for the race's
 * settings. Clicks go out through PhotonManager or the local player's row, and the host's start is
 * written to the room's status property, where LiveRoomState picks it up.
 */
#include "online/MultiPlayerWaitingRoomUI.h"

#include "foundation/EnumHelpers.h"
#include "foundation/SwitchUserManager.h"
#include "online/PhotonManager.h"
#include "shell/UIHelpers.h"
#include "shell/UIManager.h"

#include <algorithm>

namespace Helpers = KVD::Util::Helpers;
using OnlineScreens::FormatTerm;
using OnlineScreens::PlaySound;
using OnlineScreens::Term;
using Screen = UIManager::UIScreen;

namespace {

// The text serves both as a value in the events sent and as the tail of the car's sprite path, so
// a changed enum description changes both.
std::string Described(auto value) { return Helpers::EnumHelpers::Description(value); }

} // namespace

// The cast gives nullptr when another type of screen is registered in this place, so callers must
// test the result.
MultiPlayerWaitingRoomUI* MultiPlayerWaitingRoomUI::Current()
{
    UIManager* screens = UIManager::Instance();
    return screens ? dynamic_cast<MultiPlayerWaitingRoomUI*>(screens->MultiPlayerWaitingRoomUIInstance.get()) : nullptr;
}

void MultiPlayerWaitingRoomUI::Show(bool state)
{
    // A repeated Show(true) stops here; otherwise it would put a room already on display back to
    // the wait message.
    if (state == IsShowing()) return;
    ApplyShow(state);
    if (state) {
        _elapsedTimeSinceLastRefresh = 0.0f;
        ShowWaitingRoomStatus(true);
    }
}

// Every handler captures this, so each one added here has to be dropped in OnDisable.
void MultiPlayerWaitingRoomUI::OnEnable()
{
    _joinedSubscription = PhotonManager::OnJoinedRoomEvent().Subscribe([this](const KVDRaceRoom& room) { OnPlayerJoinedRoom(room); });
    _arrivedSubscription =
        PhotonManager::OnOtherPlayerJoinedEvent().Subscribe([this](const net::Player& player) { OnOtherPlayerJoinedRoom(player); });
    _leftSubscription =
        PhotonManager::OnOtherPlayerLeftEvent().Subscribe([this](const net::Player& player) { OnOtherPlayerLeftRoom(player); });
    // The close event belongs to the top bar and not to this screen, which is why LeaveRoom checks
    // the current screen before it acts. Without a top bar at this moment the close button is not
    // wired.
    if (UIManager* screens = UIManager::Instance(); screens && screens->TopBarUIInstance) {
        _closeSubscription = screens->TopBarUIInstance->OnCloseCurrentScreen.Subscribe([this] { LeaveRoom(); });
    }
    _listeners.Add(SetReadyButton, [this] { OnSetReadyButtonClicked(); });
    _listeners.Add(MPRankedTextButton, [this] { OnMpRankButtonClicked(); });
    _listeners.Add(StartRaceButton, [this] { OnStartRaceButtonClicked(); });
}

void MultiPlayerWaitingRoomUI::OnDisable()
{
    _joinedSubscription.Unsubscribe();
    _arrivedSubscription.Unsubscribe();
    _leftSubscription.Unsubscribe();
    _closeSubscription.Unsubscribe();
    _listeners.Clear();
}

void MultiPlayerWaitingRoomUI::LateUpdate()
{
    if (!IsShowing()) return;
    _elapsedTimeSinceLastRefresh += engine::Time::deltaTime();
    // The timer restarts from zero, so any overshoot is dropped: with frames of 0.3 s the refresh
    // comes at 1.2 s, then counts anew. Until a room is joined the timer keeps growing, so a long
    // wait leads to a refresh on the first frame after the join.
    if (_elapsedTimeSinceLastRefresh >= TIME_TO_WAIT_BETWEEN_WAITING_ROOM_REFRESH && _joinedRaceRoom) {
        RefreshWaitingRoomUI();
        _elapsedTimeSinceLastRefresh = 0.0f;
    }
}

// Joins the room's live status property with the copy, which changes only on join and leave events
// and so can miss the start of the race. Only Ingame is taken from the property; a missing or
// different value falls back to the copy's Status, and to None when there is no copy.
KVDRaceRoom::State MultiPlayerWaitingRoomUI::LiveRoomState() const
{
    const PhotonManager* photon = PhotonManager::Instance();
    const net::Room* room = photon ? photon->CurrentRoom() : nullptr;
    const std::int32_t* status = room ? net::Get<std::int32_t>(room->customProperties, PhotonManager::STATUS_KEY) : nullptr;
    if (status && *status == static_cast<std::int32_t>(KVDRaceRoom::State::Ingame)) return KVDRaceRoom::State::Ingame;
    return _joinedRaceRoom ? _joinedRaceRoom->Status : KVDRaceRoom::State::None;
}

// Switches between the wait message and the room's content. The waiting branch needs no room; the
// other one fills in the settings, which do not change on the timed refresh, from _joinedRaceRoom.
void MultiPlayerWaitingRoomUI::ShowWaitingRoomStatus(bool isWaiting)
{
    if (WaitingRoomStatusGo) WaitingRoomStatusGo->SetActive(isWaiting);
    if (WaitingRoomStatusText) WaitingRoomStatusText->text = Term("MultiplayerWaitingRoomPleaseWaitKey") + OnlineScreens::Ellipse();
    if (ScrollRectRef) ScrollRectRef->gameObject().SetActive(!isWaiting);
    if (WaitingRoomInfoGo) WaitingRoomInfoGo->SetActive(!isWaiting);
    if (isWaiting) {
        // The list holds copies of the references, but they point to the same widgets, so this
        // empties the real texts and nothing of an earlier room shows through.
        for (const auto& text : {RaceNameText, CarModelText, LapsText, SlotsLeftText, MPRankedText}) {
            if (text) text->text.clear();
        }
        return;
    }
    RefreshRaceName();
    if (!_joinedRaceRoom) return;
    const KVDRaceRoom& room = *_joinedRaceRoom;
    if (Showroom* showroom = Showroom::Find()) showroom->Show(true);
    if (CarModelRawImage) CarModelRawImage->sprite = "CarRenderTexture/" + Described(room.Car);
    if (CarModelText) CarModelText->text = OnlineScreens::CarName(room.Car);
    if (UIManager* screens = UIManager::Instance()) {
        if (TrackBackgroundImage) TrackBackgroundImage->sprite = screens->GetSpriteForTrack(room.Track, UIManager::TrackIconType::Small);
        if (TrackIconImage) TrackIconImage->sprite = screens->GetSpriteForTrack(room.Track, UIManager::TrackIconType::Transparent);
        if (TimeOfDayImage) TimeOfDayImage->sprite = screens->GetTimeOfDayIcon(room.Time);
    }
    // One lap gives "1" with the singular term, three laps give "3" with the plural one.
    if (LapsText) LapsText->text = fmt::format("{0} {1}", room.Laps, Term(room.Laps > 1 ? "LapsKey" : "LapKey"));
}

void MultiPlayerWaitingRoomUI::OnPlayerJoinedRoom(const KVDRaceRoom& room)
{
    // Has to come before ShowWaitingRoomStatus(false), which leaves the settings unfilled when no
    // room is stored.
    _joinedRaceRoom = room;
    if (PhotonManager* photon = PhotonManager::Instance()) {
        photon->SendCustomEvent("SuccessJoinMpRoom", {{"SelectedTime", Described(room.Time)},
                                                      {"SelectedTrack", Described(room.Track)},
                                                      {"SelectedCarType", Described(room.Car)},
                                                      {"IsPublicOrPrivateRace", PhotonManager::PublicOrPrivate(room)}});
    }
    ShowWaitingRoomStatus(false);
    if (UIManager* screens = UIManager::Instance(); screens && screens->BottomBarUIInstance) screens->BottomBarUIInstance->RefreshInfoText();
}

void MultiPlayerWaitingRoomUI::OnOtherPlayerJoinedRoom(const net::Player&)
{
    // Only the copy is replaced here; the rows and counts follow at the next timed refresh.
    // Without this the rows would show the newcomer while the slot and rank texts still used the
    // old number.
    if (PhotonManager* photon = PhotonManager::Instance()) _joinedRaceRoom = photon->GetCurrentRaceRoom();
    PlaySound(SoundNames::multiplayerBell01);
}

void MultiPlayerWaitingRoomUI::OnOtherPlayerLeftRoom(const net::Player&)
{
    PlaySound(SoundNames::MPleftroom);
    if (PhotonManager* photon = PhotonManager::Instance()) _joinedRaceRoom = photon->GetCurrentRaceRoom();
}

// Redraws all that can change while people wait. Rows and the host's role come from the live room,
// the slot and rank texts from the copy, so it does nothing unless both exist.
void MultiPlayerWaitingRoomUI::RefreshWaitingRoomUI()
{
    PhotonManager* photon = PhotonManager::Instance();
    const net::Room* room = photon ? photon->CurrentRoom() : nullptr;
    if (!photon || !room || !_joinedRaceRoom) return;
    const bool master = photon->IsMasterClient();
    // The role is asked for on every refresh, so when the host changes, the Start and Ready
    // buttons change over with it.
    if (StartRaceButton) StartRaceButton->gameObject().SetActive(master);
    if (SetReadyButton) SetReadyButton->gameObject().SetActive(!master);
    if (master && StartRaceButton) OnlineScreens::Focus(&StartRaceButton->gameObject(), 0.0f);
    if (!master && SetReadyButton) OnlineScreens::Focus(&SetReadyButton->gameObject(), 0.0f);
    if (master) {
        RefreshStartRaceButtonText();
    } else if (const net::Player* local = photon->LocalPlayer(); local && net::Has(local->customProperties, PhotonManager::READY_CHECK_KEY)) {
        RefreshSetReadyButtonText();
    }

    // Rows are reused and never destroyed: all are hidden, then as many as there are members are
    // shown again. When five members become three, the rows at indices 3 and 4 stay hidden until
    // needed.
    for (const auto& row : _waitingRoomElements) {
        if (row) row->gameObject().SetActive(false);
    }
    std::vector<net::Player> members = room->players;
    // The sort is stable so that players with equal XP keep the room's order and do not swap rows
    // between refreshes: 50, 80, 50 becomes 80, first 50, second 50.
    std::stable_sort(members.begin(), members.end(),
                     [](const net::Player& a, const net::Player& b) { return PhotonManager::GetPlayerXP(a) > PhotonManager::GetPlayerXP(b); });
    for (std::size_t k = 0; k < members.size(); ++k) {
        // k rises by one at a time, so a single new row is enough to make index k valid below.
        if (k >= _waitingRoomElements.size()) {
            engine::GameObject& made = engine::Instantiate(WaitingRoomElementPrefab, WaitingRoomContentParent.get());
            WaitingRoomElementHandler* handler = made.GetComponent<WaitingRoomElementHandler>();
            if (!handler) handler = &made.AddComponent<WaitingRoomElementHandler>();
            _waitingRoomElements.emplace_back(handler);
        }
        WaitingRoomElementHandler& row = *_waitingRoomElements[k];
        row.gameObject().SetActive(true);
        row.Show(static_cast<int>(k), members[k]);
        // Set again each time because the sort can move the local player to another row;
        // OnSetReadyButtonClicked acts on this one.
        if (members[k].isLocal) LocalPlayerWaitingRoomElement = &row;
    }
    if (StartRaceButton) StartRaceButton->interactable = room->PlayerCount() > 1;

    // Both texts below count from the copy, so they rely on the arrival and departure handlers to
    // keep it current.
    const int n = _joinedRaceRoom->PlayersInRoom;
    const int needed = GameConstants::MIN_PLAYERS_FOR_MP_RANKED_RACE;
    if (MPRankedText) {
        MPRankedText->text = n < needed ? FormatTerm("NotRankedRaceKey", needed - n, Term(n == 3 ? "PlayerKey" : "PlayersKey"))
                                        : Term("RankedRaceKey");
    }
    if (SlotsLeftText) {
        const int limit = _joinedRaceRoom->MaxPlayersInRoom;
        const int free = limit - n;
        // With a limit of 8, five players give "3/8" and the plural term, seven give "1/8" and the
        // singular one, and eight give the full text.
        SlotsLeftText->text = n == limit ? Term("MultiplayerWaitingRoomSlotsFullKey")
                                         : fmt::format("{0}/{1} {2}", free, limit,
                                                       Term(free > 1 ? "MultiplayerWaitingRoomSlotsLeftKey" : "MultiplayerWaitingRoomSlotLeftKey"));
    }
}

// Sets the button from the local player's ready property and the live room state. A missing
// property counts as not ready.
void MultiPlayerWaitingRoomUI::RefreshSetReadyButtonText()
{
    const PhotonManager* photon = PhotonManager::Instance();
    const net::Player* local = photon ? photon->LocalPlayer() : nullptr;
    const bool* ready = local ? net::Get<bool>(local->customProperties, PhotonManager::READY_CHECK_KEY) : nullptr;
    const KVDRaceRoom::State state = LiveRoomState();
    if (!ready || !*ready) {
        // Getting ready is possible only in the WaitingRoom state; Ingame and None both disable
        // the button.
        if (SetReadyButton) SetReadyButton->interactable = state == KVDRaceRoom::State::WaitingRoom;
        if (SetReadyButtonText) SetReadyButtonText->text = Term("MultiplayerWaitingRoomSetReadyKey");
        return;
    }
    // Once ready, the player cannot take it back with this button; it only shows the wait or the
    // countdown.
    if (SetReadyButton) SetReadyButton->interactable = false;
    if (SetReadyButtonText) {
        // photon needs no check here, since ready can be non-null only if the manager was found.
        SetReadyButtonText->text = state == KVDRaceRoom::State::Ingame
                                       ? FormatTerm("MultiplayerWaitingRoomStartingInKey", photon->RemainingTimeToStartMPRace)
                                       : Term("MultiplayerWaitingRoomWaitingKey") + OnlineScreens::Ellipse();
    }
}

void MultiPlayerWaitingRoomUI::RefreshStartRaceButtonText()
{
    const PhotonManager* photon = PhotonManager::Instance();
    if (!StartRaceButtonText || !photon) return;
    // The seconds are read at each call, so the countdown on the button moves with the timed
    // refresh and not each frame.
    StartRaceButtonText->text = LiveRoomState() == KVDRaceRoom::State::Ingame
                                    ? FormatTerm("MultiplayerWaitingRoomStartingInKey", photon->RemainingTimeToStartMPRace)
                                    : Term("MultiplayerWaitingRoomStartRaceKey");
}

void MultiPlayerWaitingRoomUI::OnSetReadyButtonClicked()
{
    if (SetReadyButton) SetReadyButton->interactable = false;
    // Comes before the redraw, because RefreshSetReadyButtonText reads the player's ready property
    // and enables the button again if it is not set while the room is waiting.
    if (LocalPlayerWaitingRoomElement) LocalPlayerWaitingRoomElement->SetAsReady();
    RefreshSetReadyButtonText();
}

void MultiPlayerWaitingRoomUI::OnMpRankButtonClicked()
{
    if (UIManager* screens = UIManager::Instance(); screens && screens->BottomBarUIInstance) {
        screens->BottomBarUIInstance->ShowMinPlayerCountForRankedRacesTip();
    }
}

// Only the host gets past the first check, whoever calls this. The grid is shuffled once here and
// sent along, so the members receive one common order.
void MultiPlayerWaitingRoomUI::OnStartRaceButtonClicked()
{
    PhotonManager* photon = PhotonManager::Instance();
    if (!photon || !photon->IsMasterClient() || !_joinedRaceRoom) return;
    if (StartRaceButton) StartRaceButton->interactable = false;
    const std::vector<std::int32_t> grid = photon->ShuffleGridPositions();
    // The status property is what turns the button labels into a countdown, through LiveRoomState.
    photon->Client().SetRoomProperties(
        {{std::string(PhotonManager::STATUS_KEY), static_cast<std::int32_t>(KVDRaceRoom::State::Ingame)}});
    // The room and its player count are taken before the start message goes out, so the event
    // below reports them as they were at the click, even if sending changes the members.
    const KVDRaceRoom room = *_joinedRaceRoom;
    const int members = photon->CurrentRoom() ? photon->CurrentRoom()->PlayerCount() : 0;
    photon->SendStartRaceRPC(grid);
    PlaySound(SoundNames::click);
    photon->SendCustomEvent("HostStartingMPRace", {{"SelectedTrack", Described(room.Track)},
                                                   {"SelectedCarType", Described(room.Car)},
                                                   {"SelectedTime", Described(room.Time)},
                                                   {"IsPublicOrPrivateRace", PhotonManager::PublicOrPrivate(room)},
                                                   {"CountOfPlayersInMPRace", members}});
}

void MultiPlayerWaitingRoomUI::RefreshRaceName()
{
    if (!_joinedRaceRoom || !RaceNameText) return;
    const PhotonManager* photon = PhotonManager::Instance();
    // The manager's current room has the first say on the name; the copy's name is the fallback.
    std::string name = photon && photon->CurrentRaceRoom ? photon->CurrentRaceRoom->Name : _joinedRaceRoom->Name;
    // Replaces the name before the password is added, so an age-restricted host still sees the
    // password after the default name.
    if (SwitchUserManager::AgeRestricted()) name = Term("SwitchDefaultRaceNameKey");
    // The host of a private room sees its password, to pass it on; only the host knows it.
    if (photon && photon->IsMasterClient() && _joinedRaceRoom->IsPrivate() && !photon->OwnRoomPassword().empty()) {
        name = fmt::format("{0} (PW: {1})", name, photon->OwnRoomPassword());
    }
    RaceNameText->text = fmt::format("{0} : {1}", _joinedRaceRoom->ServerID(), name);
}

void MultiPlayerWaitingRoomUI::LeaveRoom()
{
    UIManager* screens = UIManager::Instance();
    // The top bar's close can come while another screen is current, and then the room must not be
    // left.
    if (!screens || screens->CurrentUIScreen() != Screen::MultiPlayerWaitingRoom) return;
    if (PhotonManager* photon = PhotonManager::Instance()) {
        photon->LeaveNetworkRoom();
        photon->SendCustomEvent("LeftLobbyWaitingRoom");
    }
}

void MultiPlayerWaitingRoomUI::UpdateScroll(float scrollDelta)
{
    if (ScrollRectRef) KVD::Util::Helpers::ScrollHelpers::UpdateScroll(*ScrollRectRef, scrollDelta);
}
