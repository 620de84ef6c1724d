#pragma once

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector3.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

#include <memory>
#include <vector>

namespace render {

// Where a camera stands and what it sees. The camera looks along its local +z with +y up.
struct CameraView {
    engine::Vector3 position;
    engine::Quaternion rotation;
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    engine::Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    bool clearColor = true;
    bool clearDepth = true;
    engine::Rect viewport{0.0f, 0.0f, 1.0f, 1.0f}; // normalised, origin bottom left
    std::shared_ptr<const Texture> target;         // a render target; none draws to the screen

    engine::Matrix4x4 WorldToCamera() const;
    // OpenGL clip space for the given width / height.
    engine::Matrix4x4 Projection(float aspect) const;
};

// The scene-wide light: one directional sun, an ambient colour and linear fog.
struct Environment {
    engine::Vector3 sunDirection{0.3f, -0.8f, 0.5f}; // the way the light travels
    engine::Color sunColor = engine::Color::white;
    float sunIntensity = 1.0f;
    engine::Color ambientColor{0.35f, 0.35f, 0.4f, 1.0f};
    bool fog = false;
    engine::Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogStart = 100.0f;
    float fogEnd = 600.0f;
};

struct MeshDraw {
    std::shared_ptr<const Mesh> mesh;
    std::shared_ptr<const Material> material;
    engine::Matrix4x4 localToWorld = engine::Matrix4x4::identity;
};

// A polyline drawn as a camera-facing band of a width in metres.
struct LineDraw {
    std::vector<engine::Vector3> points;
    std::vector<engine::Color> colors; // per point; empty: color
    engine::Color color = engine::Color::white;
    float width = 0.1f;
    bool loop = false;
};

struct Particle {
    engine::Vector3 position;
    float size = 1.0f;
    engine::Color color = engine::Color::white;
};

// Camera-facing quads, soft round spots unless a texture is given.
struct ParticleDraw {
    std::vector<Particle> particles;
    std::shared_ptr<const Texture> texture;
    BlendMode blend = BlendMode::Transparent;
};

// Everything one camera draws in one frame.
struct Frame {
    CameraView camera;
    Environment environment;
    std::vector<MeshDraw> meshes;
    std::vector<LineDraw> lines;
    std::vector<ParticleDraw> particles;
};

} // namespace render
