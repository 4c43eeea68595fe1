#pragma once

#include <kestrane/core/Export.h>

#include <boost/date_time/posix_time/posix_time_types.hpp>

namespace kestrane::core::process {

class ProcessManager;

/// A task that a ProcessManager runs a step at a time. All but init() runs on the manager's thread.
class KESTRANE_CORE_API IProcess {
public:
    /// One step. `elapsed` is what has passed on the manager's clock since its last round.
    virtual void run(boost::posix_time::time_duration elapsed) = 0;

    /// Called first, on the thread that attaches the process.
    virtual void init(ProcessManager* manager) = 0;

    /// Called last, once the process is done. Not called if the manager ends before that.
    virtual void destroy() = 0;

    virtual bool done() = 0;

protected:
    ~IProcess() = default;
};

} // namespace kestrane::core::process
