#pragma once

#include <kestrane/core/logger/Logger.h>
#include <kestrane/core/process/IProcess.h>
#include <kestrane/core/system/IClock.h>

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <chrono>
#include <future>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrane::core::process {

/// Runs processes in turn on a thread of its own, about a hundred rounds a second.
///
/// Owned by the host. Any thread may call its operations, and so may a process, but a process
/// must not destroy it. A process that throws is logged and counts as done.
class KESTRANE_CORE_API ProcessManager {
public:
    /// Starts with a running MillisecClock.
    ProcessManager();

protected:
    /// The body of the thread, which is running before the constructor returns.
    virtual void threadMain();

public:
    /// Waits for the present round. Unfinished processes are released without their destroy().
    virtual ~ProcessManager();

    /// Ignores an empty pointer. While the clock is stopped, no time passes for the processes.
    virtual void setClock(boost::shared_ptr<system::IClock> clock);
    virtual boost::shared_ptr<system::IClock> getClock();

    /// Calls the process's init(), and runs it from the next round on. Ignores an empty pointer.
    virtual void attachProcess(boost::shared_ptr<IProcess> process);

    /// The real time that the work of the last round took.
    virtual boost::posix_time::time_duration getIterationDuration();

    /// How many processes are attached and have not finished.
    virtual unsigned getProcessCount();

private:
    using Processes = std::vector<boost::shared_ptr<IProcess>>;

    void runRound();
    boost::posix_time::time_duration takeElapsedTime();
    Processes attachedProcesses();
    bool stepFinishes(IProcess& process, boost::posix_time::time_duration elapsed);
    void detach(const boost::shared_ptr<IProcess>& process);

    logger::Logger logger_;

    std::mutex clockMutex_;
    boost::shared_ptr<system::IClock> clock_;
    boost::posix_time::ptime lastTime_;

    std::mutex processMutex_;
    std::list<boost::shared_ptr<IProcess>> processes_;

    std::atomic<std::chrono::microseconds> iterationDuration_{};
    std::atomic<bool> stopRequested_ = false;
    std::promise<void> started_;
    std::thread thread_;
};

} // namespace kestrane::core::process
