#include "shell/screens/builders/ScreenBuilder.h"
#include "shell/screens/builders/ScreenBuilders.h"

#include "shell/screens/Popups.h"

namespace screens {

PauseMenuUI& BuildPauseMenu(engine::GameObject& canvas)
{
    const ui::Theme& theme = ui::CurrentTheme();
    // A column at the left edge over the stopped race; the controls panel, shown with it, keeps
    // the rest of the screen, so the menu's root covers only the column.
    auto& pause = Screen<PauseMenuUI>(canvas, "PauseMenuUI", "", theme.panel);
    ui::RectTransform& rect = Build::Rect(Root(pause));
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {0.0f, 1.0f};
    rect.pivot = {0.0f, 0.5f};
    rect.sizeDelta = {360.0f, 0.0f};
    rect.anchoredPosition = {0.0f, 0.0f};
    engine::GameObject& panel = Build::Element(Root(pause), "Panel");
    ui::Text& title = Build::AddLabel(panel, "Title", "Paused", {0, 200}, {320, 60}, theme.titleSize);
    title.bold = true;
    const engine::Vector2 size{280, 64};
    pause.ResumeButton = &Build::AddButton(panel, "ResumeButton", "Resume", {0, 60}, size);
    pause.RestartRaceButton = &Build::AddButton(panel, "RestartRaceButton", "Restart", {0, -20}, size);
    pause.QuitButton = &Build::AddButton(panel, "QuitButton", "Quit", {0, -100}, size);
    // Restart's own way up and down; the menu sets the rest each time it opens.
    for (ui::Button* button : {pause.ResumeButton.get(), pause.RestartRaceButton.get(), pause.QuitButton.get()}) {
        button->navigation.mode = ui::Navigation::Mode::Explicit;
    }
    pause.RestartRaceButton->navigation.selectOnUp = pause.ResumeButton.get();
    pause.RestartRaceButton->navigation.selectOnDown = pause.QuitButton.get();
    pause.FirstSelectedGo = &pause.ResumeButton->gameObject();
    return pause;
}

} // namespace screens
