#pragma once

// The builders of the lobby and the waiting room (one file each) and their row templates, on
// the widgets of platform/ui. Paths for scripts start at the screens canvas:
// UIManager/ScreensCanvas/MultiPlayerLobbyUI/Background/<element>.

#include "platform/ui/UiBuilder.h"

class MultiPlayerLobbyUI;
class MultiPlayerWaitingRoomUI;

namespace OnlineScreens {

inline constexpr const char* LOBBY_ELEMENT_TEMPLATE = "UI/LobbyElement";
inline constexpr const char* WAITING_ROOM_ELEMENT_TEMPLATE = "UI/WaitingRoomElement";

MultiPlayerLobbyUI& BuildLobbyScreen(engine::GameObject& canvas);
MultiPlayerWaitingRoomUI& BuildWaitingRoomScreen(engine::GameObject& canvas);
// The row templates (registered once per run).
void RegisterRowTemplates();
void BuildWaitingRoomRow(engine::GameObject& root);

// A screen's frame: the component on an always-active object, its root "Background" (a
// full-screen button, active exactly while the screen shows) and its title.
template <typename T>
T& ScreenFrame(engine::GameObject& canvas, const char* name, const char* title)
{
    engine::GameObject& object = ui::Build::Element(canvas, name);
    T& screen = object.AddComponent<T>();
    engine::GameObject& root = ui::Build::Element(object, "Background");
    ui::Build::AddImage(root, engine::Color(0, 0, 0, 0));
    screen.MainBackgroundButton = &root.AddComponent<ui::Button>();
    ui::Build::AddLabel(root, "Title", title, {0, 220}, {800, 60}, 32.0f);
    root.SetActive(false);
    return screen;
}

// A vertical list that scrolls: the scroll view at the place given, rows under its content.
struct ScrollList {
    ui::ScrollRect& scroll;
    engine::Transform& content;
};
inline ScrollList AddScrollList(engine::GameObject& parent, const char* name, engine::Vector2 centre, engine::Vector2 size,
                                float spacing)
{
    engine::GameObject& list = ui::Build::Element(parent, name);
    ui::Build::Place(list, centre, size);
    auto& scroll = list.AddComponent<ui::ScrollRect>();
    engine::GameObject& viewport = ui::Build::Element(list, "Viewport");
    engine::GameObject& content = ui::Build::Element(viewport, "Content");
    auto& layout = content.AddComponent<ui::VerticalLayoutGroup>();
    layout.fitHeightToContent = true;
    layout.spacing = spacing;
    // The scroll view hangs its content from the viewport's corner: it takes the list's width.
    ui::Build::Rect(content).sizeDelta = {size.x, 0};
    scroll.viewport = &ui::Build::Rect(viewport);
    scroll.content = &ui::Build::Rect(content);
    return {scroll, content.transform()};
}

// A panel's colours.
inline constexpr engine::Color PANEL_COLOR{0.08f, 0.09f, 0.11f, 0.92f};
inline constexpr engine::Color ROW_COLOR{0.14f, 0.15f, 0.18f, 0.95f};
inline constexpr engine::Color HIGHLIGHT_COLOR{0.85f, 0.55f, 0.1f, 0.5f};

} // namespace OnlineScreens
