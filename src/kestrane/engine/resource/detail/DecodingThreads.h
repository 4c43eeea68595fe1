#pragma once

#include <functional>

namespace kestrane::engine::resource::detail {

/// Runs `decode` on a thread of its own, which only the end of the process waits for. It runs on
/// the caller's if no thread is to be had. `decode` must not throw.
void startDecodingThread(std::function<void()> decode);

/// Once this is true, a decode must give up and must call nothing outside itself.
bool isProcessEnding();

} // namespace kestrane::engine::resource::detail
