#pragma once

#include <kestrane/engine/fx/FXRenderTarget.h>

namespace kestrane::engine::fx::detail {

inline GLuint glLimit(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

/// Sends the fragment program's colours to the colour outputs, in the order of their declaration.
inline void selectDrawBuffers(const FXRenderTargets& outputs) {
    const GLenum end = GL_COLOR_ATTACHMENT0 + glLimit(GL_MAX_COLOR_ATTACHMENTS);
    const GLuint maxCount = glLimit(GL_MAX_DRAW_BUFFERS);
    std::vector<GLenum> buffers;
    for (const auto& output : outputs) {
        const GLenum attachment = output->getAttachment();
        if (attachment >= GL_COLOR_ATTACHMENT0 && attachment < end && buffers.size() < maxCount)
            buffers.push_back(attachment);
    }
    glDrawBuffers(static_cast<GLsizei>(buffers.size()), buffers.data());
}

} // namespace kestrane::engine::fx::detail
