#include "platform/ui/UiBuilder.h"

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
    if (auto* rect = object.GetComponent<RectTransform>()) return *rect;
    return object.AddComponent<RectTransform>();
}

RectTransform& Place(engine::GameObject& object, engine::Vector2 centre, engine::Vector2 size)
{
    RectTransform& rect = Rect(object);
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

Text& AddText(engine::GameObject& object, std::string text, float fontSize)
{
    Text& label = object.AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    return label;
}

Button& AddButton(engine::GameObject& parent, std::string name, std::string label, engine::Vector2 centre,
                  engine::Vector2 size)
{
    engine::GameObject& object = Element(parent, std::move(name));
    Place(object, centre, size);
    AddImage(object, engine::Color(0.18f, 0.2f, 0.24f, 0.95f));
    Button& button = object.AddComponent<Button>();
    AddText(Element(object, "Text"), std::move(label));
    return button;
}

Text& AddLabel(engine::GameObject& parent, std::string name, std::string text, engine::Vector2 centre,
               engine::Vector2 size, float fontSize)
{
    engine::GameObject& object = Element(parent, std::move(name));
    Place(object, centre, size);
    return AddText(object, std::move(text), fontSize);
}

} // namespace ui::Build
