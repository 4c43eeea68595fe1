#pragma once

#include <chrono>
#include <thread>

namespace kestrane::test {

/// Asks `condition` again and again until it holds. False if it still does not after a long time.
template <typename Condition>
[[nodiscard]] bool eventually(Condition condition) {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds(60);
    while (!condition()) {
        if (steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(milliseconds(1));
    }
    return true;
}

} // namespace kestrane::test
