/*
 * Turns layout settings into anchors, sizes and positions written straight into each
 * RectTransform. RebuildLayouts collects the components, keeps the enabled ones and runs them in
 * stages, where later stages read sizes that earlier ones have written. Row and column groups
 * measure and place from the same child list and the same scaled sizes, so the length
 * PreferredSize reports to a size fitter matches the run that Arrange lays out afterwards. No
 * sizes are kept between stages except in the rectangles themselves, so a change of order makes a
 * stage work from old ones.
 */
#include "platform/ui/Layout.h"

#include "platform/ui/KeptWalk.h"
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

namespace ui {

using engine::Vector2;

std::vector<RectTransform*> LayoutGroup::ActiveChildren() const
{
    // The order of this list is the order of placement. An inactive child is left out, so its
    // siblings close up over its slot, and a child without a RectTransform is skipped as well.
    std::vector<RectTransform*> children;
    for (engine::Transform* child : transform().children()) {
        if (!child->gameObject().activeSelf()) continue;
        if (auto* rect = child->gameObject().GetComponent<RectTransform>()) children.push_back(rect);
    }
    return children;
}

namespace {
// Places a child by its top-left corner inside the parent, in units from the parent's top-left.
void PlaceTopLeft(RectTransform& child, Vector2 topLeft, Vector2 size)
{
    // With both anchors on one point the parent's size adds nothing, so sizeDelta is the child's
    // whole size. Layout offsets count downwards while rectangle coordinates count upwards: a
    // top-left of (10, 20) becomes an anchoredPosition of (10, -20).
    child.anchorMin = {0.0f, 1.0f};
    child.anchorMax = {0.0f, 1.0f};
    child.pivot = {0.0f, 1.0f};
    child.sizeDelta = size;
    child.anchoredPosition = {topLeft.x, -topLeft.y};
}

// A child's size as the layout sees it: turned or scaled children count as drawn.
Vector2 ChildSize(const RectTransform& child)
{
    const Vector2 size = child.size();
    const Vector2 scale = child.localScale();
    // The absolute value keeps a mirrored child from pulling its neighbours back: a width of 100
    // at scale -0.5 still takes 50.
    return {size.x * std::abs(scale.x), size.y * std::abs(scale.y)};
}
} // namespace

void HorizontalLayoutGroup::Arrange()
{
    RectTransform* self = GetComponent<RectTransform>();
    if (!self) return;
    const Vector2 size = self->size();
    float x = paddingLeft;
    for (RectTransform* child : ActiveChildren()) {
        // Read before PlaceTopLeft replaces the anchors, because a child stretched between anchors
        // gets part of its size from them.
        Vector2 childSize = child->size();
        if (childForceExpandHeight) childSize.y = size.y - paddingTop - paddingBottom;
        PlaceTopLeft(*child, {x, paddingTop}, childSize);
        // The step uses the scaled width, though the child was given its unscaled one. With
        // padding 10, spacing 5 and widths 100 and 50, the second at scale 2, the children start
        // at 10 and 115 and a third would start at 220.
        x += ChildSize(*child).x + spacing;
    }
}

Vector2 HorizontalLayoutGroup::PreferredSize() const
{
    const auto children = ActiveChildren();
    float width = paddingLeft + paddingRight, height = 0.0f;
    for (const RectTransform* child : children) {
        const Vector2 s = ChildSize(*child);
        width += s.x;
        height = std::max(height, s.y);
    }
    // Gaps lie only between children: widths 100 and 50 with spacing 5 and padding 10 on both
    // sides need 175. The count is unsigned, so subtracting 1 for an empty group would wrap to a
    // huge number.
    if (!children.empty()) width += spacing * static_cast<float>(children.size() - 1);
    return {width, height + paddingTop + paddingBottom};
}

void VerticalLayoutGroup::Arrange()
{
    RectTransform* self = GetComponent<RectTransform>();
    if (!self) return;
    const Vector2 size = self->size();
    // Counted downwards from the parent's top edge; PlaceTopLeft flips the sign.
    float y = paddingTop;
    for (RectTransform* child : ActiveChildren()) {
        Vector2 childSize = child->size();
        if (childForceExpandWidth) childSize.x = size.x - paddingLeft - paddingRight;
        PlaceTopLeft(*child, {paddingLeft, y}, childSize);
        y += ChildSize(*child).y + spacing;
    }
}

Vector2 VerticalLayoutGroup::PreferredSize() const
{
    const auto children = ActiveChildren();
    float width = 0.0f, height = paddingTop + paddingBottom;
    for (const RectTransform* child : children) {
        const Vector2 s = ChildSize(*child);
        height += s.y;
        width = std::max(width, s.x);
    }
    if (!children.empty()) height += spacing * static_cast<float>(children.size() - 1);
    return {width + paddingLeft + paddingRight, height};
}

std::pair<int, int> GridLayoutGroup::ColumnsAndRows(int cells) const
{
    cells = std::max(cells, 0);
    int columns = 1;
    switch (constraint) {
    case Constraint::FixedColumnCount: columns = std::max(1, constraintCount); break;
    case Constraint::FixedRowCount: {
        const int rows = std::max(1, constraintCount);
        // Rounds up so that the cells fit in the given rows: 7 cells in 3 rows need (7 + 2) / 3 =
        // 3 columns.
        columns = std::max(1, (cells + rows - 1) / rows);
        break;
    }
    case Constraint::Flexible: {
        const RectTransform* self = GetComponent<RectTransform>();
        // A row of n cells has n - 1 gaps; adding one gap to the width lets each cell count with
        // its own. A width of 320 with cells of 100 and gaps of 10 gives 330 / 110 = 3 columns.
        const float usable = (self ? self->size().x : 0.0f) - paddingLeft - paddingRight + cellSpacing.x;
        columns = std::max(1, static_cast<int>(usable / (cellSize.x + cellSpacing.x)));
        break;
    }
    }
    const int rows = cells == 0 ? 0 : (cells + columns - 1) / columns;
    // Columns are capped at the cell count, so 2 cells in a grid of 5 columns are measured as 2
    // wide. No cells give zero for both.
    return {cells == 0 ? 0 : std::min(columns, cells), rows};
}

void GridLayoutGroup::Arrange()
{
    const auto children = ActiveChildren();
    const auto [columns, rows] = ColumnsAndRows(static_cast<int>(children.size()));
    (void)rows;
    int index = 0;
    for (RectTransform* child : children) {
        // Fills row by row: with 3 columns, index 4 lands in column 1 of row 1.
        const int column = index % std::max(columns, 1);
        const int row = index / std::max(columns, 1);
        PlaceTopLeft(*child,
                     {paddingLeft + column * (cellSize.x + cellSpacing.x), paddingTop + row * (cellSize.y + cellSpacing.y)},
                     cellSize);
        ++index;
    }
}

Vector2 GridLayoutGroup::PreferredSize() const
{
    const auto [columns, rows] = ColumnsAndRows(static_cast<int>(ActiveChildren().size()));
    const auto span = [](int count, float cell, float gap) {
        // Zero cells must return early, or the gap term would turn negative.
        return count == 0 ? 0.0f : count * cell + (count - 1) * gap;
    };
    return {paddingLeft + paddingRight + span(columns, cellSize.x, cellSpacing.x),
            paddingTop + paddingBottom + span(rows, cellSize.y, cellSpacing.y)};
}

void ContentSizeFitter::Apply()
{
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect) return;
    Vector2 wanted = rect->size();
    // An enabled group decides before a text on the same object; a disabled one is passed over.
    // With neither, the size stays as it is.
    if (const LayoutGroup* group = GetComponent<LayoutGroup>(); group && group->enabled()) {
        wanted = group->PreferredSize();
    } else if (const Text* text = GetComponent<Text>()) {
        wanted = {text->preferredWidth(), text->preferredHeight()};
    } else {
        return;
    }
    const Vector2 size = rect->size();
    // Adding the difference works for any anchors, since the part of the size that comes from the
    // parent stays the same. A stretched rectangle 300 wide with sizeDelta -100 that wants 350
    // gets -50.
    if (horizontalFit == FitMode::PreferredSize) rect->sizeDelta.x += wanted.x - size.x;
    if (verticalFit == FitMode::PreferredSize) rect->sizeDelta.y += wanted.y - size.y;
}

void AspectRatioFitter::Apply()
{
    RectTransform* rect = GetComponent<RectTransform>();
    if (!rect || aspectMode == AspectMode::None || aspectRatio <= 0.0f) return;
    RectTransform* parent = rect->ParentRect();
    // Without a parent rectangle, the size is that of the default canvas, which RectTransform also
    // uses as the parent.
    const Vector2 parentSize = parent ? parent->size() : ScreenSize() / DefaultScaleFactor();
    const Vector2 size = rect->size();
    switch (aspectMode) {
    case AspectMode::WidthControlsHeight:
        rect->sizeDelta.y += size.x / aspectRatio - size.y;
        return;
    case AspectMode::HeightControlsWidth:
        rect->sizeDelta.x += size.y * aspectRatio - size.x;
        return;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent: {
        // Fitting takes the full width when the height that follows from it still fits; enveloping
        // takes the other side. In a 1000 by 1000 parent at ratio 2, fitting gives 1000 by 500 and
        // enveloping 2000 by 1000.
        bool widthLimited = parentSize.x / aspectRatio <= parentSize.y;
        if (aspectMode == AspectMode::EnvelopeParent) widthLimited = !widthLimited;
        const Vector2 wanted = widthLimited ? Vector2{parentSize.x, parentSize.x / aspectRatio}
                                            : Vector2{parentSize.y * aspectRatio, parentSize.y};
        rect->anchorMin = {0.0f, 0.0f};
        rect->anchorMax = {1.0f, 1.0f};
        // With full anchors and no offset, the pivot sits at the same fraction of the parent as of
        // the rectangle, so a pivot of 0.5 centres it and one of 0 lines up the left or bottom
        // edges.
        rect->anchoredPosition = Vector2::zero;
        rect->sizeDelta = wanted - parentSize;
        return;
    }
    case AspectMode::None:
        return;
    }
}

void RebuildLayouts()
{
    struct Found {
        std::vector<AspectRatioFitter*> aspects;
        std::vector<ContentSizeFitter*> fitters;
        std::vector<LayoutGroup*> groups;
        std::vector<ScrollRect*> scrolls;
    };
    static KeptWalk<Found> kept;
    const Found& all = kept.Get([] {
        Found found;
        // Scene order visits parents before their children.
        engine::VisitLoadedComponents(false, [&](engine::Component& c) {
            if (auto* fitter = dynamic_cast<AspectRatioFitter*>(&c)) found.aspects.push_back(fitter);
            if (auto* fitter = dynamic_cast<ContentSizeFitter*>(&c)) found.fitters.push_back(fitter);
            if (auto* layout = dynamic_cast<LayoutGroup*>(&c)) found.groups.push_back(layout);
            if (auto* scroll = dynamic_cast<ScrollRect*>(&c)) found.scrolls.push_back(scroll);
            return true;
        });
        return found;
    });
    // The walk records components whatever their enabled state; it is read here on each call. The
    // filtered copies are made before the first stage runs, so a stage can't alter which
    // components take part.
    auto enabled = [](const auto& list) {
        std::remove_cvref_t<decltype(list)> on;
        for (auto* c : list) {
            if (c->enabled()) on.push_back(c);
        }
        return on;
    };
    const std::vector<AspectRatioFitter*> aspects = enabled(all.aspects);
    const std::vector<ContentSizeFitter*> fitters = enabled(all.fitters);
    const std::vector<LayoutGroup*> groups = enabled(all.groups);
    const std::vector<ScrollRect*> scrolls = enabled(all.scrolls);
    for (ScrollRect* scroll : scrolls) scroll->AnchorContent();
    // A parent must have its final size first, because the fit modes read it.
    for (AspectRatioFitter* fitter : aspects) fitter->Apply();
    // Sizes grow from the inside out: a row's own content is sized before the list holding it.
    for (auto it = fitters.rbegin(); it != fitters.rend(); ++it) (*it)->Apply();
    // Parents come first because a group may set the width or height that a nested group then
    // reads as its own.
    for (LayoutGroup* group : groups) group->Arrange();
    for (ScrollRect* scroll : scrolls) scroll->ApplyPosition();
}

} // namespace ui
