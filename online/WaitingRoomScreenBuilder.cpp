/*
 * Builds the waiting room's widgets in code and stores them in the fields that the screen and its
 * rows work with. The row builder makes one player's line; the screen builder makes the status
 * text, the scroll list, the race info panel and the two buttons, but no rows. Texts that depend
 * on the room start empty and are left for the screen to fill.
 */
#include "online/MultiPlayerWaitingRoomUI.h"
#include "online/OnlineScreenBuilders.h"
#include "online/WaitingRoomElementHandler.h"

namespace Build = ui::Build;
using engine::Color;
using engine::GameObject;

namespace OnlineScreens {

void BuildWaitingRoomRow(GameObject& root)
{
    Build::Rect(root).sizeDelta = {560, 40};
    auto& row = root.AddComponent<WaitingRoomElementHandler>();
    Build::AddImage(root, ROW_COLOR).raycastTarget = false;
    GameObject& own = Build::Element(root, "Background");
    row.Background = &Build::AddImage(own, HIGHLIGHT_COLOR);
    row.Background->raycastTarget = false;
    // Hidden until WaitingRoomElementHandler::Show turns it on for the local player's row.
    own.SetActive(false);
    GameObject& host = Build::Element(root, "HostIcon");
    // Read as centre and width, the columns fit the 560 wide row without overlap: host icon -272
    // to -248, rank -240 to -160, name -150 to 90, status 100 to 220, connection icon 241 to 269.
    // Widening one means moving its neighbours.
    Build::Place(host, {-260, 0}, {24, 24});
    row.HostIcon = &Build::AddImage(host, Color::white);
    row.HostIcon->sprite = "UI/HostIcon";
    row.HostIcon->raycastTarget = false;
    row.RankText = &AddPlainLabel(root, "RankText", {-200, 0}, {80, 36});
    row.PlayerNameText = &AddPlainLabel(root, "PlayerNameText", {-30, 0}, {240, 36});
    row.StatusText = &AddPlainLabel(root, "StatusText", {160, 0}, {120, 36});
    GameObject& wifi = Build::Element(root, "WifiIcon");
    Build::Place(wifi, {255, 0}, {28, 28});
    row.WifiIconImage = &Build::AddImage(wifi, Color::white);
    row.WifiIconImage->raycastTarget = false;
    // Sits on the same object as the image: RefreshWifiState gives the colour to this component
    // and the sprite to the image, so the row needs both.
    row.WifiIconAlpha = &wifi.AddComponent<AlphaPingPong>();
}

MultiPlayerWaitingRoomUI& BuildWaitingRoomScreen(GameObject& canvas)
{
    const ui::Theme& theme = ui::CurrentTheme();
    auto& room = screens::Screen<MultiPlayerWaitingRoomUI>(canvas, "MultiPlayerWaitingRoomUI", "Waiting Room");
    GameObject& root = screens::Root(room);
    room.WaitingRoomElementPrefab = WAITING_ROOM_ELEMENT_TEMPLATE;

    GameObject& status = Build::Element(root, "WaitingRoomStatus");
    Build::Place(status, {0, 0}, {600, 60});
    room.WaitingRoomStatusText = &Build::AddLabel(status, "WaitingRoomStatusText", "", {0, 0}, {600, 60}, 26.0f);
    room.WaitingRoomStatusGo = &status;

    ui::ScrollRect& list = AddScrollList(root, "PlayerList", {200, -10}, {580, 400}, 3.0f);
    room.ScrollRectRef = &list;
    // Rows belong under the list's content, not under the list itself, so that they scroll with
    // it.
    room.WaitingRoomContentParent = &list.content->transform();

    GameObject& info = Build::Element(root, "WaitingRoomInfo");
    Build::Place(info, {-380, -10}, {420, 400});
    Build::AddImage(info, theme.panel).raycastTarget = false;
    room.RaceNameText = &AddPlainLabel(info, "RaceNameText", {0, 170}, {400, 40}, 22.0f);
    GameObject& car = Build::Element(info, "CarModelRawImage");
    Build::Place(car, {0, 90}, {240, 110});
    room.CarModelRawImage = &Build::AddImage(car, Color(0.3f, 0.3f, 0.35f, 1.0f));
    room.CarModelRawImage->raycastTarget = false;
    room.CarModelText = &Build::AddLabel(info, "CarModelText", "", {0, 20}, {400, 30});
    GameObject& trackBackground = Build::Element(info, "TrackBackgroundImage");
    Build::Place(trackBackground, {-80, -40}, {140, 70});
    room.TrackBackgroundImage = &Build::AddImage(trackBackground, Color(0.45f, 0.35f, 0.25f, 1.0f));
    room.TrackBackgroundImage->raycastTarget = false;
    // A child of the track background, so it moves and hides with it; without a Place call it
    // keeps the rectangle that Element gives.
    GameObject& trackIcon = Build::Element(trackBackground, "TrackIconImage");
    room.TrackIconImage = &Build::AddImage(trackIcon, Color(1, 1, 1, 0.8f));
    room.TrackIconImage->raycastTarget = false;
    GameObject& time = Build::Element(info, "TimeOfDayImage");
    Build::Place(time, {80, -40}, {60, 60});
    room.TimeOfDayImage = &Build::AddImage(time, Color(0.9f, 0.8f, 0.4f, 1.0f));
    room.TimeOfDayImage->raycastTarget = false;
    room.LapsText = &Build::AddLabel(info, "LapsText", "", {0, -95}, {400, 30});
    room.SlotsLeftText = &Build::AddLabel(info, "SlotsLeftText", "", {0, -130}, {400, 30});
    room.MPRankedTextButton = &Build::AddButton(info, "MPRankedTextButton", "", {0, -170}, {400, 36});
    // AddButton creates the label itself, so the text is fetched from the button's children
    // afterwards.
    room.MPRankedText = room.MPRankedTextButton->gameObject().GetComponentInChildren<ui::Text>(true);
    room.WaitingRoomInfoGo = &info;

    room.SetReadyButton = &Build::AddButton(root, "SetReadyButton", "Set Ready", {200, -250}, {260, 60});
    room.SetReadyButtonText = room.SetReadyButton->gameObject().GetComponentInChildren<ui::Text>(true);
    room.StartRaceButton = &Build::AddButton(root, "StartRaceButton", "Start Race", {200, -250}, {260, 60});
    room.StartRaceButtonText = room.StartRaceButton->gameObject().GetComponentInChildren<ui::Text>(true);
    // Both buttons share one position and size and would cover each other, so both start hidden
    // and the screen has to show the one that applies.
    room.SetReadyButton->gameObject().SetActive(false);
    room.StartRaceButton->gameObject().SetActive(false);
    return room;
}

} // namespace OnlineScreens
