/*
 * Assembles the small pieces that menu screens are made of: tabs, card buttons, card pictures and
 * hollow frames. A caller passes a parent or root object, and the builder sets its rectangle, adds
 * the graphics and returns the part the caller needs to keep. Both kinds of frame get their bars
 * from AddBars and differ in their rectangle, one stretched to its parent and one fixed in size.
 * Pictures, labels and bars ignore the pointer, so it reaches the toggle or button they lie on.
 */
#include "frontend/builders/MenuWidgets.h"

#include "platform/ui/Theme.h"
#include "platform/ui/UiBuilder.h"
#include "shell/screens/TransitionHelpers.h"

namespace menuwidgets {

namespace Build = ui::Build;

namespace {

// Four bars of the given thickness along the object's edges, leaving its inside visible.
void AddBars(engine::GameObject& frame, float thickness)
{
    const struct {
        const char* name;
        engine::Vector2 anchorMin, anchorMax;
    } bars[] = {{"Top", {0, 1}, {1, 1}}, {"Bottom", {0, 0}, {1, 0}}, {"Left", {0, 0}, {0, 1}}, {"Right", {1, 0}, {1, 1}}};
    for (const auto& bar : bars) {
        engine::GameObject& edge = Build::Element(frame, bar.name);
        ui::RectTransform& rect = Build::Rect(edge);
        rect.anchorMin = bar.anchorMin;
        rect.anchorMax = bar.anchorMax;
        // Where both anchors share a coordinate the bar needs a size of its own; elsewhere 0 lets
        // it span the frame. With thickness 3 the top bar gets {0, 3}, full width and 3 high, and
        // the left bar {3, 0}.
        rect.sizeDelta = {bar.anchorMin.x == bar.anchorMax.x ? thickness : 0.0f, bar.anchorMin.y == bar.anchorMax.y ? thickness : 0.0f};
        Build::AddImage(edge, ui::CurrentTheme().accent).raycastTarget = false;
    }
}

} // namespace

TabHandler& AddTab(engine::GameObject& parent, const std::string& name, const std::string& label, engine::Vector2 centre,
                   engine::Vector2 size, ui::ToggleGroup* group, bool withPicture)
{
    engine::GameObject& object = Build::Element(parent, name);
    ui::RectTransform& rect = Build::Place(object, centre, size);
    ui::Image& background = Build::AddImage(object, ui::CurrentTheme().button);
    ui::Toggle& toggle = object.AddComponent<ui::Toggle>();
    toggle.colors = ui::CurrentTheme().states;
    toggle.targetGraphic = &background;
    if (group) toggle.SetGroup(group);
    auto& tab = object.AddComponent<TabHandler>();
    tab.TabToggle = &toggle;
    tab.TabRectTransform = &rect;
    if (withPicture) {
        // Six units smaller than the tab, so 3 units of the background show on each side. Without
        // withPicture, TabRenderTexture is not assigned here.
        ui::RawImage& picture = Build::AddRawImage(object, "TabRenderTexture", {0, 0}, size - engine::Vector2(6, 6));
        picture.raycastTarget = false;
        tab.TabRenderTexture = &picture;
    }
    // Added after the picture, so the label is drawn over it.
    tab.TabText = &Build::AddLabel(object, "Label", label, {0, 0}, size);
    tab.TabText->raycastTarget = false;
    return tab;
}

ui::RectTransform& AddTabBorder(engine::GameObject& parent, const std::string& name)
{
    engine::GameObject& border = Build::Element(parent, name);
    ui::RectTransform& rect = Build::Rect(border);
    // Negative insets push the edges 3 units outside the parent. Being stretched, the border takes
    // its size from the tab it is put under: 110 by 64 gives 116 by 70.
    rect.Stretch(-3, -3, -3, -3);
    AddBars(border, 3.0f);
    return rect;
}

ui::Button& MakeCardButton(engine::GameObject& root, engine::Vector2 size)
{
    Build::Place(root, {0, 0}, size);
    Build::AddImage(root, ui::CurrentTheme().button);
    ui::Button& button = root.AddComponent<ui::Button>();
    button.colors = ui::CurrentTheme().states;
    return button;
}

ui::Image& AddPicture(engine::GameObject& parent, const std::string& name, engine::Vector2 centre, engine::Vector2 size,
                      engine::Color colour)
{
    engine::GameObject& object = Build::Element(parent, name);
    Build::Place(object, centre, size);
    ui::Image& image = Build::AddImage(object, colour);
    image.raycastTarget = false;
    return image;
}

engine::GameObject& AddHighlightFrame(engine::GameObject& parent, const std::string& name, engine::Vector2 size)
{
    engine::GameObject& frame = Build::Element(parent, name);
    // The size is fixed, unlike the tab border's, so the caller adds any margin to the card's size
    // beforehand.
    Build::Place(frame, {0, 0}, size);
    AddBars(frame, 5.0f);
    return frame;
}

} // namespace menuwidgets
