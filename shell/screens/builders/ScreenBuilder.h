#pragma once

// What every screen builder shares: the frame of a screen (the component on an always-active
// object, its root "Background", a full-screen button that is active exactly while the screen
// shows, and a title) in the one theme of the game.

#include "platform/ui/Theme.h"
#include "platform/ui/UiBuilder.h"
#include "shell/UIScreen.h"

namespace screens {

namespace Build = ui::Build;

inline const engine::Color Clear{0.0f, 0.0f, 0.0f, 0.0f};

// The screen's frame under the canvas. The root button covers the screen to take the taps
// that close popups; it is never a step of controller navigation.
template <typename T>
T& Screen(engine::GameObject& canvas, const char* name, const char* title, engine::Color background = Clear)
{
    engine::GameObject& object = Build::Element(canvas, name);
    T& screen = object.AddComponent<T>();
    engine::GameObject& root = Build::Element(object, "Background");
    Build::AddImage(root, background);
    ui::Button& button = root.AddComponent<ui::Button>();
    button.navigation.mode = ui::Navigation::Mode::None;
    // The backdrop keeps its look whatever the pointer does over it.
    button.colors = ui::ColorBlock{};
    button.colors.highlightedColor = button.colors.pressedColor = button.colors.selectedColor = engine::Color::white;
    button.colors.disabledColor = engine::Color::white;
    screen.MainBackgroundButton = &button;
    ui::Text& heading = Build::AddLabel(root, "Title", title, {0, 220}, {800, 60}, ui::CurrentTheme().titleSize);
    heading.bold = true;
    root.SetActive(false);
    return screen;
}

inline engine::GameObject& Root(UIScreen& screen) { return screen.MainBackgroundButton->gameObject(); }

} // namespace screens
