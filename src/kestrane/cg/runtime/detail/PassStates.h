#pragma once

#include <kestrane/cg/runtime/detail/GLState.h>

namespace kestrane::cg::runtime {

/// A state that a pass may set, other than its programs.
struct PassState {
    using Translation = std::function<void(const Values& values, int index, Settings& settings)>;

    StateSyntax syntax;
    Translation translate;
};

/// In any letter case; null if there is no such state.
const PassState* findPassState(std::string_view name);

} // namespace kestrane::cg::runtime
