#pragma once

// One row of the lobby: a room's number and race name, players, laps, car class, track and
// state; a started room's row is greyed out, not selectable and listed last.

#include "online/KVDRaceRoom.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Widgets.h"

#include <string>

class LobbyElementHandler : public engine::MonoBehaviour, public ui::ISelectHandler {
public:
    static constexpr std::string_view SERVER_NAME_AND_ID_FORMAT = "{0} : {1}";
    static constexpr std::size_t MAX_RACE_NAME_LENGTH = 25;

    engine::Ref<ui::Image> SelectedArrowIcon;
    engine::Ref<ui::Image> SelectionBg;
    engine::Ref<ui::Button> JoinRoomButton;
    engine::Ref<ui::CanvasGroup> CanvasGroupInstance;
    engine::Ref<ui::Image> IsPrivateRaceIcon;
    engine::Ref<ui::Text> RaceNameText;
    engine::Ref<ui::Text> NoOfPlayersText;
    engine::Ref<ui::Text> LapsText;
    engine::Ref<ui::Text> CarText;
    engine::Ref<ui::Text> TrackText;
    engine::Ref<ui::Text> RaceStatusText;

    const KVDRaceRoom& RaceRoom() const { return _raceRoom; }

    void Setup(const KVDRaceRoom& room);
    void HighlightElement(bool isSelected);
    // The row's button, or the row taking the focus (controller or keyboard): its room becomes
    // the selection.
    void OnSelect();
    void OnSelect(ui::BaseEventData& data) override;

    void OnEnable() override;
    void OnDisable() override;

    // A race name as the row shows it: up to 24 characters whole, 25 or more cut to 25 and "...".
    static std::string ShownRaceName(const std::string& name);

private:
    KVDRaceRoom _raceRoom;
    engine::Event<>::ListenerId _clickListener = 0;
};
