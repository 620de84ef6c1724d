#pragma once

// Layout groups arrange the active children of their object; size fitters grow an object to
// what its layout group or text needs (the content of a scroll view). The layout pass
// (RebuildLayouts) runs before drawing and before every pointer hit test, in this order:
// aspect fitters (parents first), size fitters (deepest first), layout groups (parents first),
// scroll views. So a scroll view places content whose size is already this frame's.

#include "platform/ui/Graphics.h"

#include <vector>

namespace ui {

class LayoutGroup : public engine::Behaviour {
public:
    float paddingLeft = 0.0f, paddingRight = 0.0f, paddingTop = 0.0f, paddingBottom = 0.0f;
    float spacing = 0.0f;
    virtual void Arrange() = 0;
    // The size that holds every active child with the padding and spacing.
    virtual engine::Vector2 PreferredSize() const = 0;
    void LateUpdate() override { Arrange(); }

protected:
    std::vector<RectTransform*> ActiveChildren() const;
};

// Children left to right, each keeping its width; with childForceExpandHeight they fill the height.
class HorizontalLayoutGroup : public LayoutGroup {
public:
    bool childForceExpandHeight = true;
    void Arrange() override;
    engine::Vector2 PreferredSize() const override;
};

// Children top to bottom, each keeping its height; with childForceExpandWidth they fill the width.
class VerticalLayoutGroup : public LayoutGroup {
public:
    bool childForceExpandWidth = true;
    void Arrange() override;
    engine::Vector2 PreferredSize() const override;
};

// Cells of one size from the top-left corner, row by row: a fixed number of columns, of rows,
// or (flexible) as many columns as fit.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    engine::Vector2 cellSize{100.0f, 100.0f};
    engine::Vector2 cellSpacing{0.0f, 0.0f};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 0;
    void Arrange() override;
    engine::Vector2 PreferredSize() const override;
    // Columns and rows for this many cells.
    std::pair<int, int> ColumnsAndRows(int cells) const;
};

// Grows the object to the preferred size of the layout group or the text on it, per axis.
class ContentSizeFitter : public engine::Behaviour {
public:
    enum class FitMode { Unconstrained, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void Apply();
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

// Runs every active fitter, layout group and scroll view now, in the order above.
void RebuildLayouts();

} // namespace ui
