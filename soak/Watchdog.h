#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace kestrane::soak {

/// Ends the run when one of the activities that it watches stops making progress.
///
/// Owned by the soak, and outlived by everything that beats. Any thread may beat.
class Watchdog {
public:
    /// A counter that one activity raises each time it gets on.
    class Beat {
    public:
        explicit Beat(std::string name) : name(std::move(name)) {}
        void operator()() { count.fetch_add(1, std::memory_order_relaxed); }

        const std::string name;
        std::atomic<long> count{0};
    };

    explicit Watchdog(std::chrono::seconds patience);

    /// Stops watching.
    ~Watchdog();

    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    /// Watches a new activity from now on. The beat lives as long as the watchdog.
    Beat& watch(std::string name);

private:
    void run();

    /// Says which activity stalled, and ends the process.
    [[noreturn]] void bite(const Beat& stalled);

    const std::chrono::seconds patience_;
    std::mutex mutex_;
    std::condition_variable stopping_;
    bool stopped_ = false;
    std::deque<Beat> beats_;
    std::thread thread_;
};

} // namespace kestrane::soak
