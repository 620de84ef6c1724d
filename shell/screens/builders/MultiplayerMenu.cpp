/*
 * Builds the multiplayer menu, two buttons side by side below the title: join a game or create
 * one. Join is handed over as the first selection, so it must be built before that.
 */
#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/MultiplayerMenuUI.h"

namespace screens {

MultiplayerMenuUI& BuildMultiplayerMenu(engine::GameObject& canvas)
{
    auto& menu = Screen<MultiplayerMenuUI>(canvas, "MultiplayerMenuUI", "Multiplayer");
    menu.JoinGameButton = &Build::AddButton(Root(menu), "JoinGameButton", "Join Game", {-160, 0}, {280, 80});
    menu.CreateNewGameButton = &Build::AddButton(Root(menu), "CreateNewGameButton", "Create New Game", {160, 0}, {280, 80});
    menu.FirstSelectedGo = &menu.JoinGameButton->gameObject();
    return menu;
}

} // namespace screens
