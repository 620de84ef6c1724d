/*
 * Compiles and links shader pairs, then sends values to their uniforms only when they change.
 * Build sorts the active uniforms into material properties, which ApplyMaterial walks through, and
 * the rest, which the Set methods find by name. The glUniform calls reach the program in use, so
 * Use has to come before any of these methods; otherwise a value would be recorded here but land
 * in another program.
 */
#include "platform/render/GlProgram.h"

#include "platform/engine/Log.h"

#include <array>
#include <cstring>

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
    // Both stages are deleted when this function returns, whichever way it goes; a linked program
    // no longer needs them.
    Shader vs(GL_VERTEX_SHADER), fs(GL_FRAGMENT_SHADER);
    if (!Compile(vs, vertex, name) || !Compile(fs, fragment, name)) return std::nullopt;

    ShaderProgram result;
    result.name_ = std::move(name);
    result.program_ = Program::Create();
    const GLuint id = result.program_.id();
    glAttachShader(id, vs.id());
    glAttachShader(id, fs.id());
    // Locations take effect at link time, so they are bound before it. The numbers must match the
    // attribute order in the renderer's SetVertexLayout; names a shader lacks are ignored.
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
    // glUniform1i below writes to the program in use, so the new program has to be current.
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
                // Samplers get units 0, 1, 2 in the order they are met. The unit is sent once and
                // stays with the program; later draws change only the texture bound to it.
                textureUnit = unit++;
                glUniform1i(location, textureUnit);
            }
            result.properties_.push_back({std::move(uniform), location, type, textureUnit, {}});
        } else {
            result.uniforms_.push_back({std::move(uniform), location, {}});
        }
    }
    return result;
}

// Records the value before reporting a change, so a caller that gets true must send it. The
// comparison is by bytes: 0.0 and -0.0 count as different, which costs one extra send. n may be at
// most 16, the size of values.
bool ShaderProgram::Sent::Change(const float* v, std::size_t n)
{
    if (count == n && std::memcmp(values.data(), v, n * sizeof(float)) == 0) return false;
    std::memcpy(values.data(), v, n * sizeof(float));
    count = n;
    return true;
}

const ShaderProgram::Uniform* ShaderProgram::Find(std::string_view uniform) const
{
    for (const Uniform& u : uniforms_) {
        if (u.name == uniform) return &u;
    }
    return nullptr;
}

void ShaderProgram::Set(std::string_view uniform, const engine::Matrix4x4& value) const
{
    const Uniform* u = Find(uniform);
    if (u && u->sent.Change(value.data(), 16)) glUniformMatrix4fv(u->location, 1, GL_FALSE, value.data());
}

void ShaderProgram::Set(std::string_view uniform, engine::Vector3 value) const
{
    const float v[3] = {value.x, value.y, value.z};
    const Uniform* u = Find(uniform);
    if (u && u->sent.Change(v, 3)) glUniform3f(u->location, value.x, value.y, value.z);
}

void ShaderProgram::Set(std::string_view uniform, engine::Color value) const
{
    const float v[4] = {value.r, value.g, value.b, value.a};
    const Uniform* u = Find(uniform);
    if (u && u->sent.Change(v, 4)) glUniform4f(u->location, value.r, value.g, value.b, value.a);
}

void ShaderProgram::Set(std::string_view uniform, float value) const
{
    const Uniform* u = Find(uniform);
    if (u && u->sent.Change(&value, 1)) glUniform1f(u->location, value);
}

void ShaderProgram::SetNormalMatrix(std::string_view uniform, const engine::Matrix4x4& model) const
{
    const Uniform* u = Find(uniform);
    // The record holds the model matrix, so an unchanged transform skips the inverse as well as
    // the send.
    if (!u || !u->sent.Change(model.data(), 16)) return;
    // The inverse transpose keeps normals at right angles to scaled surfaces: a scale of (2, 1, 1)
    // becomes (0.5, 1, 1) for them. The nine values go out column by column, as OpenGL expects
    // without transposing.
    const engine::Matrix4x4 n = model.inverse().transpose();
    const float m[9] = {n(0, 0), n(1, 0), n(2, 0), n(0, 1), n(1, 1), n(2, 1), n(0, 2), n(1, 2), n(2, 2)};
    glUniformMatrix3fv(u->location, 1, GL_FALSE, m);
}

void ShaderProgram::ApplyMaterial(const Material* material, const std::function<GLuint(const std::shared_ptr<const Texture>&)>& textureFor) const
{
    for (const Property& p : properties_) {
        switch (p.type) {
        case GL_FLOAT_VEC4: {
            const engine::Color c = ColorOf(material, p.name);
            const float v[4] = {c.r, c.g, c.b, c.a};
            if (p.sent.Change(v, 4)) glUniform4f(p.location, c.r, c.g, c.b, c.a);
            break;
        }
        case GL_FLOAT: {
            const float value = material ? material->GetFloat(p.name).value_or(0.0f) : 0.0f;
            if (p.sent.Change(&value, 1)) glUniform1f(p.location, value);
            break;
        }
        case GL_SAMPLER_2D: {
            std::shared_ptr<const Texture> texture = material ? material->GetTexture(p.name) : nullptr;
            // The unit is selected before textureFor runs, since that may upload a texture and
            // bind it to the active unit. In this order the units of earlier samplers keep their
            // textures.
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
        // A property stored as a vector serves as a colour too: x, y, z, w become r, g, b, a.
        if (auto v = material->GetVector(property)) return {v->x, v->y, v->z, v->w};
    }
    return DefaultColor(property);
}

} // namespace render::gl
