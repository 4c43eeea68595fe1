#pragma once

#include <kestrane/core/logger/Logger.h>
#include <kestrane/scene/Forward.h>

namespace kestrane::engine::fx {
class FXManager;
}

namespace kestrane::engine::scenegraph::detail {

/// Makes the scene's effects and materials those of the effect manager. Needs the GL context.
///
/// An effect that does not compile is replaced by the default one. Texture parameters that name an
/// image are changed, in the scene, to its file name. Materials of the default effect that have no
/// colour get a light one, the same each time.
void registerMaterials(const scene::SceneManager& scene, fx::FXManager& fxManager,
                       core::logger::Logger& logger);

} // namespace kestrane::engine::scenegraph::detail
