#pragma once

#include <kestrane/scene/Forward.h>

#include <string>
#include <vector>

namespace kestrane::test {

/// All that a document holds of a scene but the placement of its nodes, one line for each record.
///
/// Numbers are exact, apart from the rotations of physics. Empty texts and pointers show as "-".
std::vector<std::string> linesOf(const scene::SceneManager& scene);

} // namespace kestrane::test
