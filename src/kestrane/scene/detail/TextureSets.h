#pragma once

#include <kestrane/scene/geometry/StreamMapping.h>

#include <vector>

namespace kestrane::scene::detail {

/// Moves each input whose texture set an earlier one has taken to the next free set, or to Other.
std::vector<StreamMapping> withDistinctTextureSets(std::vector<StreamMapping> inputs);

} // namespace kestrane::scene::detail
