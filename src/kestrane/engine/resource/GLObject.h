#pragma once

#include <kestrane/engine/Export.h>

#include <GL/glew.h>

#include <utility>

namespace kestrane::engine::resource {

enum class GLObjectKind { texture, buffer, framebuffer, renderbuffer };

KESTRANE_ENGINE_API GLuint generateGLName(GLObjectKind kind);

/// Does nothing when no context is current: the name then goes with its context.
KESTRANE_ENGINE_API void deleteGLName(GLObjectKind kind, GLuint name) noexcept;

/// The sole owner of one OpenGL name, or of none.
///
/// Made and destroyed on the render thread. Destroying it with no context current is harmless.
template <GLObjectKind kind>
class GLObject {
public:
    GLObject() = default;

    /// Takes over a name that already exists.
    explicit GLObject(GLuint name) : name_(name) {}

    GLObject(GLObject&& other) noexcept : name_(other.release()) {}
    GLObject& operator=(GLObject&& other) noexcept {
        reset(other.release());
        return *this;
    }
    ~GLObject() { reset(); }

    /// Generates a name in the current context.
    static GLObject create() { return GLObject(generateGLName(kind)); }

    /// 0 when there is none.
    GLuint name() const { return name_; }
    explicit operator bool() const { return name_ != 0; }

    /// Deletes the present name and takes over `name`.
    void reset(GLuint name = 0) noexcept {
        if (name_ != 0 && name_ != name)
            deleteGLName(kind, name_);
        name_ = name;
    }

    /// Gives the name up without deleting it.
    GLuint release() noexcept { return std::exchange(name_, 0); }

private:
    GLuint name_ = 0;
};

using GLTexture = GLObject<GLObjectKind::texture>;
using GLBuffer = GLObject<GLObjectKind::buffer>;
using GLFramebuffer = GLObject<GLObjectKind::framebuffer>;
using GLRenderbuffer = GLObject<GLObjectKind::renderbuffer>;

} // namespace kestrane::engine::resource
