#pragma once

#include "platform/engine/Component.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/render/Frame.h"

#include <vector>

namespace render {

// A polyline drawn as a band facing the camera, its colour blended from start to end.
class LineRenderer : public engine::Behaviour {
public:
    std::vector<engine::Vector3> positions;
    bool useWorldSpace = true; // else the points are in the object's frame
    bool loop = false;
    float width = 0.1f;
    engine::Color startColor = engine::Color::white;
    engine::Color endColor = engine::Color::white;

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositions(std::vector<engine::Vector3> points) { positions = std::move(points); }

    LineDraw ToDraw() const;
};

} // namespace render
