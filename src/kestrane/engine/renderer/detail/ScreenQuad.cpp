#include <kestrane/engine/renderer/detail/ScreenQuad.h>

#include <kestrane/engine/renderer/detail/GLScopes.h>

namespace kestrane::engine::renderer::detail {

void ScreenQuad::draw() const {
    const IdentityMatrices identity;
    // A strip rather than a quad, which an effect's geometry program could not take.
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0, 0);
    glVertex3f(left, bottom, depth);
    glTexCoord2f(1, 0);
    glVertex3f(right, bottom, depth);
    glTexCoord2f(0, 1);
    glVertex3f(left, top, depth);
    glTexCoord2f(1, 1);
    glVertex3f(right, top, depth);
    glEnd();
}

void ScreenQuad::show(unsigned texture) const {
    const SavedState saved(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT);
    for (const GLenum feature : {GL_BLEND, GL_CULL_FACE, GL_DEPTH_TEST})
        glDisable(feature);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glColor4f(1, 1, 1, 1);
    draw();
}

} // namespace kestrane::engine::renderer::detail
