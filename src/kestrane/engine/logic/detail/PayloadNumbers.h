#pragma once

#include <kestrane/core/utils/NumberText.h>

#include <Eigen/Core>

#include <algorithm>
#include <iostream>
#include <string>

namespace kestrane::engine::logic::detail {

/// Reads an Eigen vector or matrix, column by column, from numbers separated by blanks.
///
/// A piece that is no number is reported on standard error. What is not read is zero.
template <typename Value>
Value parseNumbers(const std::string& text) {
    const auto numbers = core::utils::parseFloatList(text, Value::SizeAtCompileTime);
    if (!numbers.valid)
        std::cerr << "[EXCEPTION] Could not convert from eventData string to "
                  << (Value::IsVectorAtCompileTime ? "vector." : "matrix.") << std::endl;

    Value value = Value::Zero();
    std::copy(numbers.values.begin(), numbers.values.end(), value.data());
    return value;
}

} // namespace kestrane::engine::logic::detail
