#include "platform/render/GlProgram.h"

#include "platform/engine/Log.h"

#include <array>

namespace render::gl {

namespace {

bool Compile(const Shader& shader, std::string_view source, const std::string& name)
{
    const char* text = source.data();
    const auto length = static_cast<GLint>(source.size());
    glShaderSource(shader.id(), 1, &text, &length);
    glCompileShader(shader.id());
    GLint ok = GL_FALSE;
    glGetShaderiv(shader.id(), GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return true;
    std::array<char, 2048> log{};
    glGetShaderInfoLog(shader.id(), static_cast<GLsizei>(log.size()), nullptr, log.data());
    engine::Log::Error("Shader {0} does not compile: {1}", name, log.data());
    return false;
}

engine::Color DefaultColor(std::string_view property)
{
    if (property == "_Emission" || property == "_OutlineColor") return engine::Color::black;
    return engine::Color::white;
}

} // namespace

std::optional<ShaderProgram> ShaderProgram::Build(std::string name, std::string_view vertex, std::string_view fragment)
{
    Shader vs(GL_VERTEX_SHADER), fs(GL_FRAGMENT_SHADER);
    if (!Compile(vs, vertex, name) || !Compile(fs, fragment, name)) return std::nullopt;

    ShaderProgram result;
    result.name_ = std::move(name);
    result.program_ = Program::Create();
    const GLuint id = result.program_.id();
    glAttachShader(id, vs.id());
    glAttachShader(id, fs.id());
    glBindAttribLocation(id, 0, "a_position");
    glBindAttribLocation(id, 1, "a_normal");
    glBindAttribLocation(id, 2, "a_color");
    glBindAttribLocation(id, 3, "a_uv");
    glBindAttribLocation(id, 4, "a_tint");
    glBindAttribLocation(id, 5, "a_emission");
    glLinkProgram(id);
    glDetachShader(id, vs.id());
    glDetachShader(id, fs.id());
    GLint ok = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        std::array<char, 2048> log{};
        glGetProgramInfoLog(id, static_cast<GLsizei>(log.size()), nullptr, log.data());
        engine::Log::Error("Shader {0} does not link: {1}", result.name_, log.data());
        return std::nullopt;
    }

    GLint count = 0;
    glGetProgramiv(id, GL_ACTIVE_UNIFORMS, &count);
    glUseProgram(id);
    int unit = 0;
    for (GLint i = 0; i < count; ++i) {
        std::array<char, 256> buffer{};
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(id, static_cast<GLuint>(i), static_cast<GLsizei>(buffer.size()), &length, &size, &type, buffer.data());
        std::string uniform(buffer.data(), static_cast<std::size_t>(length));
        GLint location = glGetUniformLocation(id, uniform.c_str());
        if (uniform.starts_with('_')) {
            int textureUnit = -1;
            if (type == GL_SAMPLER_2D) {
                textureUnit = unit++;
                glUniform1i(location, textureUnit);
            }
            result.properties_.push_back({std::move(uniform), location, type, textureUnit});
        } else {
            result.uniforms_.push_back({std::move(uniform), location});
        }
    }
    return result;
}

GLint ShaderProgram::Location(std::string_view uniform) const
{
    for (const Uniform& u : uniforms_) {
        if (u.name == uniform) return u.location;
    }
    return -1;
}

void ShaderProgram::Set(std::string_view uniform, const engine::Matrix4x4& value) const
{
    glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, value.data());
}

void ShaderProgram::Set(std::string_view uniform, engine::Vector3 value) const
{
    glUniform3f(Location(uniform), value.x, value.y, value.z);
}

void ShaderProgram::Set(std::string_view uniform, engine::Color value) const
{
    glUniform4f(Location(uniform), value.r, value.g, value.b, value.a);
}

void ShaderProgram::Set(std::string_view uniform, float value) const { glUniform1f(Location(uniform), value); }

void ShaderProgram::SetNormalMatrix(std::string_view uniform, const engine::Matrix4x4& model) const
{
    const engine::Matrix4x4 n = model.inverse().transpose();
    const float m[9] = {n(0, 0), n(1, 0), n(2, 0), n(0, 1), n(1, 1), n(2, 1), n(0, 2), n(1, 2), n(2, 2)};
    glUniformMatrix3fv(Location(uniform), 1, GL_FALSE, m);
}

void ShaderProgram::ApplyMaterial(const Material* material, const std::function<GLuint(const std::shared_ptr<const Texture>&)>& textureFor) const
{
    for (const Property& p : properties_) {
        switch (p.type) {
        case GL_FLOAT_VEC4: {
            const engine::Color c = ColorOf(material, p.name);
            glUniform4f(p.location, c.r, c.g, c.b, c.a);
            break;
        }
        case GL_FLOAT:
            glUniform1f(p.location, material ? material->GetFloat(p.name).value_or(0.0f) : 0.0f);
            break;
        case GL_SAMPLER_2D: {
            std::shared_ptr<const Texture> texture = material ? material->GetTexture(p.name) : nullptr;
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(p.textureUnit));
            glBindTexture(GL_TEXTURE_2D, textureFor(texture));
            break;
        }
        default:
            break;
        }
    }
    glActiveTexture(GL_TEXTURE0);
}

engine::Color ShaderProgram::ColorOf(const Material* material, std::string_view property)
{
    if (material) {
        if (auto color = material->GetColor(property)) return *color;
        if (auto v = material->GetVector(property)) return {v->x, v->y, v->z, v->w};
    }
    return DefaultColor(property);
}

} // namespace render::gl
