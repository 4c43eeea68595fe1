#pragma once

#include <string>
#include <vector>

namespace kestrane::cg::language {

/// Works out the condition of an #if from its tokens, after macros and `defined` are replaced.
/// Throws std::runtime_error if it is ill-formed, nests too deeply or divides by zero.
bool evaluateCondition(const std::vector<std::string>& tokens);

} // namespace kestrane::cg::language
