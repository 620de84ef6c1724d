/*
 * Builds two popups over a dimmed screen: the general warning with its Yes and No, and the store
 * news. The warning uses the common frame from Screen, whose component sits on a parent of the
 * part that is shown and hidden. The news panel is made by hand and carries its NewsUI on the very
 * object that starts switched off.
 */
#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/Popups.h"

namespace screens {

GenericWarningUI& BuildGenericWarning(engine::GameObject& canvas)
{
    const ui::Theme& theme = ui::CurrentTheme();
    // Over a dimmed screen; a tap anywhere is the popup's background (No, or close).
    auto& warning = Screen<GenericWarningUI>(canvas, "GenericWarningUI", "", theme.dim);
    engine::GameObject& panel = Build::Element(Root(warning), "Panel");
    Build::Place(panel, {0, 0}, {680, 340});
    // The panel lets taps through to the background button, so a tap on the box counts like one
    // beside it.
    Build::AddImage(panel, theme.panel).raycastTarget = false;
    engine::GameObject& icon = Build::Element(panel, "WarningIcon");
    Build::Place(icon, {0, 125}, {56, 56});
    warning.WarningIconImage = &Build::AddImage(icon, theme.accent);
    warning.WarningIconImage->preserveAspect = true;
    warning.WarningIconImage->raycastTarget = false;
    ui::Text& mark = Build::AddText(Build::Element(icon, "Mark"), "!", theme.headingSize);
    mark.bold = true;
    mark.raycastTarget = false;
    warning.TitleText = &Build::AddLabel(panel, "TitleText", "", {0, 65}, {620, 50}, theme.headingSize);
    warning.TitleText->bold = true;
    warning.CentreText = &Build::AddLabel(panel, "CentreText", "", {0, -10}, {620, 90});
    warning.CentreText->wrap = true;
    warning.NoButton = &Build::AddButton(panel, "NoButton", "No", {-130, -115}, {220, 60});
    warning.YesButton = &Build::AddButton(panel, "YesButton", "Yes", {130, -115}, {220, 60});
    // AddButton returns only the button, so the caption is looked up among its children; keeping
    // it lets the popup reword Yes.
    warning.YesButtonText = warning.YesButton->gameObject().GetComponentInChildren<ui::Text>();
    // The hint shares y -115 with No and Yes and would overlap them, so its object is kept, to be
    // shown or hidden apart from the buttons.
    ui::Text& hint = Build::AddLabel(panel, "TapToCloseText", "Tap to close", {0, -115}, {620, 40}, theme.smallSize);
    hint.color = theme.mutedText;
    warning.TapToCloseTextGo = &hint.gameObject();
    return warning;
}

NewsUI& BuildNewsPanel(engine::GameObject& canvas)
{
    const ui::Theme& theme = ui::CurrentTheme();
    engine::GameObject& panel = Build::Element(canvas, "NewsParentPanel");
    Build::AddImage(panel, theme.dim);
    engine::GameObject& box = Build::Element(panel, "NewsBox");
    Build::Place(box, {0, 0}, {700, 400});
    Build::AddImage(box, theme.panel).raycastTarget = false;
    ui::Text& title = Build::AddLabel(box, "NewsTitle", "New in the store", {0, 140}, {640, 60}, theme.headingSize);
    title.bold = true;
    ui::Text& text = Build::AddLabel(box, "NewsText",
                                     "Seven new driver skins are in the store: pick one for each class in the garage.",
                                     {0, 40}, {620, 120});
    text.wrap = true;
    ui::Button& close = Build::AddButton(box, "CloseButton", "Close", {0, -120}, {200, 60});
    ui::Text& hint = Build::AddLabel(box, "TapToCloseText", "Tap to close", {0, -175}, {620, 30}, theme.smallSize);
    hint.color = theme.mutedText;
    hint.gameObject().SetActive(false);
    // Switched off before NewsUI is added, so the component joins an inactive object and has its
    // fields filled before the panel first shows.
    panel.SetActive(false);
    auto& news = panel.AddComponent<NewsUI>();
    news.CloseButton = &close;
    news.TapToCloseGo = &hint.gameObject();
    news.ParentImageTransform = &box;
    return news;
}

} // namespace screens
