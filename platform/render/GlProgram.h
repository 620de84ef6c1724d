#pragma once

#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector3.h"
#include "platform/render/GlObjects.h"
#include "platform/render/Material.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace render::gl {

// A linked shader program. Uniforms whose names start with '_' are material properties:
// each draw sets every one of them from the material or, where the material has none, from
// the default (white colours but "_Emission" and "_OutlineColor", which are black; 0 for
// floats; a white texture).
class ShaderProgram {
public:
    // Compiles and links; none (with a log line) on a compile or link error.
    static std::optional<ShaderProgram> Build(std::string name, std::string_view vertex, std::string_view fragment);

    const std::string& name() const { return name_; }
    void Use() const { glUseProgram(program_.id()); }

    // Engine uniforms ("u_model"...); ignored when the program does not use one. Values go
    // through these only: each program remembers what it last sent.
    void Set(std::string_view uniform, const engine::Matrix4x4& value) const;
    void Set(std::string_view uniform, engine::Vector3 value) const;
    void Set(std::string_view uniform, engine::Color value) const;
    void Set(std::string_view uniform, float value) const;
    void SetNormalMatrix(std::string_view uniform, const engine::Matrix4x4& model) const;

    // textureFor turns a material's texture (maybe null) into a GL name.
    void ApplyMaterial(const Material* material, const std::function<GLuint(const std::shared_ptr<const Texture>&)>& textureFor) const;
    // The value a colour property gets from a material (maybe null): its colour, its vector, or the default.
    static engine::Color ColorOf(const Material* material, std::string_view property);

private:
    // What was last sent to one uniform, as raw floats (for the normal matrix: the model matrix
    // it came from). A program keeps its uniforms' values from draw to draw, so a value given
    // again unchanged is not sent: the driver re-validates its state after every change.
    struct Sent {
        std::array<float, 16> values{};
        std::size_t count = 0; // 0: nothing sent yet
        bool Change(const float* v, std::size_t n);
    };
    struct Property {
        std::string name;
        GLint location;
        GLenum type;
        int textureUnit;
        mutable Sent sent;
    };
    struct Uniform {
        std::string name;
        GLint location;
        mutable Sent sent;
    };
    // The engine uniform of that name, or null when the program does not use it.
    const Uniform* Find(std::string_view uniform) const;

    std::string name_;
    Program program_;
    std::vector<Property> properties_;
    std::vector<Uniform> uniforms_;
};

} // namespace render::gl
