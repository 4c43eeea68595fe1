#pragma once

#include <kestrane/cg/language/detail/Checker.h>

namespace kestrane::cg::language {

/// A global variable that is an input or an output of the programs that use it.
struct GlobalVarying {
    const syntax::Declaration* declaration = nullptr;
    Variable* variable = nullptr;
};

/// Makes `program` from a `compile` expression. A fault goes into the program's error.
///
/// A patch layout that `program` holds already is what the stage before it hands on.
void checkProgram(Checker& checker, const syntax::Node& compile, Stage stage,
                  const std::vector<GlobalVarying>& globalVaryings, Program& program);

} // namespace kestrane::cg::language
