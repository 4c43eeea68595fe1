#pragma once

#include <kestrane/cg/cg.h>
#include <kestrane/cg/language/detail/Type.h>

namespace kestrane::cg::runtime {

/// CG_STRUCT for every struct and CG_ARRAY for every array.
CGtype codeOf(const language::Type& type);
CGtype codeOf(language::SamplerKind sampler);

/// The code of one component of a type that is no array.
CGtype baseCodeOf(const language::Type& type);

/// Null unless the code is that of a built-in type.
language::TypePtr builtInTypeOf(CGtype code);

/// The type itself, or that of the innermost elements of an array.
const language::TypePtr& innermost(const language::TypePtr& type);

/// Gives the types that effects declare their codes: one for all that are declared alike.
class UserTypes {
public:
    /// Built-in types keep their usual codes.
    CGtype codeOf(const language::TypePtr& type);

    /// Null for a code that names no one type.
    language::TypePtr typeOf(CGtype code) const;

private:
    std::vector<language::TypePtr> types_;
};

} // namespace kestrane::cg::runtime
