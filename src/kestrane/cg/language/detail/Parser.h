#pragma once

#include <kestrane/cg/language/detail/Syntax.h>

#include <set>
#include <string_view>

namespace kestrane::cg::language {

/// Parses preprocessed text, taking `typeNames` as declared already. Throws CompileError.
syntax::Unit parse(std::string_view text, std::set<std::string> typeNames = {});

} // namespace kestrane::cg::language
