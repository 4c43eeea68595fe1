#include <kestrane/core/process/WaitProcess.h>

#include <kestrane/core/process/ProcessManager.h>

namespace kestrane::core::process {

WaitProcess::WaitProcess(boost::posix_time::time_duration duration) : remaining_(duration) {}

WaitProcess::~WaitProcess() = default;

void WaitProcess::run(boost::posix_time::time_duration elapsed) {
    remaining_ -= elapsed;
    if (remaining_ < boost::posix_time::milliseconds(1))
        finished_ = true;
}

void WaitProcess::init(ProcessManager* manager) {
    manager_ = manager;
}

void WaitProcess::destroy() {
    if (!manager_)
        return;
    // A copy, since a follower's init() may call attach().
    std::unique_lock lock(followersLock_);
    const auto followers = followers_;
    lock.unlock();
    for (const auto& follower : followers)
        manager_->attachProcess(follower);
}

bool WaitProcess::done() {
    return finished_;
}

void WaitProcess::attach(boost::shared_ptr<IProcess> follower) {
    const std::lock_guard lock(followersLock_);
    if (follower)
        followers_.push_back(std::move(follower));
}

} // namespace kestrane::core::process
