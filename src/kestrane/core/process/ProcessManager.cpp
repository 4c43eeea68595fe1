#include <kestrane/core/process/ProcessManager.h>

#include <kestrane/core/detail/Guarded.h>
#include <kestrane/core/logger/LoggerSetUp.h>
#include <kestrane/core/system/MillisecClock.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <utility>

namespace kestrane::core::process {

namespace pt = boost::posix_time;
using core::detail::guarded;

namespace {

constexpr std::chrono::milliseconds roundPeriod(10);

} // namespace

ProcessManager::ProcessManager()
    : clock_(boost::make_shared<system::MillisecClock>(true)), lastTime_(clock_->getTime()) {
    logger::setUpLogger(logger_, logger::logs::processManager);

    // The thread's virtual call must not race with the constructor of a derived class.
    const std::future<void> started = started_.get_future();
    thread_ = std::thread([this] { threadMain(); });
    started.wait();
}

ProcessManager::~ProcessManager() {
    stopRequested_ = true;
    thread_.join();
}

void ProcessManager::threadMain() {
    using namespace std::chrono;
    logger_.log("[INFO] ProcessManager Main thread init.");
    started_.set_value();

    while (!stopRequested_) {
        const auto start = steady_clock::now();
        if (const auto failure = guarded([this] { runRound(); }))
            logger_.log("[EXCEPTION] A round of the processes failed: " + *failure);
        iterationDuration_ = duration_cast<microseconds>(steady_clock::now() - start);
        std::this_thread::sleep_until(start + roundPeriod);
    }
    logger_.log("[INFO] ProcessManager Main thread exit.");
}

void ProcessManager::setClock(boost::shared_ptr<system::IClock> clock) {
    if (!clock)
        return;
    const std::lock_guard lock(clockMutex_);
    lastTime_ = clock->getTime();
    clock_.swap(clock);
}

boost::shared_ptr<system::IClock> ProcessManager::getClock() {
    const std::lock_guard lock(clockMutex_);
    return clock_;
}

void ProcessManager::attachProcess(boost::shared_ptr<IProcess> process) {
    if (!process)
        return;
    process->init(this);
    const std::lock_guard lock(processMutex_);
    processes_.push_back(std::move(process));
}

pt::time_duration ProcessManager::getIterationDuration() {
    return pt::microseconds(iterationDuration_.load().count());
}

unsigned ProcessManager::getProcessCount() {
    const std::lock_guard lock(processMutex_);
    return static_cast<unsigned>(processes_.size());
}

void ProcessManager::runRound() {
    const Processes processes = attachedProcesses();
    const pt::time_duration elapsed = takeElapsedTime();

    Processes finished;
    for (const auto& process : processes) {
        if (stepFinishes(*process, elapsed)) {
            detach(process);
            finished.push_back(process);
        }
    }
    for (const auto& process : finished)
        if (const auto failure = guarded([&] { process->destroy(); }))
            logger_.log("[EXCEPTION] A process failed to end: " + *failure);
}

pt::time_duration ProcessManager::takeElapsedTime() {
    const std::lock_guard lock(clockMutex_);
    const pt::ptime now = clock_->getTime();
    const pt::time_duration elapsed = now - std::exchange(lastTime_, now);
    return elapsed.is_special() ? pt::time_duration() : elapsed;
}

ProcessManager::Processes ProcessManager::attachedProcesses() {
    const std::lock_guard lock(processMutex_);
    return {processes_.begin(), processes_.end()};
}

bool ProcessManager::stepFinishes(IProcess& process, pt::time_duration elapsed) {
    bool done = true;
    const auto failure = guarded([&] {
        if (!process.done())
            process.run(elapsed);
        done = process.done();
    });
    if (failure)
        logger_.log("[EXCEPTION] A process failed: " + *failure);
    return done;
}

void ProcessManager::detach(const boost::shared_ptr<IProcess>& process) {
    const std::lock_guard lock(processMutex_);
    processes_.erase(std::find(processes_.begin(), processes_.end(), process));
}

} // namespace kestrane::core::process
