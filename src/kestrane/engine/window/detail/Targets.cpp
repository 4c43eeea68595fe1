#include <kestrane/engine/window/detail/Targets.h>

#include <kestrane/engine/fx/detail/DrawBuffers.h>

#include <boost/make_shared.hpp>

namespace kestrane::engine::window::detail {

using fx::FXRenderTarget;

boost::shared_ptr<FXRenderTarget> makeColourTarget(float width) {
    return boost::make_shared<FXRenderTarget>(
        GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, Eigen::Vector2f(width, 1), true, GL_COLOR_ATTACHMENT0);
}

boost::shared_ptr<FXRenderTarget> makeDepthTarget(float width) {
    return boost::make_shared<FXRenderTarget>(GL_DEPTH_COMPONENT, GL_DEPTH_COMPONENT, GL_FLOAT,
                                              Eigen::Vector2f(width, 1), true, GL_DEPTH_ATTACHMENT);
}

BoundTargets::BoundTargets(unsigned framebuffer, const fx::FXRenderTargets& targets)
    : targets_(targets) {
    const bool textures = targets.front()->isTexture();
    glBindFramebuffer(GL_FRAMEBUFFER, textures ? framebuffer : 0);
    if (textures) {
        for (const auto& target : targets)
            target->attach();
        fx::detail::selectDrawBuffers(targets);
    }
    targets.front()->setupViewport();
}

BoundTargets::~BoundTargets() {
    if (targets_.front()->isTexture())
        for (const auto& target : targets_)
            target->detach();
}

} // namespace kestrane::engine::window::detail
