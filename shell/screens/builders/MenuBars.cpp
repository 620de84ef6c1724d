/*
 * Builds the top and bottom bars, the blocker that covers the space between them when there is no
 * connection, and the screen that asks for an update. Each bar is split in two: an outer object
 * that carries the component, and an inner "Bar" from BarRoot that holds the widgets and can be
 * hidden without switching the component off. BarRoot, EdgeButton and Indicator place things
 * relative to the edges, so they follow the screen's width.
 */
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
    // Both y anchors sit on the same edge, so sizeDelta.y is the real height, while x runs from 0
    // to 1 and a sizeDelta.x of 0 means the full width. The pivot lies on that edge too: the top
    // bar hangs down from it and the bottom bar stands on it.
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
    // The position given to AddButton is only a start; the anchor then moves to one end and the
    // offset is counted from there. With a centred pivot, Home at 80 spans 20 to 140 and Back at
    // 215 spans 155 to 275, a gap of 15.
    ui::Button& button = Build::AddButton(bar, name, label, {0, 0}, {120, 50});
    ui::RectTransform& rect = Build::Rect(button.gameObject());
    rect.anchorMin = rect.anchorMax = {right ? 1.0f : 0.0f, 0.5f};
    rect.anchoredPosition = {right ? -fromEdge : fromEdge, 0};
    return button;
}

// A small marker at a fixed distance from the bar's right end: a coloured plate with a word.
ui::Image& Indicator(engine::GameObject& bar, const char* name, const char* word, float fromRight, engine::Color colour)
{
    engine::GameObject& object = Build::Element(bar, name);
    ui::RectTransform& rect = Build::Rect(object);
    rect.anchorMin = rect.anchorMax = {1.0f, 0.5f};
    rect.sizeDelta = {90, 34};
    rect.anchoredPosition = {-fromRight, 0};
    ui::Image& plate = Build::AddImage(object, colour);
    plate.raycastTarget = false;
    Build::AddText(Build::Element(object, "Text"), word, ui::CurrentTheme().smallSize).raycastTarget = false;
    return plate;
}
} // namespace

TopBarUI& BuildTopBar(engine::GameObject& canvas)
{
    engine::GameObject& object = Build::Element(canvas, "TopBarUI");
    auto& bar = object.AddComponent<TopBarUI>();
    engine::GameObject& root = BarRoot(object, true, 70);
    ui::Button& backdrop = root.AddComponent<ui::Button>();
    // The backdrop still takes pointer taps on the bar, but controller navigation skips it.
    backdrop.navigation.mode = ui::Navigation::Mode::None;
    bar.MainBackgroundButton = &backdrop;
    bar.HomeButton = &EdgeButton(root, "HomeButton", "Home", 80, false);
    bar.BackButton = &EdgeButton(root, "BackButton", "Back", 215, false);
    bar.ScreenTitleText = &Build::AddLabel(root, "ScreenTitleText", "", {0, 0}, {600, 50}, ui::CurrentTheme().headingSize);
    bar.ScreenTitleText->bold = true;
    bar.PlayerAvatarButton = &EdgeButton(root, "PlayerAvatarButton", "Driver", 80, true);
    bar.PlayerAvatarCanvasGroup = &bar.PlayerAvatarButton->gameObject().AddComponent<ui::CanvasGroup>();
    bar.GameControllerIcon = &Indicator(root, "GameControllerIcon", "Pad", 210, ui::CurrentTheme().button);
    // The pad marker starts off, while the Offline plate below is left on and shows with the bar
    // unless it is switched off first.
    bar.GameControllerIcon->gameObject().SetActive(false);
    bar.WifiIcon = &Indicator(root, "WifiIcon", "Offline", 315, engine::Color(0.78f, 0.2f, 0.16f, 1.0f));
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
    // The highlight fills from the left behind a temporary message.
    engine::GameObject& highlight = Build::Element(root, "FillMask");
    Build::Place(highlight, {0, 0}, {1120, 40});
    // A copy, so thinning its alpha leaves the theme's accent as it is.
    engine::Color glow = ui::CurrentTheme().accent;
    glow.a = 0.3f;
    bar.FillMaskImage = &Build::AddImage(highlight, glow);
    // fillAmount counts only in Filled mode: 0 draws nothing, 0.5 half of the 1120 width, 1 all of
    // it.
    bar.FillMaskImage->type = ui::Image::Type::Filled;
    bar.FillMaskImage->fillMethod = ui::Image::FillMethod::Horizontal;
    bar.FillMaskImage->fillAmount = 0.0f;
    bar.FillMaskImage->raycastTarget = false;
    bar.InfoText = &Build::AddLabel(root, "InfoText", "", {0, 0}, {1100, 40});
    // The bar starts shown (it marks itself so when created).
    return bar;
}

// The insets 50 and 70 repeat the heights given to BarRoot for the bottom and top bar, so they
// have to change together. The blocker has no component of its own; whoever holds the returned
// object switches it with SetActive.
engine::GameObject& BuildNoInternetConnectionBlocker(engine::GameObject& canvas)
{
    engine::GameObject& blocker = Build::Element(canvas, "NoInternetConnectionBlocker");
    // Between the bars, so that Home and Back stay in reach.
    Build::Rect(blocker).Stretch(0.0f, 50.0f, 0.0f, 70.0f);
    Build::AddImage(blocker, ui::CurrentTheme().dim);
    Build::AddLabel(blocker, "MessageText", "No internet connection", {0, 0}, {800, 60}, ui::CurrentTheme().headingSize);
    blocker.SetActive(false);
    return blocker;
}

VersionErrorUI& BuildVersionError(engine::GameObject& canvas)
{
    auto& version = Screen<VersionErrorUI>(canvas, "VersionErrorUI", "Update Required", ui::CurrentTheme().dim);
    Build::AddLabel(Root(version), "MessageText", "This version of the game is out of date. Download the new one to keep playing.",
                    {0, 60}, {800, 80})
        .wrap = true;
    version.DownloadButton = &Build::AddButton(Root(version), "DownloadButton", "Download", {0, -60}, {240, 60});
    version.FirstSelectedGo = &version.DownloadButton->gameObject();
    return version;
}

} // namespace screens
