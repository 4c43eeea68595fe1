#pragma once

#include <mutex>
#include <utility>

namespace kestrane::core::utils {

/// A value that any thread may read or replace. A copy has the value and a lock of its own.
template <typename T>
class Guarded {
public:
    Guarded() = default;
    explicit Guarded(T value) : value_(std::move(value)) {}
    Guarded(const Guarded& other) : value_(other.get()) {}

    Guarded& operator=(const Guarded& other) {
        set(other.get());
        return *this;
    }

    T get() const {
        const std::lock_guard lock(mutex_);
        return value_;
    }

    /// The old value is destroyed outside the lock.
    void set(T value) { exchange(std::move(value)); }

    T exchange(T value) {
        const std::lock_guard lock(mutex_);
        return std::exchange(value_, std::move(value));
    }

    /// Calls `action` on the value, under the lock, and returns a copy of its result.
    template <typename Action>
    auto with(Action action) {
        const std::lock_guard lock(mutex_);
        return action(value_);
    }

private:
    mutable std::mutex mutex_;
    T value_{};
};

} // namespace kestrane::core::utils
