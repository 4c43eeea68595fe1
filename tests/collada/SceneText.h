#pragma once

#include <kestrane/scene/Forward.h>

#include <string>
#include <vector>

namespace kestrane::test {

/// All that a document holds of a scene but the placement of its nodes, one line for each record.
///
/// Numbers are exact, apart from the rotations of physics. Empty texts and pointers show as "-".
std::vector<std::string> linesOf(const scene::SceneManager& scene);

/// The lines of linesOf() that a save and a load again must keep as they are.
///
/// A symbol without a material is drawn with the default one, and comes back bound to it. Streams
/// and vertices without an id are given one. What the schema refuses is not saved: a sampler's
/// input without a stream, an animation that holds nothing, a sampler parameter without value and
/// a technique of a material that is no identifier, which no effect can declare. What it demands is
/// added: empty sources, the inputs of a morph that name them, and weights of 1 beside joints given
/// alone.
std::vector<std::string> comparableLinesOf(const scene::SceneManager& scene);

/// The letters and digits of a line. A save gives the ids and names that the schema refuses a "_"
/// for each character that it refuses, and file names a "/" for each "\". Lines that differ so are
/// alike in their letters and digits.
std::string lettersAndDigitsOf(const std::string& line);

} // namespace kestrane::test
