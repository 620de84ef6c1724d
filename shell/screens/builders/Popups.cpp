#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/Popups.h"

namespace screens {

GenericWarningUI& BuildGenericWarning(engine::GameObject& canvas)
{
    auto& warning = Screen<GenericWarningUI>(canvas, "GenericWarningUI", "", ui::CurrentTheme().dim);
    engine::GameObject& panel = Build::Element(Root(warning), "Panel");
    Build::Place(panel, {0, 0}, {640, 300});
    Build::AddImage(panel, ui::CurrentTheme().panel).raycastTarget = false;
    warning.TitleText = &Build::AddLabel(panel, "TitleText", "", {0, 90}, {600, 50}, ui::CurrentTheme().headingSize);
    warning.TitleText->bold = true;
    warning.MessageText = &Build::AddLabel(panel, "MessageText", "", {0, -20}, {600, 120});
    return warning;
}

NewsUI& BuildNewsPanel(engine::GameObject& canvas)
{
    engine::GameObject& panel = Build::Element(canvas, "NewsParentPanel");
    Build::AddImage(panel, ui::CurrentTheme().dim);
    auto& news = panel.AddComponent<NewsUI>();
    engine::GameObject& box = Build::Element(panel, "NewsBox");
    Build::Place(box, {0, 0}, {700, 400});
    Build::AddImage(box, ui::CurrentTheme().panel).raycastTarget = false;
    Build::AddLabel(box, "NewsText", "News", {0, 40}, {640, 200}, ui::CurrentTheme().headingSize);
    news.CloseButton = &Build::AddButton(box, "CloseButton", "Close", {0, -150}, {200, 60});
    panel.SetActive(false);
    return news;
}

} // namespace screens
