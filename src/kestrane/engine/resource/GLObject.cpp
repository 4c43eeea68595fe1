#include <kestrane/engine/resource/GLObject.h>

namespace kestrane::engine::resource {

namespace {

bool isContextCurrent() {
    return glGetString(GL_VERSION) != nullptr;
}

} // namespace

GLuint generateGLName(GLObjectKind kind) {
    GLuint name = 0;
    switch (kind) {
    case GLObjectKind::texture:
        glGenTextures(1, &name);
        break;
    case GLObjectKind::buffer:
        glGenBuffers(1, &name);
        break;
    case GLObjectKind::framebuffer:
        glGenFramebuffers(1, &name);
        break;
    case GLObjectKind::renderbuffer:
        glGenRenderbuffers(1, &name);
        break;
    }
    return name;
}

void deleteGLName(GLObjectKind kind, GLuint name) noexcept {
    if (!isContextCurrent())
        return;
    switch (kind) {
    case GLObjectKind::texture:
        glDeleteTextures(1, &name);
        break;
    case GLObjectKind::buffer:
        glDeleteBuffers(1, &name);
        break;
    case GLObjectKind::framebuffer:
        glDeleteFramebuffers(1, &name);
        break;
    case GLObjectKind::renderbuffer:
        glDeleteRenderbuffers(1, &name);
        break;
    }
}

} // namespace kestrane::engine::resource
