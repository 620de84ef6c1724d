#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector4.h"
#include "platform/render/Texture.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace render {

// Built-in shader names. "Lit": sun, ambient and fog on "_Color" x vertex colour x "_MainTex",
// plus "_Emission". "Unlit": the same without the sun. "Outline": a flat "_Color" body inside a
// hull "_Outline" thick (a fraction of the distance to the camera) in "_OutlineColor".
namespace shaders {
inline constexpr std::string_view Lit = "Lit";
inline constexpr std::string_view Unlit = "Unlit";
inline constexpr std::string_view Outline = "Outline";
// The names above and the renderer's own "Internal/..." ones cannot be redefined.
inline bool IsBuiltIn(std::string_view name)
{
    return name == Lit || name == Unlit || name == Outline || name.starts_with("Internal/");
}
} // namespace shaders

enum class BlendMode { Opaque, Transparent, Additive };

// A shader and its named properties, the way game code addresses them ("_Color", "_Outline",
// "_MainTex"). Properties the shader does not declare are kept and ignored, so a material can
// carry values for several shaders it switches between.
class Material {
public:
    explicit Material(std::string_view shader = shaders::Lit, std::string name = {});

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& shader() const { return shader_; }
    void SetShader(std::string_view shader) { shader_ = shader; }

    void SetColor(std::string_view property, engine::Color value);
    void SetFloat(std::string_view property, float value);
    void SetVector(std::string_view property, engine::Vector4 value);
    void SetTexture(std::string_view property, std::shared_ptr<const Texture> texture);

    std::optional<engine::Color> GetColor(std::string_view property) const;
    std::optional<float> GetFloat(std::string_view property) const;
    std::optional<engine::Vector4> GetVector(std::string_view property) const;
    std::shared_ptr<const Texture> GetTexture(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    // The engine's shortcuts for "_Color" and "_MainTex".
    engine::Color color() const { return GetColor("_Color").value_or(engine::Color::white); }
    void SetMainColor(engine::Color value) { SetColor("_Color", value); }
    std::shared_ptr<const Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<const Texture> texture) { SetTexture("_MainTex", std::move(texture)); }

    BlendMode blend = BlendMode::Opaque;
    bool doubleSided = false;

    const std::map<std::string, engine::Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, engine::Vector4, std::less<>>& vectors() const { return vectors_; }
    const std::map<std::string, std::shared_ptr<const Texture>, std::less<>>& textures() const { return textures_; }

private:
    std::string shader_;
    std::string name_;
    std::map<std::string, engine::Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, engine::Vector4, std::less<>> vectors_;
    std::map<std::string, std::shared_ptr<const Texture>, std::less<>> textures_;
};

} // namespace render
