#pragma once

#include <exception>
#include <optional>
#include <string>

namespace kestrane::core::detail {

/// Runs `work` on one of our threads. If it throws, the result says why; otherwise it is empty.
template <typename Work>
std::optional<std::string> guarded(Work&& work) {
    try {
        work();
        return std::nullopt;
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown exception";
    }
}

} // namespace kestrane::core::detail
