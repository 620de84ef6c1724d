/*
 * Carries out the behaviour of the retained widgets and the layout passes that place their
 * rectangles. Toggles, sliders and text fields funnel both of their setters into one Apply, which
 * returns when nothing changed, stores the value and raises the callback last, so a listener reads
 * the new state. Player actions such as Press, Flip and AppendText check IsInteractable first; the
 * setters do not, so code can also change a disabled widget. RebuildLayouts recomputes rectangles
 * from current sizes and raises no widget callbacks.
 */
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

namespace ui {

using engine::Vector2;

// Walks from the object towards the root and folds in each CanvasGroup it meets: alphas multiply,
// the two flags are ANDed. A group at 0.5 inside one at 0.8 contributes a factor of 0.4. A group
// that ignores its parents still counts itself, as the walk stops only after folding it in.
GroupState GroupStateAt(const engine::GameObject& object)
{
    GroupState state;
    for (const engine::Transform* t = &object.transform(); t; t = t->parent()) {
        const CanvasGroup* group = t->gameObject().GetComponent<CanvasGroup>();
        if (!group) continue;
        state.alpha *= group->alpha;
        state.interactable = state.interactable && group->interactable;
        state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
        if (group->ignoreParentGroups) break;
    }
    return state;
}

// ---- Selectable, Button ----

bool Selectable::IsInteractable() const
{
    return interactable && enabled() && gameObject().activeInHierarchy() && GroupStateAt(gameObject()).interactable;
}

Graphic* Selectable::targetGraphic() const { return GetComponent<Graphic>(); }

void Button::Press()
{
    if (!IsInteractable()) return;
    onClick.Invoke();
}

// ---- Toggle and its group ----

void Toggle::SetIsOn(bool value) { Apply(value, true); }
void Toggle::SetIsOnWithoutNotify(bool value) { Apply(value, false); }

void Toggle::Flip()
{
    if (!IsInteractable()) return;
    // A toggle of a group that does not allow switching off stays on when pressed again.
    if (isOn_ && group && !group->allowSwitchOff) return;
    SetIsOn(!isOn_);
}

// isOn_ is set before the group is told. The group answers by switching the others off through
// this same method, and with isOn_ false they skip the group step, so the calls do not recurse.
// With A on and B being switched on, A raises false first and B raises true afterwards.
void Toggle::Apply(bool value, bool notify)
{
    if (value == isOn_) return;
    isOn_ = value;
    if (graphic) graphic->SetActive(isOn_);
    if (group && isOn_) group->NotifyToggleOn(*this, notify);
    if (notify) onValueChanged.Invoke(isOn_);
}

// An inactive toggle only stores the group here, and OnEnable registers it later. A toggle that
// arrives switched on wins: the others in the new group are switched off, with their callbacks.
void Toggle::SetGroup(ToggleGroup* newGroup)
{
    if (group) group->Unregister(*this);
    group = newGroup;
    if (newGroup && enabled() && gameObject().activeInHierarchy()) newGroup->Register(*this);
    if (newGroup && isOn_) newGroup->NotifyToggleOn(*this, true);
}

// Apply returns early on an unchanged value, so without this the graphic would not be matched to
// the state the toggle starts with.
void Toggle::OnEnable()
{
    if (group) group->Register(*this);
    if (graphic) graphic->SetActive(isOn_);
}

void Toggle::OnDisable()
{
    if (group) group->Unregister(*this);
}

void ToggleGroup::Register(Toggle& toggle)
{
    for (auto& t : toggles_) {
        if (t.get() == &toggle) return;
    }
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle)
{
    std::erase_if(toggles_, [&](const engine::Ref<Toggle>& t) { return !t || t.get() == &toggle; });
}

// Loops over a copy because a callback may enable, disable or regroup toggles and so change
// toggles_ in mid-loop. Each reference is tested when its turn comes, since an earlier callback
// may have destroyed that toggle.
void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool sendCallback)
{
    for (auto& t : std::vector(toggles_)) {
        if (t && t.get() != &toggle && t->isOn()) {
            if (sendCallback) {
                t->SetIsOn(false);
            } else {
                t->SetIsOnWithoutNotify(false);
            }
        }
    }
}

bool ToggleGroup::AnyTogglesOn() const { return !ActiveToggles().empty(); }

std::vector<Toggle*> ToggleGroup::ActiveToggles() const
{
    std::vector<Toggle*> on;
    for (const auto& t : toggles_) {
        if (t && t->isOn()) on.push_back(t.get());
    }
    return on;
}

// allowSwitchOff is checked in Toggle::Flip, not here, so this can leave a group with nothing on
// even where a player could not.
void ToggleGroup::SetAllTogglesOff(bool sendCallback)
{
    for (auto& t : std::vector(toggles_)) {
        if (!t) continue;
        if (sendCallback) {
            t->SetIsOn(false);
        } else {
            t->SetIsOnWithoutNotify(false);
        }
    }
}

// ---- Slider ----

float Slider::normalizedValue() const
{
    // An empty range would divide by zero. A reversed one works: minValue 10, maxValue 0 and value
    // 2 give -8 / -10 = 0.8.
    if (maxValue == minValue) return 0.0f;
    return (value_ - minValue) / (maxValue - minValue);
}

void Slider::SetValue(float value) { Apply(value, true); }
void Slider::SetValueWithoutNotify(float value) { Apply(value, false); }

void Slider::Apply(float value, bool notify)
{
    float low = std::min(minValue, maxValue);
    float high = std::max(minValue, maxValue);
    value = std::clamp(value, low, high);
    if (wholeNumbers) value = std::round(value);
    // Compared after rounding, so moving a whole-number slider from 3 to 3.4 raises no event.
    if (value == value_) return;
    value_ = value;
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::OnPointerDown(const PointerEventData& data)
{
    if (!IsInteractable()) return;
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) return;
    engine::Rect r = rect->ScreenRect();
    if (r.width <= 0.0f) return;
    SetNormalizedValue(std::clamp((data.position.x - r.x) / r.width, 0.0f, 1.0f));
}

// ---- ScrollRect ----

void ScrollRect::SetVerticalNormalizedPosition(float value)
{
    // Clamped before the comparison, so pushing on past either end raises no further events.
    value = std::clamp(value, 0.0f, 1.0f);
    if (value == normalized_.y) return;
    normalized_.y = value;
    ApplyPosition();
    onValueChanged.Invoke(normalized_);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value)
{
    value = std::clamp(value, 0.0f, 1.0f);
    if (value == normalized_.x) return;
    normalized_.x = value;
    ApplyPosition();
    onValueChanged.Invoke(normalized_);
}

void ScrollRect::ApplyPosition()
{
    if (!content) return;
    RectTransform* view = viewport ? viewport.get() : GetComponent<RectTransform>();
    if (!view) return;
    Vector2 viewSize = view->size();
    Vector2 contentSize = content->size();
    // The content hangs from the viewport's top-left corner.
    content->anchorMin = {0.0f, 1.0f};
    content->anchorMax = {0.0f, 1.0f};
    content->pivot = {0.0f, 1.0f};
    float overflowX = std::max(0.0f, contentSize.x - viewSize.x);
    float overflowY = std::max(0.0f, contentSize.y - viewSize.y);
    // Vertical 1 is the top and 0 the bottom, hence the flip; horizontal 0 is the left edge.
    // Content 1000 high in a view of 400 overflows by 600, so y 0.75 moves it up by 150. Content
    // that fits stays at the corner.
    content->anchoredPosition = {horizontal ? -normalized_.x * overflowX : 0.0f,
                                 vertical ? (1.0f - normalized_.y) * overflowY : 0.0f};
}

// ---- InputField ----

void InputField::SetText(const std::string& value) { Apply(value, true); }
void InputField::SetTextWithoutNotify(const std::string& value) { Apply(value, false); }

void InputField::Apply(std::string value, bool notify)
{
    if (characterLimit > 0 && static_cast<int>(value.size()) > characterLimit) value.resize(characterLimit);
    if (contentType == ContentType::IntegerNumber) {
        std::erase_if(value, [](char c) { return c < '0' || c > '9'; });
    }
    // Rejected typing ends here: a letter added to an integer field is erased above, which leaves
    // the old text and raises no event.
    if (value == text_) return;
    text_ = std::move(value);
    if (notify) onValueChanged.Invoke(text_);
}

void InputField::AppendText(const std::string& typed)
{
    if (!focused_ || !IsInteractable()) return;
    Apply(text_ + typed, true);
}

void InputField::Backspace()
{
    if (!focused_ || !IsInteractable() || text_.empty()) return;
    Apply(text_.substr(0, text_.size() - 1), true);
}

void InputField::DeactivateInputField()
{
    if (!focused_) return;
    focused_ = false;
    onEndEdit.Invoke(text_);
}

void InputField::OnSubmit()
{
    if (focused_) {
        DeactivateInputField();
    } else {
        ActivateInputField();
    }
}

void InputField::LateUpdate()
{
    if (textComponent) {
        // Only the displayed copy is masked; text_ and the callbacks keep the real characters.
        // Copying here also shows text that was set without notification.
        textComponent->text = contentType == ContentType::Password ? std::string(text_.size(), '*') : text_;
    }
    if (placeholder) placeholder->gameObject().SetActive(text_.empty());
}

// ---- Layout ----

std::vector<RectTransform*> LayoutGroup::ActiveChildren() const
{
    std::vector<RectTransform*> children;
    for (engine::Transform* child : transform().children()) {
        if (!child->gameObject().activeSelf()) continue;
        if (auto* rect = child->gameObject().GetComponent<RectTransform>()) children.push_back(rect);
    }
    return children;
}

namespace {
// Places a child by its top-left corner inside the parent, in pixels from the parent's top-left.
void PlaceTopLeft(RectTransform& child, Vector2 topLeft, Vector2 size)
{
    child.anchorMin = {0.0f, 1.0f};
    child.anchorMax = {0.0f, 1.0f};
    child.pivot = {0.0f, 1.0f};
    child.sizeDelta = size;
    // topLeft.y counts downwards while anchoredPosition.y grows upwards, hence the sign.
    child.anchoredPosition = {topLeft.x, -topLeft.y};
}
} // namespace

void HorizontalLayoutGroup::Arrange()
{
    RectTransform* self = GetComponent<RectTransform>();
    if (!self) return;
    Vector2 size = self->size();
    float x = paddingLeft;
    for (RectTransform* child : ActiveChildren()) {
        Vector2 childSize = child->size();
        if (childForceExpandHeight) childSize.y = size.y - paddingTop - paddingBottom;
        PlaceTopLeft(*child, {x, paddingTop}, childSize);
        x += childSize.x + spacing;
    }
}

void VerticalLayoutGroup::Arrange()
{
    RectTransform* self = GetComponent<RectTransform>();
    if (!self) return;
    Vector2 size = self->size();
    float y = paddingTop;
    auto children = ActiveChildren();
    for (RectTransform* child : children) {
        Vector2 childSize = child->size();
        if (childForceExpandWidth) childSize.x = size.x - paddingLeft - paddingRight;
        PlaceTopLeft(*child, {paddingLeft, y}, childSize);
        y += childSize.y + spacing;
    }
    if (fitHeightToContent) {
        // The loop adds a gap after the last child too, which is taken off here. Paddings of 10,
        // spacing 5 and children 30 and 40 high give 90 - 5 + 10 = 95.
        float height = y - (children.empty() ? 0.0f : spacing) + paddingBottom;
        // Adding the difference instead of assigning the height also holds for stretched anchors,
        // where sizeDelta is relative to the anchored span.
        self->sizeDelta.y += height - size.y;
    }
}

void GridLayoutGroup::Arrange()
{
    RectTransform* self = GetComponent<RectTransform>();
    if (!self) return;
    Vector2 size = self->size();
    int columns = constraintCount;
    if (columns <= 0) {
        // n cells need only n - 1 gaps, so one gap is added first: 320 wide with cells of 100 and
        // gaps of 10 gives 330 / 110 = 3 columns, not 2.
        float usable = size.x - paddingLeft - paddingRight + cellSpacing.x;
        columns = std::max(1, static_cast<int>(usable / (cellSize.x + cellSpacing.x)));
    }
    int index = 0;
    for (RectTransform* child : ActiveChildren()) {
        int column = index % columns;
        int row = index / columns;
        PlaceTopLeft(*child,
                     {paddingLeft + column * (cellSize.x + cellSpacing.x), paddingTop + row * (cellSize.y + cellSpacing.y)},
                     cellSize);
        ++index;
    }
}

void AspectRatioFitter::Apply()
{
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect || aspectMode == AspectMode::None || aspectRatio <= 0.0f) return;
    RectTransform* parent = rect->ParentRect();
    Vector2 parentSize = parent ? parent->size() : ScreenSize();
    Vector2 size = rect->size();
    switch (aspectMode) {
    case AspectMode::WidthControlsHeight:
        rect->sizeDelta.y += size.x / aspectRatio - size.y;
        return;
    case AspectMode::HeightControlsWidth:
        rect->sizeDelta.x += size.y * aspectRatio - size.x;
        return;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent: {
        // aspectRatio is width over height. In a parent of 800 by 400 with ratio 1, full width
        // would need a height of 800, so fitting gives 400 by 400 and enveloping 800 by 800.
        bool widthLimited = parentSize.x / aspectRatio <= parentSize.y;
        if (aspectMode == AspectMode::EnvelopeParent) widthLimited = !widthLimited;
        Vector2 wanted = widthLimited ? Vector2{parentSize.x, parentSize.x / aspectRatio}
                                      : Vector2{parentSize.y * aspectRatio, parentSize.y};
        rect->anchorMin = {0.0f, 0.0f};
        rect->anchorMax = {1.0f, 1.0f};
        rect->anchoredPosition = Vector2::zero;
        rect->sizeDelta = wanted - parentSize;
        return;
    }
    case AspectMode::None:
        return;
    }
}

// Scroll content is placed again here because its overflow depends on sizes that a layout may just
// have changed.
void RebuildLayouts()
{
    // Scene order visits parents before their children, so nested layouts settle in one pass.
    engine::VisitLoadedComponents(false, [](engine::Component& c) {
        if (auto* fitter = dynamic_cast<AspectRatioFitter*>(&c); fitter && fitter->enabled()) fitter->Apply();
        if (auto* layout = dynamic_cast<LayoutGroup*>(&c); layout && layout->enabled()) layout->Arrange();
        if (auto* scroll = dynamic_cast<ScrollRect*>(&c); scroll && scroll->enabled()) scroll->ApplyPosition();
        return true;
    });
}

} // namespace ui
