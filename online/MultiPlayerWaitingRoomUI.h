/*
 * Declares the screen for a joined room that waits for its race: references to its widgets, the
 * copy of the room, the reusable player rows and the subscriptions that keep them current. Events
 * change the copy, and LateUpdate turns it into what is shown. OnEnable and OnDisable must stay
 * paired, since the handlers point back to this object.
 */
#pragma once

// The waiting room of a joined room before its race starts: the race's settings and one row per
// player, ordered by rank points. Players mark themselves ready; the host starts the race.

#include "online/KVDRaceRoom.h"
#include "online/ScreenSupport.h"
#include "online/WaitingRoomElementHandler.h"
#include "shell/UIScreen.h"

#include <optional>
#include <string>
#include <vector>

class MultiPlayerWaitingRoomUI : public UIScreen {
public:
    // In seconds, compared with the summed frame times.
    static constexpr float TIME_TO_WAIT_BETWEEN_WAITING_ROOM_REFRESH = 1.0f;

    engine::Ref<engine::GameObject> WaitingRoomStatusGo;
    engine::Ref<ui::Text> WaitingRoomStatusText;
    engine::Ref<ui::ScrollRect> ScrollRectRef;
    engine::Ref<engine::Transform> WaitingRoomContentParent;
    // The row template's path.
    std::string WaitingRoomElementPrefab;
    engine::Ref<engine::GameObject> WaitingRoomInfoGo;
    engine::Ref<ui::Text> RaceNameText;
    engine::Ref<ui::Image> CarModelRawImage;
    engine::Ref<ui::Text> CarModelText;
    engine::Ref<ui::Image> TrackBackgroundImage;
    engine::Ref<ui::Image> TrackIconImage;
    engine::Ref<ui::Image> TimeOfDayImage;
    engine::Ref<ui::Text> LapsText;
    engine::Ref<ui::Text> SlotsLeftText;
    engine::Ref<ui::Text> MPRankedText;
    engine::Ref<ui::Button> MPRankedTextButton;
    engine::Ref<ui::Button> SetReadyButton;
    engine::Ref<ui::Text> SetReadyButtonText;
    engine::Ref<ui::Button> StartRaceButton;
    engine::Ref<ui::Text> StartRaceButtonText;

    // The row that showed the local player at the last refresh; empty until the first one.
    engine::Ref<WaitingRoomElementHandler> LocalPlayerWaitingRoomElement;
    const std::vector<engine::Ref<WaitingRoomElementHandler>>& WaitingRoomElements() const { return _waitingRoomElements; }
    const std::optional<KVDRaceRoom>& JoinedRaceRoom() const { return _joinedRaceRoom; }

    // The waiting room the screen manager shows (nullptr before the boot registered it).
    static MultiPlayerWaitingRoomUI* Current();

    void Show(bool state);
    void RefreshWaitingRoomUI();
    void ShowWaitingRoomStatus(bool isWaiting);
    void RefreshRaceName();
    void RefreshSetReadyButtonText();
    void RefreshStartRaceButtonText();
    void UpdateScroll(float scrollDelta);

    void OnPlayerJoinedRoom(const KVDRaceRoom& room);
    void OnOtherPlayerJoinedRoom(const net::Player& otherPlayer);
    void OnOtherPlayerLeftRoom(const net::Player& otherPlayer);
    void LeaveRoom();
    void OnSetReadyButtonClicked();
    void OnMpRankButtonClicked();
    void OnStartRaceButtonClicked();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    // Prefer this to the copy's Status when asking whether the race has started.
    KVDRaceRoom::State LiveRoomState() const;

    // Empty until the first join. Leaving does not clear it, so a value here does not prove that a
    // room is still joined.
    std::optional<KVDRaceRoom> _joinedRaceRoom;
    float _elapsedTimeSinceLastRefresh = 0.0f;
    // Grows to the largest number of members shown so far; rows beyond the current count are
    // inactive.
    std::vector<engine::Ref<WaitingRoomElementHandler>> _waitingRoomElements;
    OnlineScreens::ButtonListeners _listeners;
    // Live only between OnEnable and OnDisable; the handlers behind them capture this.
    engine::Event<const KVDRaceRoom&>::Subscription _joinedSubscription;
    engine::Event<const net::Player&>::Subscription _arrivedSubscription, _leftSubscription;
    engine::Event<>::Subscription _closeSubscription;
};
