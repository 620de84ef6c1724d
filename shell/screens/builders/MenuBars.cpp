#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/MenuBars.h"

namespace screens {

namespace {
// A bar's root: anchored along the top or bottom edge, as wide as the screen.
engine::GameObject& BarRoot(engine::GameObject& object, bool top, float height)
{
    engine::GameObject& root = Build::Element(object, "Bar");
    ui::RectTransform& rect = Build::Rect(root);
    rect.anchorMin = {0, top ? 1.0f : 0.0f};
    rect.anchorMax = {1, top ? 1.0f : 0.0f};
    rect.pivot = {0.5f, top ? 1.0f : 0.0f};
    rect.sizeDelta = {0, height};
    rect.anchoredPosition = {0, 0};
    Build::AddImage(root, ui::CurrentTheme().panel);
    return root;
}

// Keeps a bar's button at a fixed distance from the bar's left or right end, however wide the
// screen is.
ui::Button& EdgeButton(engine::GameObject& bar, const char* name, const char* label, float fromEdge, bool right)
{
    ui::Button& button = Build::AddButton(bar, name, label, {0, 0}, {120, 50});
    ui::RectTransform& rect = Build::Rect(button.gameObject());
    rect.anchorMin = rect.anchorMax = {right ? 1.0f : 0.0f, 0.5f};
    rect.anchoredPosition = {right ? -fromEdge : fromEdge, 0};
    return button;
}
} // namespace

TopBarUI& BuildTopBar(engine::GameObject& canvas)
{
    engine::GameObject& object = Build::Element(canvas, "TopBarUI");
    auto& bar = object.AddComponent<TopBarUI>();
    engine::GameObject& root = BarRoot(object, true, 70);
    ui::Button& backdrop = root.AddComponent<ui::Button>();
    backdrop.navigation.mode = ui::Navigation::Mode::None;
    bar.MainBackgroundButton = &backdrop;
    bar.HomeButton = &EdgeButton(root, "HomeButton", "Home", 80, false);
    bar.BackButton = &EdgeButton(root, "BackButton", "Back", 215, false);
    bar.ScreenTitleText = &Build::AddLabel(root, "ScreenTitleText", "", {0, 0}, {600, 50}, ui::CurrentTheme().headingSize);
    bar.ScreenTitleText->bold = true;
    bar.PlayerAvatarButton = &EdgeButton(root, "PlayerAvatarButton", "Driver", 80, true);
    bar.PlayerAvatarCanvasGroup = &bar.PlayerAvatarButton->gameObject().AddComponent<ui::CanvasGroup>();
    root.SetActive(false);
    return bar;
}

BottomBarUI& BuildBottomBar(engine::GameObject& canvas)
{
    engine::GameObject& object = Build::Element(canvas, "BottomBarUI");
    auto& bar = object.AddComponent<BottomBarUI>();
    engine::GameObject& root = BarRoot(object, false, 50);
    ui::Button& backdrop = root.AddComponent<ui::Button>();
    backdrop.navigation.mode = ui::Navigation::Mode::None;
    bar.MainBackgroundButton = &backdrop;
    bar.InfoText = &Build::AddLabel(root, "InfoText", "", {0, 0}, {1100, 40});
    root.SetActive(false);
    return bar;
}

VersionErrorUI& BuildVersionError(engine::GameObject& canvas)
{
    auto& version = Screen<VersionErrorUI>(canvas, "VersionErrorUI", "Update Required", ui::CurrentTheme().dim);
    version.DownloadButton = &Build::AddButton(Root(version), "DownloadButton", "Download", {0, -60}, {240, 60});
    version.FirstSelectedGo = &version.DownloadButton->gameObject();
    return version;
}

} // namespace screens
