/*
 * Lays out the home menu: three rows of buttons, a multiplayer status line and two loading wheels,
 * all children of the frame's root. The frame has to come first, because Root reads the background
 * button that Screen sets. Each widget is then handed to HomeScreenUI through its fields.
 */
#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/HomeScreenUI.h"

namespace screens {

HomeScreenUI& BuildHomeScreen(engine::GameObject& canvas)
{
    auto& home = Screen<HomeScreenUI>(canvas, "HomeScreenUI", "");
    engine::GameObject& root = Root(home);
    const engine::Vector2 size{260, 70};
    // Columns 285 apart leave 25 between buttons 260 wide; the last row's two sit at -140 and 140,
    // which keeps them centred.
    home.HotLapButton = &Build::AddButton(root, "HotLapButton", "Hot Laps", {-285, 90}, size);
    home.SingleRaceButton = &Build::AddButton(root, "SingleRaceButton", "Single Race", {0, 90}, size);
    home.MultiplayerButton = &Build::AddButton(root, "MultiplayerButton", "Multiplayer", {285, 90}, size);
    home.CareerButton = &Build::AddButton(root, "CareerButton", "Career", {-285, 0}, size);
    home.GarageButton = &Build::AddButton(root, "GarageButton", "Garage", {0, 0}, size);
    home.ControlsButton = &Build::AddButton(root, "ControlsButton", "Controls", {285, 0}, size);
    home.LeaderboardButton = &Build::AddButton(root, "LeaderboardButton", "Leaderboards", {-140, -90}, size);
    home.SettingsButton = &Build::AddButton(root, "SettingsButton", "Settings", {140, -90}, size);
    home.MPStatText = &Build::AddLabel(root, "MPStatText", "", {0, -170}, {700, 40});
    // The 700-wide status text ends at x 350, so a wheel centred on 380 starts at 364, clear of
    // it.
    engine::GameObject& mpWheel = Build::Element(root, "MPLoadingWheel");
    Build::Place(mpWheel, {380, -170}, {32, 32});
    Build::AddImage(mpWheel, engine::Color::white).raycastTarget = false;
    home.MPLoadingWheelGo = &mpWheel;
    engine::GameObject& boardWheel = Build::Element(root, "LeaderboardLoadingWheel");
    Build::Place(boardWheel, {-280, -90}, {32, 32});
    Build::AddImage(boardWheel, engine::Color::white).raycastTarget = false;
    home.LeaderboardLoadingWheelGo = &boardWheel;
    home.FirstSelectedGo = &home.HotLapButton->gameObject();
    return home;
}

} // namespace screens
