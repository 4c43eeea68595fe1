#include <kestrane/core/system/MillisecClock.h>

#include <utility>

namespace kestrane::core::system {

namespace pt = boost::posix_time;
using std::chrono::steady_clock;

MillisecClock::MillisecClock(bool startNow) {
    if (startNow)
        setToLocalTime();
}

MillisecClock::~MillisecClock() = default;

pt::ptime MillisecClock::getTime() {
    const std::lock_guard lock(clockLock_);
    if (!paused_ && !current_.is_special())
        advance();
    return current_;
}

void MillisecClock::start() {
    const std::lock_guard lock(clockLock_);
    if (std::exchange(stopped_, false))
        setToLocalTime();
}

void MillisecClock::stop() {
    const std::lock_guard lock(clockLock_);
    stopped_ = true;
    current_ = pt::not_a_date_time;
}

void MillisecClock::pause() {
    const std::lock_guard lock(clockLock_);
    paused_ = true;
}

void MillisecClock::unpause() {
    const std::lock_guard lock(clockLock_);
    paused_ = false;
    lastUpdate_ = steady_clock::now();
}

void MillisecClock::setSpeed(float speed) {
    const std::lock_guard lock(clockLock_);
    if (speed > 0)
        speed_ = speed;
}

void MillisecClock::setToLocalTime() {
    current_ = pt::microsec_clock::local_time();
    lastUpdate_ = steady_clock::now();
    remainder_ = {};
}

void MillisecClock::advance() {
    // Intervals come from the steady clock: local time jumps by an hour twice a year.
    const auto now = steady_clock::now();
    remainder_ += (now - std::exchange(lastUpdate_, now)) * double{speed_};
    const auto whole = std::chrono::duration_cast<std::chrono::milliseconds>(remainder_);
    remainder_ -= whole;
    current_ += pt::milliseconds(whole.count());
}

} // namespace kestrane::core::system
