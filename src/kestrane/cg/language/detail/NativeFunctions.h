#pragma once

#include <kestrane/cg/language/detail/ShaderText.h>

namespace kestrane::cg::language {

/// Readies `text` for calls of a GLSL function that the library names as doing the same as one of
/// its own: the version it needs, and its definition if GLSL lacks it.
void prepareNative(const std::string& name, ShaderText& text);

} // namespace kestrane::cg::language
