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
/// A symbol without a material is drawn with the default one, and comes back bound to it. What the
/// schema refuses is not saved: an animation that holds nothing and a technique of a material that
/// is no identifier, which no effect can declare.
///
/// With `completed`, also what a save changes of a document that lacks what the schema demands, as
/// the fuzzer makes them: streams and vertices without an id are given one; a sampler's input
/// without a stream and a sampler parameter without value are not saved; empty sources, the inputs
/// of a morph that name them and weights of 1 beside joints given alone are added.
std::vector<std::string> comparableLinesOf(const scene::SceneManager& scene,
                                           bool completed = false);

/// The letters and digits of a line. A save gives the ids and names that the schema refuses a "_"
/// for each character that it refuses, and file names a "/" for each "\". Lines that differ so are
/// alike in their letters and digits.
std::string lettersAndDigitsOf(const std::string& line);

} // namespace kestrane::test
