#pragma once

#include <cg/EffectTest.h>

#include <array>

namespace kestrane::cg {

using Float4 = std::array<float, 4>;

inline auto IsNear(const Float4& expected) {
    return testing::Pointwise(testing::FloatNear(0.005f), expected);
}

/// Draws into floats, so that a program's results come back unclamped.
class LanguageTest : public EffectTest {
protected:
    LanguageTest() {
        GLuint framebuffer = 0;
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        attach(GL_COLOR_ATTACHMENT0, GL_RGBA32F);
        attach(GL_DEPTH_ATTACHMENT, GL_DEPTH_COMPONENT24);
    }

    void attach(GLenum attachment, GLenum format) {
        GLuint buffer = 0;
        glGenRenderbuffers(1, &buffer);
        glBindRenderbuffer(GL_RENDERBUFFER, buffer);
        glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, buffer);
    }

    static Float4 floatsAt(int x, int y) {
        Float4 values{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_FLOAT, values.data());
        return values;
    }

    /// What the effect draws in the middle of a frame that was all zero.
    Float4 result(CGeffect effect) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        draw(effect);
        return floatsAt(width / 2, height / 2);
    }

    static Float4 valueOf(CGparameter parameter) {
        Float4 values{};
        cgGetParameterValuefc(parameter, 4, values.data());
        return values;
    }
};

} // namespace kestrane::cg
