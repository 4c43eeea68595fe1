#pragma once

#include <kestrane/core/system/IClock.h>

#include <chrono>
#include <mutex>

namespace kestrane::core::system {

/// A clock that starts at the local time and advances in whole milliseconds. Any thread may use it.
class KESTRANE_CORE_API MillisecClock : public IClock {
public:
    /// With `startNow` the clock runs at once, and yet the first start() sets it afresh.
    explicit MillisecClock(bool startNow = true);

    boost::posix_time::ptime getTime() override;

    /// Sets the clock to the local time, unless it has been started and not stopped since.
    void start() override;
    void stop() override;

    /// Holds the clock at its last reading.
    void pause() override;
    void unpause() override;

    /// Applies from the last reading on. Ignores a speed that is not above zero.
    void setSpeed(float speed) override;

    virtual ~MillisecClock();

private:
    void setToLocalTime();
    void advance();

    std::mutex clockLock_;
    std::chrono::steady_clock::time_point lastUpdate_;
    boost::posix_time::ptime current_;

    /// The part of a millisecond that has passed but is not yet in `current_`.
    std::chrono::duration<double, std::milli> remainder_{};

    float speed_ = 1;
    bool paused_ = false;
    bool stopped_ = true;
};

} // namespace kestrane::core::system
