#pragma once

#include "Watchdog.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace kestrane::soak {

/// A thread that takes one step after another, at a pace, until it is stopped, and beats after
/// each step. A step that throws ends the run.
class Activity {
public:
    Activity(std::string name, std::chrono::milliseconds pace, std::function<void()> step,
             Watchdog& watchdog);

    /// Stops after the step that is under way.
    ~Activity();

    Activity(const Activity&) = delete;
    Activity& operator=(const Activity&) = delete;

    long steps() const { return beat_.count; }

private:
    void run();

    const std::string name_;
    const std::chrono::milliseconds pace_;
    const std::function<void()> step_;
    Watchdog::Beat& beat_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

} // namespace kestrane::soak
