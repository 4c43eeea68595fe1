#pragma once

#include <kestrane/cg/language/detail/Tree.h>

namespace kestrane::cg::language {

/// What the code may have written to a variable, as far as it can be told without running it.
struct Written {
    /// The members written by name, each as the path of field numbers from the variable down; a
    /// path covers all that is in its member, and the empty one all of the variable. The elements
    /// of an array are one: what is written to one counts for all.
    std::set<std::vector<int>> fields;
    bool isAssigned = false; ///< Given any value at all.

    bool operator==(const Written& other) const {
        return fields == other.fields && isAssigned == other.isAssigned;
    }

    /// Whether the member at `path` was written by name; for the empty path, whether anything was.
    bool covers(const std::vector<int>& path) const;
};

/// Follows the values of a function through all that it calls: assignments, locals, returns, and
/// `out` and `inout` parameters, along every path that the control flow may take. Nothing for
/// code too large to follow.
std::optional<std::map<const Variable*, Written>> writesOf(const Function& function);

/// The field numbers from the variable that `place` is part of down to it, past the indices, and
/// that variable.
std::pair<std::vector<int>, const Variable*> fieldPathOf(Expr place);

} // namespace kestrane::cg::language
