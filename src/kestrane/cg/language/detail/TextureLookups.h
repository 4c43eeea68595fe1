#pragma once

#include <kestrane/cg/language/detail/Builder.h>

namespace kestrane::cg::language {

/// A call of tex2D or one of its kin; null if `name` is none of them. Throws CompileError.
Expr textureLookup(Builder& builder, const std::string& name, const Exprs& arguments);

/// How many coordinates a texture of this kind takes.
int dimensionsOf(SamplerKind target);

} // namespace kestrane::cg::language
