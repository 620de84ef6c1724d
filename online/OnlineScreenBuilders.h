#pragma once

// The builders of the lobby and the waiting room (one file each) and their row templates, on
// the widgets of platform/ui and the shell's screen frame. Paths for scripts start at the
// screens canvas: UIManager/ScreensCanvas/MultiPlayerLobbyUI/Background/<element>.

#include "shell/screens/builders/ScreenBuilder.h"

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

// A label of what players typed (race names, nicknames): shown as written, never as markup.
inline ui::Text& AddPlainLabel(engine::GameObject& parent, const char* name, engine::Vector2 centre, engine::Vector2 size,
                               float fontSize = ui::CurrentTheme().bodySize)
{
    ui::Text& label = ui::Build::AddLabel(parent, name, "", centre, size, fontSize);
    label.richText = false;
    label.wrap = false;
    return label;
}

// A vertical list of rows that scrolls, with `spacing` between the rows.
inline ui::ScrollRect& AddScrollList(engine::GameObject& parent, const char* name, engine::Vector2 centre, engine::Vector2 size,
                                     float spacing)
{
    ui::ScrollRect& scroll = ui::Build::AddScrollView(parent, name, centre, size, false);
    if (auto* layout = scroll.content->gameObject().GetComponent<ui::VerticalLayoutGroup>()) layout->spacing = spacing;
    return scroll;
}

// A row's colour and the highlight of the selected row and of the player's own.
inline constexpr engine::Color ROW_COLOR{0.14f, 0.15f, 0.18f, 0.95f};
inline constexpr engine::Color HIGHLIGHT_COLOR{0.85f, 0.55f, 0.1f, 0.5f};

} // namespace OnlineScreens
