#include <kestrane/engine/resource/GLObject.h>

#include <support/GLTest.h>

namespace kestrane::engine::resource {
namespace {

TEST(GLObject, DeletesItsNameOnceAndMayOutliveTheContext) {
    GLBuffer survivor;
    const offscreen::OffscreenContext context(1, 1);
    survivor = GLBuffer::create();

    GLTexture first = GLTexture::create();
    const GLuint name = first.name();
    glBindTexture(GL_TEXTURE_2D, name);
    GLTexture second = std::move(first);
    first = GLTexture();
    EXPECT_TRUE(glIsTexture(name));

    second = GLTexture();
    EXPECT_FALSE(glIsTexture(name));
}

} // namespace
} // namespace kestrane::engine::resource
