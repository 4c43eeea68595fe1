#pragma once

#include <kestrane/engine/fx/FXRenderTarget.h>

#include <boost/core/noncopyable.hpp>

namespace kestrane::engine::window::detail {

/// Textures as high as the view, and `width` times as wide.
boost::shared_ptr<fx::FXRenderTarget> makeColourTarget(float width = 1);
boost::shared_ptr<fx::FXRenderTarget> makeDepthTarget(float width = 1);

/// Directs drawing to a list of targets for as long as it lives.
///
/// The first target, which must exist, decides: textures go through `framebuffer`, a region of
/// the window through none. That framebuffer stays bound afterwards.
class BoundTargets : boost::noncopyable {
public:
    BoundTargets(unsigned framebuffer, const fx::FXRenderTargets& targets);
    ~BoundTargets();

private:
    const fx::FXRenderTargets& targets_;
};

} // namespace kestrane::engine::window::detail
