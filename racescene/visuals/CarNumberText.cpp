/*
 * Builds a flat mesh of textured quads from a string, centred on the object's origin. Changes to
 * the text, font, height or face colour show only after Refresh runs, which rebuilds the whole
 * mesh. Refresh and fontMaterial both reach the renderer through Renderer(), so they work before
 * Awake has run.
 */
#include "racescene/visuals/CarNumberText.h"

#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Resources.h"
#include "racescene/visuals/CarShaders.h"
#include "racescene/visuals/SkinLayout.h"

#include <vector>

using engine::Vector2;
using engine::Vector3;

void CarNumberText::Awake() { Renderer(); }

render::MeshRenderer& CarNumberText::Renderer()
{
    // Adopts a renderer already on the object before adding one. An adopted renderer needs its own
    // mesh and material, since the callers dereference both.
    if (renderer_) return *renderer_;
    auto* existing = GetComponent<render::MeshRenderer>();
    render::MeshRenderer& renderer =
        existing ? *existing
                 : gameObject().AddComponent<render::MeshRenderer>(std::make_shared<render::Mesh>(),
                                                                   std::make_shared<render::Material>(carshaders::CarNumber));
    renderer.shadowCastingMode = render::MeshRenderer::ShadowCastingMode::Off;
    renderer_ = &renderer;
    return renderer;
}

render::Material& CarNumberText::fontMaterial() { return *Renderer().material; }

void CarNumberText::Refresh()
{
    render::Material& material = fontMaterial();
    material.SetShader(carshaders::CarNumber);
    material.SetColor("_FaceColor", faceColor);
    // Loads only when the path changes. The path is remembered even if no texture came back, so a
    // failed load is not repeated on every refresh.
    if (font != shownFont_) {
        std::shared_ptr<render::Texture> atlas = render::Resources::LoadTexture(font);
        if (atlas) atlas->filter = render::FilterMode::Point;
        material.SetMainTexture(atlas);
        shownFont_ = font;
    }
    const float width = height * static_cast<float>(skinlayout::kGlyphWidth) / static_cast<float>(skinlayout::kGlyphHeight);
    // Anything but a digit (the point of a lap time) leaves a half-width gap.
    const auto advance = [width](char c) { return (c >= '0' && c <= '9') ? width : width * 0.5f; };
    float total = 0.0f;
    for (char c : text) total += advance(c);
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> triangles;
    // Starts half the total width left of the origin: "12.5" is 3.5 digit widths long, so x begins
    // at -1.75 widths.
    float x = -total * 0.5f;
    const float top = height * 0.5f;
    for (char c : text) {
        if (c < '0' || c > '9') {
            x += advance(c);
            continue;
        }
        // Each digit takes a tenth of the picture's width; '7' spans 0.7 to 0.8.
        const float u0 = static_cast<float>(c - '0') / static_cast<float>(skinlayout::kGlyphCount);
        const float u1 = u0 + 1.0f / static_cast<float>(skinlayout::kGlyphCount);
        // Taken before the four corners are added, so the second digit's indices start at 4.
        const auto first = static_cast<std::uint32_t>(vertices.size());
        vertices.insert(vertices.end(), {{x, -top, 0}, {x + width, -top, 0}, {x + width, top, 0}, {x, top, 0}});
        uv.insert(uv.end(), {{u0, 0}, {u1, 0}, {u1, 1}, {u0, 1}});
        normals.insert(normals.end(), 4, Vector3::back);
        // Clockwise seen from -z: top left, top right, bottom right; top left, bottom right, bottom left.
        triangles.insert(triangles.end(), {first + 3, first + 2, first + 1, first + 3, first + 1, first});
        x += width;
    }
    render::Mesh& mesh = *Renderer().mesh;
    mesh.Clear();
    mesh.SetVertices(std::move(vertices));
    mesh.SetNormals(std::move(normals));
    mesh.SetUV(std::move(uv));
    mesh.SetTriangles(std::move(triangles));
}
