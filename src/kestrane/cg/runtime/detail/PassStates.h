#pragma once

#include <kestrane/cg/runtime/detail/GLState.h>

namespace kestrane::cg::runtime {

/// A state that a pass may set, other than its programs.
struct PassState {
    using Translation = std::function<void(const Values& values, int index, Settings& settings)>;

    StateSyntax syntax;
    Translation translate;

    /// For a state such as Texture2D[0], whose value names a sampler or a texture: it is
    /// translated from the values of a TextureSource, not from numbers.
    bool takesTexture = false;
};

/// In any letter case; null if there is no such state.
const PassState* findPassState(std::string_view name);

} // namespace kestrane::cg::runtime
