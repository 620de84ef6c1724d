#include "shell/ShellScreens.h"

#include "platform/ui/UiBuilder.h"
#include "shell/UIManager.h"

#include <tuple>

namespace Build = ui::Build;
using engine::Color;
using engine::GameObject;
using engine::Vector2;

namespace {

const Color ButtonColor{0.18f, 0.2f, 0.24f, 0.95f};
const Color PanelColor{0.08f, 0.09f, 0.11f, 0.92f};
const Color Clear{0.0f, 0.0f, 0.0f, 0.0f};

// A screen: the component on an always-active object, its root "Background" (a full-screen
// button that is active exactly while the screen shows) and a title.
template <typename T>
T& Screen(GameObject& canvas, const char* name, const char* title, Color background = Clear)
{
    GameObject& object = Build::Element(canvas, name);
    T& screen = object.AddComponent<T>();
    GameObject& root = Build::Element(object, "Background");
    Build::AddImage(root, background);
    screen.MainBackgroundButton = &root.AddComponent<ui::Button>();
    Build::AddLabel(root, "Title", title, {0, 220}, {800, 60}, 32.0f);
    root.SetActive(false);
    return screen;
}

GameObject& Root(UIScreen& screen) { return screen.MainBackgroundButton->gameObject(); }

HomeScreenUI& BuildHomeScreen(GameObject& canvas)
{
    auto& home = Screen<HomeScreenUI>(canvas, "HomeScreenUI", "");
    GameObject& root = Root(home);
    Vector2 size{260, 70};
    home.HotLapButton = &Build::AddButton(root, "HotLapButton", "Hot Laps", {-285, 90}, size);
    home.SingleRaceButton = &Build::AddButton(root, "SingleRaceButton", "Single Race", {0, 90}, size);
    home.MultiplayerButton = &Build::AddButton(root, "MultiplayerButton", "Multiplayer", {285, 90}, size);
    home.CareerButton = &Build::AddButton(root, "CareerButton", "Career", {-285, 0}, size);
    home.GarageButton = &Build::AddButton(root, "GarageButton", "Garage", {0, 0}, size);
    home.ControlsButton = &Build::AddButton(root, "ControlsButton", "Controls", {285, 0}, size);
    home.LeaderboardButton = &Build::AddButton(root, "LeaderboardButton", "Leaderboards", {-140, -90}, size);
    home.SettingsButton = &Build::AddButton(root, "SettingsButton", "Settings", {140, -90}, size);
    home.MPStatText = &Build::AddLabel(root, "MPStatText", "", {0, -170}, {700, 40});
    GameObject& mpWheel = Build::Element(root, "MPLoadingWheel");
    Build::Place(mpWheel, {380, -170}, {32, 32});
    Build::AddImage(mpWheel, Color::white).raycastTarget = false;
    home.MPLoadingWheelGo = &mpWheel;
    GameObject& boardWheel = Build::Element(root, "LeaderboardLoadingWheel");
    Build::Place(boardWheel, {-280, -90}, {32, 32});
    Build::AddImage(boardWheel, Color::white).raycastTarget = false;
    home.LeaderboardLoadingWheelGo = &boardWheel;
    home.FirstSelectedGo = &home.HotLapButton->gameObject();
    return home;
}

MultiplayerMenuUI& BuildMultiplayerMenu(GameObject& canvas)
{
    auto& menu = Screen<MultiplayerMenuUI>(canvas, "MultiplayerMenuUI", "Multiplayer");
    menu.JoinGameButton = &Build::AddButton(Root(menu), "JoinGameButton", "Join Game", {-160, 0}, {280, 80});
    menu.CreateNewGameButton = &Build::AddButton(Root(menu), "CreateNewGameButton", "Create New Game", {160, 0}, {280, 80});
    menu.FirstSelectedGo = &menu.JoinGameButton->gameObject();
    return menu;
}

LoadingScreenUI& BuildLoadingScreen(GameObject& canvas)
{
    auto& loading = Screen<LoadingScreenUI>(canvas, "LoadingScreenUI", "", Color(0.05f, 0.05f, 0.06f, 1.0f));
    GameObject& root = Root(loading);
    GameObject& backdrop = Build::Element(root, "LoadingBackground");
    Build::AddImage(backdrop, Color(0.1f, 0.08f, 0.06f, 1.0f)).raycastTarget = false;
    loading.LoadingBgRatioFitter = &backdrop.AddComponent<ui::AspectRatioFitter>();
    GameObject& icon = Build::Element(root, "TrackIcon");
    Build::Place(icon, {0, 80}, {320, 180});
    loading.TrackIconImage = &Build::AddImage(icon, Color(0.55f, 0.4f, 0.25f, 1.0f));
    loading.LoadingTipText = &Build::AddLabel(root, "LoadingTipText", "", {0, -180}, {1000, 60});
    GameObject& list = Build::Element(root, "MPScrollRect");
    Build::Place(list, {0, -60}, {500, 200});
    auto& scroll = list.AddComponent<ui::ScrollRect>();
    GameObject& viewport = Build::Element(list, "Viewport");
    GameObject& content = Build::Element(viewport, "Content");
    content.AddComponent<ui::VerticalLayoutGroup>().fitHeightToContent = true;
    scroll.viewport = Build::Rect(viewport);
    scroll.content = Build::Rect(content);
    loading.MPScrollRect = &scroll;
    loading.ViewPortRectTransform = &Build::Rect(viewport);
    list.SetActive(false);
    return loading;
}

TopBarUI& BuildTopBar(GameObject& canvas)
{
    GameObject& object = Build::Element(canvas, "TopBarUI");
    auto& bar = object.AddComponent<TopBarUI>();
    GameObject& root = Build::Element(object, "Bar");
    ui::RectTransform& rect = Build::Rect(root);
    rect.anchorMin = {0, 1};
    rect.anchorMax = {1, 1};
    rect.pivot = {0.5f, 1};
    rect.sizeDelta = {0, 70};
    rect.anchoredPosition = {0, 0};
    Build::AddImage(root, PanelColor);
    bar.MainBackgroundButton = &root.AddComponent<ui::Button>();
    bar.HomeButton = &Build::AddButton(root, "HomeButton", "Home", {-560, 0}, {120, 50});
    bar.BackButton = &Build::AddButton(root, "BackButton", "Back", {-425, 0}, {120, 50});
    bar.ScreenTitleText = &Build::AddLabel(root, "ScreenTitleText", "", {0, 0}, {600, 50}, 26.0f);
    bar.PlayerAvatarButton = &Build::AddButton(root, "PlayerAvatarButton", "Driver", {560, 0}, {120, 50});
    bar.PlayerAvatarCanvasGroup = &bar.PlayerAvatarButton->gameObject().AddComponent<ui::CanvasGroup>();
    root.SetActive(false);
    return bar;
}

BottomBarUI& BuildBottomBar(GameObject& canvas)
{
    GameObject& object = Build::Element(canvas, "BottomBarUI");
    auto& bar = object.AddComponent<BottomBarUI>();
    GameObject& root = Build::Element(object, "Bar");
    ui::RectTransform& rect = Build::Rect(root);
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 0};
    rect.pivot = {0.5f, 0};
    rect.sizeDelta = {0, 50};
    Build::AddImage(root, PanelColor);
    bar.MainBackgroundButton = &root.AddComponent<ui::Button>();
    bar.InfoText = &Build::AddLabel(root, "InfoText", "", {0, 0}, {1100, 40});
    root.SetActive(false);
    return bar;
}

GenericWarningUI& BuildGenericWarning(GameObject& canvas)
{
    auto& warning = Screen<GenericWarningUI>(canvas, "GenericWarningUI", "", Color(0, 0, 0, 0.6f));
    GameObject& panel = Build::Element(Root(warning), "Panel");
    Build::Place(panel, {0, 0}, {640, 300});
    Build::AddImage(panel, PanelColor).raycastTarget = false;
    warning.TitleText = &Build::AddLabel(panel, "TitleText", "", {0, 90}, {600, 50}, 28.0f);
    warning.MessageText = &Build::AddLabel(panel, "MessageText", "", {0, -20}, {600, 120});
    return warning;
}

NewsUI& BuildNewsPanel(GameObject& canvas)
{
    GameObject& panel = Build::Element(canvas, "NewsParentPanel");
    Build::AddImage(panel, Color(0, 0, 0, 0.6f));
    auto& news = panel.AddComponent<NewsUI>();
    GameObject& box = Build::Element(panel, "NewsBox");
    Build::Place(box, {0, 0}, {700, 400});
    Build::AddImage(box, PanelColor).raycastTarget = false;
    Build::AddLabel(box, "NewsText", "News", {0, 40}, {640, 200});
    news.CloseButton = &Build::AddButton(box, "CloseButton", "Close", {0, -150}, {200, 60});
    panel.SetActive(false);
    return news;
}

} // namespace

void BuildShellScreens(GameObject& object)
{
    Build::Rect(object).Stretch();
    UIManager& screens = *object.GetComponent<UIManager>();

    GameObject& background = Build::CanvasRoot("MainBackgroundCanvas", 0, &object.transform());
    Build::AddImage(Build::Element(background, "Backdrop"), Color(0.12f, 0.1f, 0.08f, 1.0f)).raycastTarget = false;
    screens.MainBackgroundCanvas = &background;

    GameObject& canvas = Build::CanvasRoot("ScreensCanvas", 10, &object.transform());
    screens.HomeScreenUIInstance = &BuildHomeScreen(canvas);
    screens.CarSelectionUIInstance = &Screen<CarSelectionUI>(canvas, "CarSelectionUI", "Car Selection");
    screens.TrackSelectionUIInstance = &Screen<TrackSelectionUI>(canvas, "TrackSelectionUI", "Track Selection");
    screens.RaceSetupUIInstance = &Screen<RaceSetupUI>(canvas, "RaceSetupUI", "Race Setup");
    screens.InGameScreenUIInstance = &Screen<InGameScreenUI>(canvas, "InGameScreenUI", "");
    screens.ControlsUIInstance = &Screen<ControlsUI>(canvas, "ControlsUI", "Controls");
    screens.AppSettingsUIInstance = &Screen<AppSettingsUI>(canvas, "AppSettingsUI", "Settings");
    screens.EndOfRaceUIInstance = &Screen<EndOfRaceUI>(canvas, "EndOfRaceUI", "Results");
    screens.LinkErrorUInstance = &Screen<LinkErrorUI>(canvas, "LinkErrorUI", "Account Link Error");
    screens.LeaderboardsUInstance = &Screen<LeaderboardsUI>(canvas, "LeaderboardsUI", "Leaderboards");
    screens.CareerUIInstance = &Screen<CareerUI>(canvas, "CareerUI", "Career");
    screens.GarageUIInstance = &Screen<GarageUI>(canvas, "GarageUI", "Garage");
    screens.StoreUIInstance = &Screen<StoreUI>(canvas, "StoreUI", "Store");
    screens.StatisticsUIInstance = &Screen<StatisticsUI>(canvas, "StatisticsUI", "Driver Statistics");
    screens.MultiplayerMenuUIInstance = &BuildMultiplayerMenu(canvas);
    for (auto [id, name, title] : {std::tuple{UIManager::UIScreen::MultiPlayerLobby, "MultiPlayerLobbyUI", "Lobby"},
                                   std::tuple{UIManager::UIScreen::MultiPlayerWaitingRoom, "MultiPlayerWaitingRoomUI", "Waiting Room"}}) {
        auto& placeholder = Screen<PlaceholderScreen>(canvas, name, title);
        screens.RegisterScreen(id, placeholder, [&placeholder](bool state) { placeholder.Show(state); });
    }
    screens.PauseMenuUIInstance = &Screen<PauseMenuUI>(canvas, "PauseMenuUI", "Paused", Color(0, 0, 0, 0.6f));
    // Last, so that it covers the pause menu that a restart leaves open.
    screens.LoadingScreenUIInstance = &BuildLoadingScreen(canvas);

    GameObject& bars = Build::CanvasRoot("BarsCanvas", 20, &object.transform());
    screens.TopBarUIInstance = &BuildTopBar(bars);
    screens.BottomBarUIInstance = &BuildBottomBar(bars);

    GameObject& popups = Build::CanvasRoot("PopupsCanvas", 30, &object.transform());
    auto& version = Screen<VersionErrorUI>(popups, "VersionErrorUI", "Update Required", Color(0, 0, 0, 0.6f));
    version.DownloadButton = &Build::AddButton(Root(version), "DownloadButton", "Download", {0, -60}, {240, 60});
    version.FirstSelectedGo = &version.DownloadButton->gameObject();
    screens.VersionErrorUIInstance = &version;
    screens.GenericWarningUIInstance = &BuildGenericWarning(popups);
    screens.HelpPopupInstance = &Screen<HelpPopup>(popups, "HelpPopup", "Help", Color(0, 0, 0, 0.6f));
    screens.NewsParentPanel = &BuildNewsPanel(popups);

    GameObject& dirt = Build::CanvasRoot("DirtOnScreenCanvas", -101, &object.transform());
    screens.DirtOnScreenCanvas = dirt.GetComponent<ui::Canvas>();
    dirt.SetActive(false);

    screens.FTUEUITemplate = "UI/FTUEUI";
    screens.FTUEPopupTemplate = "UI/FTUEPopup";
}

void RegisterShellTemplates()
{
    engine::Templates::Register("UI/FTUEUI", [](GameObject& root) {
        Build::Rect(root).Stretch();
        root.AddComponent<FTUEUI>();
    });
    engine::Templates::Register("UI/FTUEPopup", [](GameObject& root) {
        Build::Rect(root).Stretch();
        root.AddComponent<FTUEPopup>();
    });
}
