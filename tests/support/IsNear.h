#pragma once

#include <Eigen/Core>
#include <gmock/gmock.h>

namespace kestrane::test {

/// Matches an Eigen vector or matrix whose values are each within 0.0001 of those of `expected`.
MATCHER_P(IsNear, expected, "is near " + testing::PrintToString(expected)) {
    return ((arg - expected).array().abs() < 1e-4f).all();
}

} // namespace kestrane::test
