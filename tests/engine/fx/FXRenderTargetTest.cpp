#include <kestrane/engine/fx/FXRenderTarget.h>

#include <support/GLTest.h>

#include <boost/make_shared.hpp>

namespace kestrane::engine::fx {
namespace {

using namespace test;
using Eigen::Vector2f;
using Eigen::Vector2i;

class RenderTarget : public GLTest {
protected:
    template <typename Extent>
    static boost::shared_ptr<FXRenderTarget> colourTarget(const Extent& extent) {
        return boost::make_shared<FXRenderTarget>(GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, extent, false,
                                                  GL_COLOR_ATTACHMENT0);
    }

    static Vector2i storageOf(const FXRenderTarget& target) {
        const Picture picture = Picture::ofTexture(target.getTextureID());
        return {picture.width(), picture.height()};
    }
};

TEST_F(RenderTarget, FollowsTheWindowOnlyWhileItsSizeIsRelative) {
    const auto target = colourTarget(Vector2f(0.5f, 0.25f));
    target->resize({81, 63});
    EXPECT_EQ(storageOf(*target), Vector2i(40, 15));

    target->setSize({8, 4});
    target->resize({100, 100});
    EXPECT_EQ(storageOf(*target), Vector2i(8, 4));

    target->setRatio({1.0f, 2.0f});
    target->resize({10, 10});
    EXPECT_EQ(storageOf(*target), Vector2i(10, 20));
}

TEST_F(RenderTarget, ClearsOnlyItsOwnBufferAndKeepsItThroughAResizeToTheSameSize) {
    const auto framebuffer = resource::GLFramebuffer::create();
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.name());
    const auto colour = colourTarget(Vector2f(1.0f, 1.0f));
    FXRenderTarget depth(GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_FLOAT, Vector2i(2, 2), false,
                         GL_DEPTH_ATTACHMENT);
    colour->resize({2, 2});
    colour->attach();
    depth.attach();

    glClearColor(0, 1, 0, 1);
    colour->clear();
    glClearColor(1, 0, 0, 1);
    glClearDepth(0.25);
    depth.clear();
    colour->resize({2, 2});

    float z = 0;
    glReadPixels(0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &z);
    EXPECT_NEAR(z, 0.25f, 0.001f);
    EXPECT_THAT(Picture::ofTexture(colour->getTextureID()).at(0, 0), IsColour(0, 1, 0));
}

TEST_F(RenderTarget, OfTheWindowConfinesDrawingToItsRegion) {
    glClear(GL_COLOR_BUFFER_BIT);
    FXRenderTarget region(Vector2i(10, 20));
    region.resize({30, 8});
    region.setupViewport();
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    EXPECT_THAT(pixelAt(10, 20), IsGrey(1));
    EXPECT_THAT(pixelAt(39, 27), IsGrey(1));
    EXPECT_THAT(pixelAt(9, 20), IsGrey(0));
    EXPECT_THAT(pixelAt(39, 28), IsGrey(0));

    colourTarget(Vector2i(1, 1))->setupViewport();
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(RenderTarget, SharesItsTextureUntilTheLastUserGoes) {
    auto owner = colourTarget(Vector2i(4, 2));
    const GLuint texture = owner->getTextureID();
    {
        const FXRenderTarget second(owner, GL_COLOR_ATTACHMENT2);
        EXPECT_EQ(second.getTextureID(), texture);
        EXPECT_EQ(second.getAttachment(), GLenum{GL_COLOR_ATTACHMENT2});
        EXPECT_EQ(second.getSize(), Vector2i(4, 2));
    }
    EXPECT_TRUE(glIsTexture(texture));
    owner.reset();
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_FALSE(FXRenderTarget(owner, GL_COLOR_ATTACHMENT0).isTexture());
}

} // namespace
} // namespace kestrane::engine::fx
