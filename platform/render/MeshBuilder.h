#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/Mesh.h"

#include <span>

namespace render::meshes {

enum class Axis { X, Y, Z };

// A box centred on the origin with hard edges (four vertices per face).
Mesh Box(engine::Vector3 size, engine::Color color = engine::Color::white);

// A closed cylinder centred on the origin along an axis; a wheel is Cylinder(r, width, 16, c, Axis::X).
Mesh Cylinder(float radius, float length, int segments, engine::Color color = engine::Color::white,
              Axis axis = Axis::Y);

// A flat rectangle in the x-z plane facing up (+y), centred on the origin; uv 0..1.
Mesh Quad(engine::Vector2 size, engine::Color color = engine::Color::white);

// A flat polygon facing up, fanned from the centroid of its outline: right for outlines
// every point of which the centroid sees (an oval infield). The outline may run either way.
Mesh FlatPolygon(std::span<const engine::Vector3> outline, engine::Color color = engine::Color::white);

struct ExtrudeOptions {
    bool closed = false;                    // join the last point back to the first
    engine::Color color = engine::Color::white;
    std::span<const engine::Vector3> ups{}; // up axis per point (banking); empty: world up
    float uvMetresPerRepeat = 1.0f;         // texture u advances by 1 per this many metres
};

// Sweeps a 2D profile along a polyline. Profile points are (sideways to the right, up) in the
// frame of each path point, walked clockwise as seen looking along the path so that faces
// point outward: a wall is bottom-left, top-left, top-right, bottom-right.
Mesh Extrude(std::span<const engine::Vector3> path, std::span<const engine::Vector2> profile,
             const ExtrudeOptions& options = {});

// A flat strip of a given width centred on a polyline, facing up (track surface, a line of marks).
Mesh Ribbon(std::span<const engine::Vector3> path, float width, const ExtrudeOptions& options = {});

// A wall of a given height and thickness standing on a polyline (both faces and the top).
Mesh Wall(std::span<const engine::Vector3> path, float height, float thickness,
          const ExtrudeOptions& options = {});

// The surface between two lines of equal length (the track between its limit lines). left and
// right are as seen along the direction of travel; the surface faces up.
Mesh StripBetween(std::span<const engine::Vector3> left, std::span<const engine::Vector3> right,
                  bool closed, engine::Color color = engine::Color::white);

} // namespace render::meshes
