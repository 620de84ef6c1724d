#pragma once

// The widgets a player interacts with and that a keyboard or controller can select: their
// navigation (how a direction moves the selection on), their states (normal, highlighted,
// pressed, selected, disabled) and how they tint their picture for each.

#include "platform/ui/Graphics.h"
#include "platform/ui/PointerEvents.h"

#include <string>
#include <vector>

namespace ui {

class Selectable;

struct Navigation {
    // None: never selected by a direction (nor by a press); Horizontal and Vertical: only
    // along that axis; Automatic: the nearest selectable in the direction; Explicit: the
    // neighbours named here.
    enum class Mode { None, Horizontal, Vertical, Automatic, Explicit };
    Mode mode = Mode::Automatic;
    engine::Ref<Selectable> selectOnUp;
    engine::Ref<Selectable> selectOnDown;
    engine::Ref<Selectable> selectOnLeft;
    engine::Ref<Selectable> selectOnRight;
};

// The tint of the target picture per state (multiplied with its colour).
struct ColorBlock {
    engine::Color normalColor = engine::Color::white;
    engine::Color highlightedColor{1.15f, 1.15f, 1.2f, 1.0f};
    engine::Color pressedColor{0.7f, 0.7f, 0.75f, 1.0f};
    engine::Color selectedColor{1.2f, 1.2f, 1.3f, 1.0f};
    engine::Color disabledColor{0.55f, 0.55f, 0.55f, 0.5f};
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

class Selectable : public engine::Behaviour,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
public:
    bool interactable = true;
    Navigation navigation;
    ColorBlock colors;
    // The picture tinted by the state; the Graphic on the object when unset.
    engine::Ref<Graphic> targetGraphic;

    // Active, enabled, interactable itself and inside interactable groups.
    bool IsInteractable() const;
    Graphic* TargetGraphic() const;
    SelectionState currentSelectionState() const;
    bool IsPressed() const { return isPointerDown_ && IsInteractable(); }
    bool IsHighlighted() const { return isPointerInside_ && IsInteractable(); }
    bool IsSelected() const { return hasSelection_; }
    // The tint of the current state.
    engine::Color StateTint() const;

    // Where a direction goes from here: the explicit neighbour, or the best selectable that way.
    Selectable* FindSelectableOnLeft() const;
    Selectable* FindSelectableOnRight() const;
    Selectable* FindSelectableOnUp() const;
    Selectable* FindSelectableOnDown() const;
    // The best selectable in a screen direction by the automatic rule: in front of the edge of
    // this rectangle that faces the direction, near and straight ahead.
    Selectable* FindSelectable(engine::Vector2 direction) const;
    // A selectable that a direction may land on: active, interactable, not of mode None,
    // visible, and not covered by something drawn above it outside its own subtree (another
    // canvas's popup, a modal overlay).
    bool IsNavigationTarget() const;
    // The same but whatever its navigation mode: what submit and explicit neighbours need.
    bool IsReachable() const;

    void Select();

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnSelect(BaseEventData& data) override;
    void OnDeselect(BaseEventData& data) override;
    void OnMove(AxisEventData& data) override;
    void OnDisable() override;

    // Every enabled selectable on an active object, in scene order.
    static std::vector<Selectable*> AllSelectables();

protected:
    void Navigate(AxisEventData& data, Selectable* target);

private:
    bool isPointerDown_ = false;
    bool isPointerInside_ = false;
    bool hasSelection_ = false;
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    engine::Event<> onClick;
    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit(BaseEventData& data) override;

private:
    void Press();
};

class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    engine::Event<bool> onValueChanged;
    engine::Ref<ToggleGroup> group;
    // Shown while on (a check mark or highlight), when set.
    engine::Ref<engine::GameObject> graphic;

    bool isOn() const { return isOn_; }
    // Sets the state and tells the listeners (and the group) when it changed. In an active
    // group that does not allow switching off, the last toggle on stays on.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    void SetGroup(ToggleGroup* newGroup);

    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit(BaseEventData& data) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ToggleGroup;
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
    // Every toggle off, also when switching off is not allowed.
    void SetAllTogglesOff(bool sendCallback = true);

private:
    friend class Toggle;
    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    void NotifyToggleOn(Toggle& toggle, bool sendCallback);
    std::vector<engine::Ref<Toggle>> toggles_;
};

} // namespace ui
