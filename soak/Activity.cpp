#include "Activity.h"

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace kestrane::soak {

Activity::Activity(std::string name, std::chrono::milliseconds pace, std::function<void()> step,
                   Watchdog& watchdog)
    : name_(std::move(name)), pace_(pace), step_(std::move(step)), beat_(watchdog.watch(name_)),
      thread_([this] { run(); }) {}

Activity::~Activity() {
    stopping_ = true;
    thread_.join();
}

void Activity::run() {
    try {
        while (!stopping_) {
            step_();
            beat_();
            std::this_thread::sleep_for(pace_);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "FAILED: %s threw: %s\n", name_.c_str(), error.what());
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
}

} // namespace kestrane::soak
