#pragma once

// The retained widgets. Each is a component on an engine object that also carries a
// RectTransform; screens are trees of such objects under a Canvas. Visibility is the objects'
// active flags; interaction goes through the EventSystem (pointer, selection, navigation) or
// the test driver, which click by path.

#include "platform/engine/Engine.h"
#include "platform/math/Color.h"
#include "platform/ui/RectTransform.h"

#include <string>
#include <vector>

namespace ui {

// The root of a drawn tree; higher sort orders draw above lower ones (and take the pointer
// first). Equal orders keep scene order.
class Canvas : public engine::Behaviour {
public:
    int sortingOrder = 0;
};

// Alpha, interaction and pointer blocking for a whole subtree; nested groups multiply.
class CanvasGroup : public engine::Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    // When true, groups above this one are not consulted.
    bool ignoreParentGroups = false;
};

// The subtree's combined group state at the object.
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupStateAt(const engine::GameObject& object);

// Anything drawn: a rectangle with a colour that may take the pointer.
class Graphic : public engine::Behaviour {
public:
    engine::Color color = engine::Color::white;
    bool raycastTarget = true;
};

// A picture: drawn as its colour when no texture is bound to its sprite name.
class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    std::string sprite; // resource path of the picture; empty for a plain rectangle
    Type type = Type::Simple;
    float fillAmount = 1.0f; // horizontal fill from the left when Filled
};

class Text : public Graphic {
public:
    enum class Alignment { Left, Center, Right };
    Text() { raycastTarget = false; }
    std::string text;
    float fontSize = 18.0f;
    Alignment alignment = Alignment::Center;
};

struct PointerEventData {
    engine::Vector2 position;
};

// Receives pointer events from the event system; the nearest handler above the hit graphic
// gets them.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
};

// A widget that can be interacted with and selected by a controller.
class Selectable : public engine::Behaviour, public PointerHandler {
public:
    bool interactable = true;
    // Active, enabled, interactable itself and inside interactable groups.
    bool IsInteractable() const;
    // What a controller's submit button does on the selected widget.
    virtual void OnSubmit() {}
    // The graphic that is drawn for this widget (its own Image), if any.
    Graphic* targetGraphic() const;
};

class Button : public Selectable {
public:
    engine::Event<> onClick;
    void OnPointerClick(const PointerEventData&) override { Press(); }
    void OnSubmit() override { Press(); }

private:
    void Press();
};

class ToggleGroup;

class Toggle : public Selectable {
public:
    engine::Event<bool> onValueChanged;
    engine::Ref<ToggleGroup> group;
    // Shown while on (a check mark or highlight), when set.
    engine::Ref<engine::GameObject> graphic;

    bool isOn() const { return isOn_; }
    // Sets the state and tells the listeners (and the group) when it changed.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    void SetGroup(ToggleGroup* newGroup);

    void OnPointerClick(const PointerEventData&) override { Flip(); }
    void OnSubmit() override { Flip(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    void Flip();
    void Apply(bool value, bool notify);
    bool isOn_ = false;
};

// At most one toggle of the group is on; with allowSwitchOff false the last one stays on.
class ToggleGroup : public engine::Behaviour {
public:
    bool allowSwitchOff = false;
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool sendCallback = true);

private:
    friend class Toggle;
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    void NotifyToggleOn(Toggle& toggle, bool sendCallback);
    std::vector<engine::Ref<Toggle>> toggles_;
};

class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    engine::Event<float> onValueChanged;

    float value() const { return value_; }
    float normalizedValue() const;
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    void SetNormalizedValue(float normalized) { SetValue(minValue + (maxValue - minValue) * normalized); }

    // A press sets the value from where it lands along the slider.
    void OnPointerDown(const PointerEventData& data) override;

private:
    void Apply(float value, bool notify);
    float value_ = 0.0f;
};

// A scrolled view: its content moves inside its viewport. Normalised positions run 0 to 1
// (vertical: 1 is the top, horizontal: 0 is the left edge).
class ScrollRect : public engine::Behaviour {
public:
    engine::Ref<RectTransform> content;
    engine::Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    engine::Event<engine::Vector2> onValueChanged;

    float verticalNormalizedPosition() const { return normalized_.y; }
    float horizontalNormalizedPosition() const { return normalized_.x; }
    void SetVerticalNormalizedPosition(float value);
    void SetHorizontalNormalizedPosition(float value);
    engine::Vector2 normalizedPosition() const { return normalized_; }

    // Moves the content to match the positions (called by the layout pass).
    void ApplyPosition();
    void LateUpdate() override { ApplyPosition(); }

private:
    engine::Vector2 normalized_{0.0f, 1.0f};
};

// A one-line text entry; keyboard text reaches the selected field through the event system.
class InputField : public Selectable {
public:
    enum class ContentType { Standard, Password, IntegerNumber };
    engine::Ref<Text> textComponent;
    engine::Ref<Text> placeholder;
    int characterLimit = 0; // 0: no limit
    ContentType contentType = ContentType::Standard;
    engine::Event<const std::string&> onValueChanged;
    engine::Event<const std::string&> onEndEdit;

    const std::string& text() const { return text_; }
    void SetText(const std::string& value);
    void SetTextWithoutNotify(const std::string& value);
    bool isFocused() const { return focused_; }
    void ActivateInputField() { focused_ = true; }
    void DeactivateInputField();
    // Typed text (the characters of one key press or paste).
    void AppendText(const std::string& typed);
    void Backspace();

    void OnPointerClick(const PointerEventData&) override { ActivateInputField(); }
    void OnSubmit() override;
    void LateUpdate() override;

private:
    void Apply(std::string value, bool notify);
    std::string text_;
    bool focused_ = false;
};

// Arranges the active children of its object; runs in the layout pass before drawing or a
// pointer hit test.
class LayoutGroup : public engine::Behaviour {
public:
    float paddingLeft = 0.0f, paddingRight = 0.0f, paddingTop = 0.0f, paddingBottom = 0.0f;
    float spacing = 0.0f;
    virtual void Arrange() = 0;
    void LateUpdate() override { Arrange(); }

protected:
    std::vector<RectTransform*> ActiveChildren() const;
};

// Children left to right, each keeping its width; with childForceExpandHeight they fill the height.
class HorizontalLayoutGroup : public LayoutGroup {
public:
    bool childForceExpandHeight = true;
    void Arrange() override;
};

// Children top to bottom, each keeping its height; with childForceExpandWidth they fill the width.
class VerticalLayoutGroup : public LayoutGroup {
public:
    bool childForceExpandWidth = true;
    // Grows the object's height to hold every child (the content of a scroll view).
    bool fitHeightToContent = false;
    void Arrange() override;
};

// Cells of one size, rows from the top-left; constraintCount columns, or as many as fit when 0.
class GridLayoutGroup : public LayoutGroup {
public:
    engine::Vector2 cellSize{100.0f, 100.0f};
    engine::Vector2 cellSpacing{0.0f, 0.0f};
    int constraintCount = 0;
    void Arrange() override;
};

// Keeps a rectangle at an aspect ratio against its parent.
class AspectRatioFitter : public engine::Behaviour {
public:
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 16.0f / 9.0f;
    void Apply();
    void LateUpdate() override { Apply(); }
};

// Runs every active layout group, fitter and scroll view now, parents before children.
void RebuildLayouts();

} // namespace ui
