/*
 * Wraps OpenGL object names in move-only holders that delete them on destruction. One template
 * does the ownership work, and a small traits struct for each kind of object supplies the matching
 * create and delete calls. The value 0 stands for no object, so a holder can exist before anything
 * is created, and a moved-from one has nothing left to delete. Shader stages have a simpler holder
 * that can neither be copied nor moved.
 */
#pragma once

#include <epoxy/gl.h>

#include <utility>

namespace render::gl {

// One OpenGL object name, deleted with the object that holds it. Only valid while the
// context that made it is alive, so the owner of these must be destroyed before its window.
template <typename Traits>
class Object {
public:
    Object() = default;
    static Object Create()
    {
        Object object;
        object.id_ = Traits::Create();
        return object;
    }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    Object(Object&& other) noexcept : id_(std::exchange(other.id_, 0)) {}
    Object& operator=(Object&& other) noexcept
    {
        // Without this check a self-assignment would delete its own name and end up empty.
        if (this != &other) {
            Reset();
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    ~Object() { Reset(); }

    GLuint id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    // Clearing the id after the delete makes a second call, or the destructor that follows, do
    // nothing.
    void Reset()
    {
        if (id_ != 0) Traits::Delete(id_);
        id_ = 0;
    }

private:
    GLuint id_ = 0;
};

struct BufferTraits {
    static GLuint Create() { GLuint id = 0; glGenBuffers(1, &id); return id; }
    static void Delete(GLuint id) { glDeleteBuffers(1, &id); }
};
struct VertexArrayTraits {
    static GLuint Create() { GLuint id = 0; glGenVertexArrays(1, &id); return id; }
    static void Delete(GLuint id) { glDeleteVertexArrays(1, &id); }
};
struct TextureTraits {
    static GLuint Create() { GLuint id = 0; glGenTextures(1, &id); return id; }
    static void Delete(GLuint id) { glDeleteTextures(1, &id); }
};
struct FramebufferTraits {
    static GLuint Create() { GLuint id = 0; glGenFramebuffers(1, &id); return id; }
    static void Delete(GLuint id) { glDeleteFramebuffers(1, &id); }
};
struct RenderbufferTraits {
    static GLuint Create() { GLuint id = 0; glGenRenderbuffers(1, &id); return id; }
    static void Delete(GLuint id) { glDeleteRenderbuffers(1, &id); }
};
struct ProgramTraits {
    static GLuint Create() { return glCreateProgram(); }
    static void Delete(GLuint id) { glDeleteProgram(id); }
};

using Buffer = Object<BufferTraits>;
using VertexArray = Object<VertexArrayTraits>;
using TextureObject = Object<TextureTraits>;
using Framebuffer = Object<FramebufferTraits>;
using Renderbuffer = Object<RenderbufferTraits>;
using Program = Object<ProgramTraits>;

// A shader stage lives only until its program is linked.
class Shader {
public:
    // A failed glCreateShader gives 0, which glDeleteShader ignores, so the destructor needs no
    // check.
    explicit Shader(GLenum stage) : id_(glCreateShader(stage)) {}
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;
    ~Shader() { glDeleteShader(id_); }
    GLuint id() const { return id_; }

private:
    GLuint id_;
};

} // namespace render::gl
