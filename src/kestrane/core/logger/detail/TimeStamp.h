#pragma once

#include <ctime>
#include <string>

namespace kestrane::core::logger::detail {

/// What a line of a log starts with.
inline std::string timeStamp() {
    return std::to_string(std::time(nullptr)) + " : ";
}

} // namespace kestrane::core::logger::detail
