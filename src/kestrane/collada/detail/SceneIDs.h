#pragma once

#include <kestrane/scene/Forward.h>

#include <string>
#include <unordered_set>

namespace kestrane::collada {

/// The ids that a document of the scene would hold.
std::unordered_set<std::string> idsOf(const scene::SceneManager& manager);

} // namespace kestrane::collada
