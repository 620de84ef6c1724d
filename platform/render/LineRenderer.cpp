/*
 * Turns the line's points and colours into a LineDraw, moving object-space points to world space
 * through the transform.
 */
#include "platform/render/LineRenderer.h"

#include "platform/engine/Transform.h"

namespace render {

LineDraw LineRenderer::ToDraw() const
{
    LineDraw draw;
    draw.width = width;
    draw.loop = loop;
    draw.color = startColor;
    draw.points.reserve(positions.size());
    draw.colors.reserve(positions.size());
    const engine::Matrix4x4 toWorld = useWorldSpace ? engine::Matrix4x4::identity : transform().localToWorldMatrix();
    const std::size_t n = positions.size();
    for (std::size_t i = 0; i < n; ++i) {
        draw.points.push_back(useWorldSpace ? positions[i] : toWorld.MultiplyPoint3x4(positions[i]));
        // Runs by point index, not distance: five points give 0, 0.25, 0.5, 0.75, 1. A single
        // point takes 0, avoiding 0/0.
        const float t = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        draw.colors.push_back(engine::Color::Lerp(startColor, endColor, t));
    }
    return draw;
}

} // namespace render
