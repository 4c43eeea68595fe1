#pragma once

#include <GL/glew.h>
#include <boost/core/noncopyable.hpp>

#include <initializer_list>

namespace kestrane::engine::renderer::detail {

/// Puts groups of GL state back as they were when it goes.
class SavedState : boost::noncopyable {
public:
    explicit SavedState(GLbitfield groups) { glPushAttrib(groups); }
    ~SavedState() { glPopAttrib(); }
};

/// Makes the projection and model-view matrices the identity for as long as it lives.
///
/// The matrix mode is GL_MODELVIEW from its start, and after its end.
class IdentityMatrices : boost::noncopyable {
public:
    IdentityMatrices() {
        for (const GLenum mode : {GL_PROJECTION, GL_MODELVIEW}) {
            glMatrixMode(mode);
            glPushMatrix();
            glLoadIdentity();
        }
    }

    ~IdentityMatrices() {
        for (const GLenum mode : {GL_PROJECTION, GL_MODELVIEW}) {
            glMatrixMode(mode);
            glPopMatrix();
        }
    }
};

/// Binds a framebuffer for as long as it lives.
class BoundFramebuffer : boost::noncopyable {
public:
    explicit BoundFramebuffer(GLuint framebuffer) {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    }
    ~BoundFramebuffer() { glBindFramebuffer(GL_FRAMEBUFFER, previous_); }

private:
    GLint previous_ = 0;
};

} // namespace kestrane::engine::renderer::detail
