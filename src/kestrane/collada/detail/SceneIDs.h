#pragma once

#include <kestrane/scene/Forward.h>

#include <string>
#include <string_view>
#include <unordered_set>

namespace kestrane::collada {

/// Those ids that begin with `prefix`, of all that a document of the scene would hold.
std::unordered_set<std::string> idsOf(const scene::SceneManager& manager, std::string_view prefix);

} // namespace kestrane::collada
