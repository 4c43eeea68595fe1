#pragma once

#include <kestrane/core/Export.h>

#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace kestrane::core::system {

/// A clock that can be paused, and can run faster or slower than real time.
class KESTRANE_CORE_API IClock {
public:
    /// Not-a-date-time while the clock is stopped.
    virtual boost::posix_time::ptime getTime() = 0;

    virtual void start() = 0;
    virtual void stop() = 0;
    virtual void pause() = 0;
    virtual void unpause() = 0;
    virtual void setSpeed(float speed) = 0;

protected:
    ~IClock() = default;
};

} // namespace kestrane::core::system
