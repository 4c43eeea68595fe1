#include "Watchdog.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace kestrane::soak {

namespace {

using Clock = std::chrono::steady_clock;

struct LastSeen {
    long count = -1;
    Clock::time_point since = Clock::now();
};

} // namespace

Watchdog::Watchdog(std::chrono::seconds patience)
    : patience_(patience), thread_([this] { run(); }) {}

Watchdog::~Watchdog() {
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    stopping_.notify_all();
    thread_.join();
}

Watchdog::Beat& Watchdog::watch(std::string name) {
    const std::lock_guard lock(mutex_);
    return beats_.emplace_back(std::move(name));
}

void Watchdog::run() {
    std::vector<LastSeen> seen;
    std::unique_lock lock(mutex_);
    while (!stopping_.wait_for(lock, std::chrono::seconds(1), [this] { return stopped_; })) {
        seen.resize(beats_.size());
        const Clock::time_point now = Clock::now();
        for (std::size_t i = 0; i < beats_.size(); ++i) {
            const long count = beats_[i].count.load(std::memory_order_relaxed);
            if (count != seen[i].count)
                seen[i] = {count, now};
            else if (now - seen[i].since > patience_)
                bite(beats_[i]);
        }
    }
}

void Watchdog::bite(const Beat& stalled) {
    std::fprintf(stderr, "FAILED: %s made no progress for %lld s\n", stalled.name.c_str(),
                 static_cast<long long>(patience_.count()));
    std::fflush(stderr);
    // A sanitizer's report of the abort shows where the watchdog was; a debugger shows the rest.
    std::abort();
}

} // namespace kestrane::soak
