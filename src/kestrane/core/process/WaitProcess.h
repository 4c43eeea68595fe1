#pragma once

#include <kestrane/core/process/IProcess.h>

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <mutex>
#include <vector>

namespace kestrane::core::process {

/// Waits for a time on its manager's clock, then hands over to its followers.
class KESTRANE_CORE_API WaitProcess : public IProcess {
public:
    explicit WaitProcess(boost::posix_time::time_duration duration);

    /// The wait is over once less than a millisecond remains.
    void run(boost::posix_time::time_duration elapsed) override;
    void init(ProcessManager* manager) override;

    /// Attaches the followers to the manager, in the order in which they were given.
    void destroy() override;
    bool done() override;

    virtual ~WaitProcess();

    /// Adds a follower. Ignores an empty pointer. Any thread.
    virtual void attach(boost::shared_ptr<IProcess> follower);

private:
    boost::posix_time::time_duration remaining_;
    std::atomic<bool> finished_ = false;
    ProcessManager* manager_ = nullptr;

    std::mutex followersLock_;
    std::vector<boost::shared_ptr<IProcess>> followers_;
};

} // namespace kestrane::core::process
