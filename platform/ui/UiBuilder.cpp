/*
 * Builds the objects and components of the common widgets and returns the main component of each,
 * for the caller to adjust. Most builders follow one path: Element makes a stretched child, Place
 * or direct anchors give it its rectangle, then images, texts and child parts go on, and last the
 * widget component is wired to those parts by pointer. Colours and sizes come from the single
 * constant theme unless the caller passes them. Proportions inside toggles and sliders derive from
 * the height given, so they scale with it.
 */
#include "platform/ui/UiBuilder.h"

#include "platform/ui/Theme.h"

namespace ui {

const Theme& CurrentTheme()
{
    // Built on first call and never changed, so the builders can hold the reference while they
    // work.
    static const Theme theme;
    return theme;
}

} // namespace ui

namespace ui::Build {

engine::GameObject& Element(engine::GameObject& parent, std::string name)
{
    engine::GameObject& object = engine::GameObject::Create(std::move(name), &parent.transform());
    object.AddComponent<RectTransform>().Stretch();
    return object;
}

engine::GameObject& CanvasRoot(std::string name, int sortingOrder, engine::Transform* parent)
{
    engine::GameObject& object = engine::GameObject::Create(std::move(name), parent);
    object.AddComponent<RectTransform>().Stretch();
    object.AddComponent<Canvas>().sortingOrder = sortingOrder;
    return object;
}

RectTransform& Rect(engine::GameObject& object)
{
    // Reuses the rectangle that Element has already added, so an object does not get a second one;
    // bare objects get theirs here.
    if (auto* rect = object.GetComponent<RectTransform>()) return *rect;
    return object.AddComponent<RectTransform>();
}

RectTransform& Place(engine::GameObject& object, engine::Vector2 centre, engine::Vector2 size)
{
    RectTransform& rect = Rect(object);
    // With both anchors on one point the rectangle no longer follows the parent's size, so
    // sizeDelta is the full size and anchoredPosition the offset of the centre. This replaces the
    // stretch set by Element.
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.5f, 0.5f};
    rect.anchoredPosition = centre;
    rect.sizeDelta = size;
    return rect;
}

Image& AddImage(engine::GameObject& object, engine::Color color)
{
    Image& image = object.AddComponent<Image>();
    image.color = color;
    return image;
}

Image& AddListRow(engine::GameObject& parent, std::string name, engine::Vector2 size, engine::Color highlight)
{
    engine::GameObject& object = Element(parent, std::move(name));
    RectTransform& rect = Rect(object);
    // Anchors and pivot share the top left corner, so the row hangs right and down from its
    // position, which the caller sets.
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 1.0f};
    rect.sizeDelta = size;
    Image& image = AddImage(object, highlight);
    image.raycastTarget = false;
    image.SetEnabled(false);
    return image;
}

Text& AddText(engine::GameObject& object, std::string text, float fontSize)
{
    Text& label = object.AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.color = CurrentTheme().text;
    return label;
}

Button& AddButton(engine::GameObject& parent, std::string name, std::string label, engine::Vector2 centre,
                  engine::Vector2 size)
{
    engine::GameObject& object = Element(parent, std::move(name));
    Place(object, centre, size);
    AddImage(object, CurrentTheme().button);
    Button& button = object.AddComponent<Button>();
    button.colors = CurrentTheme().states;
    // The label keeps the stretch from Element and so covers the whole button at any size.
    AddText(Element(object, "Text"), std::move(label), CurrentTheme().bodySize);
    return button;
}

Text& AddLabel(engine::GameObject& parent, std::string name, std::string text, engine::Vector2 centre,
               engine::Vector2 size, float fontSize)
{
    engine::GameObject& object = Element(parent, std::move(name));
    Place(object, centre, size);
    return AddText(object, std::move(text), fontSize);
}

Image& AddPanel(engine::GameObject& parent, std::string name, engine::Vector2 centre, engine::Vector2 size)
{
    engine::GameObject& object = Element(parent, std::move(name));
    Place(object, centre, size);
    return AddImage(object, CurrentTheme().panel);
}

Toggle& AddToggle(engine::GameObject& parent, std::string name, std::string label, engine::Vector2 centre,
                  engine::Vector2 size)
{
    const Theme& theme = CurrentTheme();
    engine::GameObject& object = Element(parent, std::move(name));
    Place(object, centre, size);
    // The whole row takes the pointer; the box is the picture that shows the state.
    AddImage(object, engine::Color::clear);
    engine::GameObject& box = Element(object, "Background");
    RectTransform& boxRect = Rect(box);
    boxRect.anchorMin = {0.0f, 0.5f};
    boxRect.anchorMax = {0.0f, 0.5f};
    boxRect.pivot = {0.0f, 0.5f};
    // A square as high as the row, held to its left edge: a 170 by 34 toggle gets a 34 by 34 box.
    boxRect.sizeDelta = {size.y, size.y};
    Image& boxImage = AddImage(box, theme.field);
    boxImage.raycastTarget = false;
    engine::GameObject& check = Element(box, "Checkmark");
    // Insets of 22% a side leave the mark 56% of the box: about 19 units in a box of 34.
    Rect(check).Stretch(size.y * 0.22f, size.y * 0.22f, size.y * 0.22f, size.y * 0.22f);
    AddImage(check, theme.accent).raycastTarget = false;
    Text& text = AddText(Element(object, "Label"), std::move(label), theme.bodySize);
    // The label starts 12 units past the box, at 46 in a row 34 high.
    Rect(text.gameObject()).Stretch(size.y + 12.0f, 0.0f, 0.0f, 0.0f);
    text.alignment = Text::Alignment::Left;
    Toggle& toggle = object.AddComponent<Toggle>();
    toggle.colors = theme.states;
    // The tint goes to the visible box, since the row's own image is clear and would show none of
    // the states.
    toggle.targetGraphic = &boxImage;
    toggle.graphic = &check;
    // Hidden to begin with, so a toggle is built in the off look; callers turn it on afterwards
    // through the Toggle.
    check.SetActive(false);
    return toggle;
}

Slider& AddSlider(engine::GameObject& parent, std::string name, engine::Vector2 centre, engine::Vector2 size,
                  float minValue, float maxValue, bool wholeNumbers)
{
    const Theme& theme = CurrentTheme();
    engine::GameObject& object = Element(parent, std::move(name));
    Place(object, centre, size);
    // A clear hit area over the whole slider, so a press anywhere along it counts.
    AddImage(object, engine::Color::clear);
    engine::GameObject& track = Element(object, "Background");
    // Insets of 35% above and below leave a bar of 30% of the height: 9 units in a slider 30 high.
    Rect(track).Stretch(0.0f, size.y * 0.35f, 0.0f, size.y * 0.35f);
    AddImage(track, theme.track).raycastTarget = false;
    // The handle is as wide as the slider is high. Half of that is taken off both ends of the
    // areas below, so the handle's centre travels 140 units in a 170 by 30 slider and its edges
    // stop at the slider's ends.
    const float handleWidth = size.y;
    engine::GameObject& fillArea = Element(object, "Fill Area");
    Rect(fillArea).Stretch(handleWidth / 2.0f, size.y * 0.35f, handleWidth / 2.0f, size.y * 0.35f);
    engine::GameObject& fill = Element(fillArea, "Fill");
    RectTransform& fillRect = Rect(fill);
    fillRect.Stretch(-handleWidth / 2.0f, 0.0f, -handleWidth / 2.0f, 0.0f);
    // Replaces the symmetric stretch in x. With a centred pivot, half a handle of extra width
    // moved left by a quarter handle puts all the extra on the left. For a handle of 30 that is 15
    // more units shifted by 7.5: the fill begins at the slider's left end and stops at its right
    // anchor, under the handle's centre.
    fillRect.sizeDelta.x = handleWidth / 2.0f;
    fillRect.anchoredPosition.x = -handleWidth / 4.0f;
    AddImage(fill, theme.accent).raycastTarget = false;
    engine::GameObject& slideArea = Element(object, "Handle Slide Area");
    Rect(slideArea).Stretch(handleWidth / 2.0f, 0.0f, handleWidth / 2.0f, 0.0f);
    engine::GameObject& handle = Element(slideArea, "Handle");
    RectTransform& handleRect = Rect(handle);
    handleRect.anchorMin = {0.0f, 0.0f};
    handleRect.anchorMax = {0.0f, 1.0f};
    handleRect.pivot = {0.5f, 0.5f};
    // The anchors span the full height, so a zero here adds nothing to it, while the width is
    // absolute because both anchors share one x.
    handleRect.sizeDelta = {handleWidth, 0.0f};
    handleRect.anchoredPosition = engine::Vector2::zero;
    Image& handleImage = AddImage(handle, theme.text);
    Slider& slider = object.AddComponent<Slider>();
    slider.colors = theme.states;
    slider.targetGraphic = &handleImage;
    slider.fillRect = &fillRect;
    slider.handleRect = &handleRect;
    slider.minValue = minValue;
    slider.maxValue = maxValue;
    slider.wholeNumbers = wholeNumbers;
    // The range and the whole-number rule are in place before the value is set, so the slider
    // starts at its own minimum, for example 0.1 on a range of 0.1 to 2.
    slider.SetValueWithoutNotify(minValue);
    return slider;
}

InputField& AddInputField(engine::GameObject& parent, std::string name, std::string placeholder, engine::Vector2 centre,
                          engine::Vector2 size)
{
    const Theme& theme = CurrentTheme();
    engine::GameObject& object = Element(parent, std::move(name));
    Place(object, centre, size);
    AddImage(object, theme.field);
    Text& text = AddText(Element(object, "Text"), "", theme.bodySize);
    Rect(text.gameObject()).Stretch(12.0f, 4.0f, 12.0f, 4.0f);
    text.alignment = Text::Alignment::Left;
    text.wrap = false;
    // Tags stay literal, so a player who types "<b>" sees those characters instead of changing the
    // style.
    text.richText = false;
    Text& hint = AddText(Element(object, "Placeholder"), std::move(placeholder), theme.bodySize);
    // The same insets as the text, so the hint stands where the typed text will appear.
    Rect(hint.gameObject()).Stretch(12.0f, 4.0f, 12.0f, 4.0f);
    hint.alignment = Text::Alignment::Left;
    hint.color = theme.placeholder;
    hint.wrap = false;
    InputField& field = object.AddComponent<InputField>();
    field.colors = theme.states;
    field.textComponent = &text;
    field.placeholder = &hint;
    return field;
}

ScrollRect& AddScrollView(engine::GameObject& parent, std::string name, engine::Vector2 centre, engine::Vector2 size,
                          bool horizontal)
{
    engine::GameObject& object = Element(parent, std::move(name));
    Place(object, centre, size);
    // Takes the wheel and the drag over the gaps between rows.
    AddImage(object, engine::Color(0.0f, 0.0f, 0.0f, 0.25f));
    engine::GameObject& viewport = Element(object, "Viewport");
    viewport.AddComponent<RectMask2D>();
    engine::GameObject& content = Element(viewport, "Content");
    RectTransform& contentRect = Rect(content);
    // The top left corner stays fixed as the fitter resizes the content, so it grows right or down
    // and the first item keeps its place.
    contentRect.anchorMin = contentRect.anchorMax = contentRect.pivot = {0.0f, 1.0f};
    contentRect.anchoredPosition = engine::Vector2::zero;
    auto& fitter = content.AddComponent<ContentSizeFitter>();
    LayoutGroup* layout = nullptr;
    if (horizontal) {
        auto& row = content.AddComponent<HorizontalLayoutGroup>();
        fitter.horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
        // The height is fixed to the view's, while the width starts at zero and is left to the
        // fitter. The vertical branch does the same with the axes swapped.
        contentRect.sizeDelta = {0.0f, size.y};
        layout = &row;
    } else {
        auto& column = content.AddComponent<VerticalLayoutGroup>();
        fitter.verticalFit = ContentSizeFitter::FitMode::PreferredSize;
        contentRect.sizeDelta = {size.x, 0.0f};
        layout = &column;
    }
    // Spacing and padding are set through the common base, so both directions get equal gaps.
    // Items must leave room for the padding: a strip 76 high fits cards of 60.
    layout->spacing = 8.0f;
    layout->paddingLeft = layout->paddingRight = layout->paddingTop = layout->paddingBottom = 8.0f;
    ScrollRect& scroll = object.AddComponent<ScrollRect>();
    scroll.viewport = &Rect(viewport);
    scroll.content = &Rect(content);
    scroll.horizontal = horizontal;
    scroll.vertical = !horizontal;
    if (horizontal) scroll.SetHorizontalNormalizedPosition(0.0f);
    return scroll;
}

RawImage& AddRawImage(engine::GameObject& parent, std::string name, engine::Vector2 centre, engine::Vector2 size)
{
    engine::GameObject& object = Element(parent, std::move(name));
    Place(object, centre, size);
    RawImage& image = object.AddComponent<RawImage>();
    // The picture does not take the pointer, so what lies behind it can still be pressed.
    image.raycastTarget = false;
    return image;
}

} // namespace ui::Build
