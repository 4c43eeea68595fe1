#pragma once

#include <kestrane/cg/cg.h>

namespace kestrane::cg::runtime {

/// Leaves an error for the calling thread to find.
void setError(CGerror error);

/// Sets `error` unless the condition holds, and returns the condition.
inline bool require(bool condition, CGerror error) {
    if (!condition)
        setError(error);
    return condition;
}

} // namespace kestrane::cg::runtime
