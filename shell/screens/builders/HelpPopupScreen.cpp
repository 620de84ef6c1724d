/*
 * Builds the help popup from code: a full dimmed button as the root, a panel on it with title,
 * body and closing hint, and the references HelpPopup needs to fill them. Title and body start
 * empty, and the popup starts hidden.
 */
#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/Popups.h"

namespace screens {

HelpPopup& BuildHelpPopup(engine::GameObject& canvas)
{
    const ui::Theme& theme = ui::CurrentTheme();
    engine::GameObject& object = Build::Element(canvas, "HelpPopup");
    auto& help = object.AddComponent<HelpPopup>();
    // The dimmed screen is the popup's root and closes it when tapped.
    engine::GameObject& root = Build::Element(object, "Background");
    Build::AddImage(root, theme.dim);
    ui::Button& background = root.AddComponent<ui::Button>();
    background.navigation.mode = ui::Navigation::Mode::None;
    background.colors = ui::ColorBlock{};
    // All three states share one white, so hovering, pressing and selecting look alike.
    background.colors.highlightedColor = background.colors.pressedColor = background.colors.selectedColor = engine::Color::white;
    help.PopupBgButton = &background;
    engine::GameObject& panel = Build::Element(root, "Panel");
    Build::Place(panel, {0, 0}, {760, 320});
    // The panel's image takes no taps, so it does not block the closing button behind it.
    Build::AddImage(panel, theme.panel).raycastTarget = false;
    help.TitleText = &Build::AddLabel(panel, "TitleText", "", {0, 115}, {700, 50}, theme.headingSize);
    help.TitleText->bold = true;
    help.HelpMainText = &Build::AddLabel(panel, "HelpMainText", "", {0, -10}, {700, 170});
    help.HelpMainText->wrap = true;
    help.HelpMainText->verticalAlignment = ui::Text::VerticalAlignment::Top;
    ui::Text& hint = Build::AddLabel(panel, "TapToCloseText", "Tap to close", {0, -135}, {700, 30}, theme.smallSize);
    hint.color = theme.mutedText;
    // Only the background is switched off; the object that carries HelpPopup stays active.
    root.SetActive(false);
    return help;
}

} // namespace screens
