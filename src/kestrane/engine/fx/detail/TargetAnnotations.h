#pragma once

#include <kestrane/cg/cg.h>
#include <kestrane/engine/fx/FXRenderTarget.h>

namespace kestrane::engine::fx::detail {

/// A render target, not yet at any attachment point, as the annotations of `texture` describe it.
boost::shared_ptr<FXRenderTarget> makeAnnotatedTarget(cg::CGparameter texture);

} // namespace kestrane::engine::fx::detail
