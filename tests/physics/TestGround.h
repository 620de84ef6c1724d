#pragma once

#include "platform/physics/PhysicsBody.h"

#include <cmath>

namespace physics {

// A banked, bumpy strip of ground with a fan of long thin triangles at one end, as track
// surfaces and infields are built, under a turned and moved frame.
inline TriangleMesh Ground()
{
    TriangleMesh mesh;
    constexpr int kRows = 40;
    constexpr int kAcross = 7;
    for (int i = 0; i < kRows; ++i) {
        for (int k = 0; k < kAcross; ++k) {
            const float x = static_cast<float>(k) * 3.0f;
            const float z = static_cast<float>(i) * 4.0f;
            mesh.vertices.emplace_back(x, 0.3f * x + 0.5f * std::sin(0.7f * z + x), z);
        }
    }
    for (int i = 0; i + 1 < kRows; ++i) {
        for (int k = 0; k + 1 < kAcross; ++k) {
            const int a = i * kAcross + k;
            const int b = a + kAcross;
            mesh.indices.insert(mesh.indices.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    }
    const int centre = static_cast<int>(mesh.vertices.size());
    mesh.vertices.emplace_back(9.0f, -1.0f, -60.0f);
    for (int k = 0; k + 1 < kAcross; ++k) mesh.indices.insert(mesh.indices.end(), {centre, k, k + 1});
    return mesh;
}

} // namespace physics
