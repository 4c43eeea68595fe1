#include <kestrane/core/event/detail/Dispatcher.h>

#include <kestrane/core/event/detail/WireProtocol.h>
#include <kestrane/core/logger/LoggerSetUp.h>

#include <chrono>

namespace kestrane::core::event::detail {

namespace {

constexpr std::chrono::milliseconds longestIdleWait(10);

// Long enough for a thread that raises events in a loop, such as a host moving many nodes, to
// raise the next, which then comes without a system call to wake this thread; far shorter than a
// time slice, so that on a busy machine the thread gives nothing up by it.
constexpr std::chrono::microseconds lookOutTime(4);

/// Tells the processor that this thread only waits, which leaves more to a sibling thread.
void pauseBriefly() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

std::size_t footprintOf(const Event& event) {
    return sizeof(Event) + event.type().text().size() + event.data().text().size();
}

} // namespace

Dispatcher::Dispatcher(std::string uniqueID)
    : uniqueID_(std::make_shared<const std::string>(std::move(uniqueID))) {
    logger::setUpLogger(logger_, logger::logs::eventManager);
}

void Dispatcher::enqueue(Event event) {
    std::unique_lock lock(mutex_);
    const bool wasEmpty = queue_.empty();
    if (!wasEmpty && queue_.back() == event) {
        // A peer must not be able to mask a local event by sending its twin just before.
        if (!event.isRemote())
            queue_.back().setRemote(false);
        return;
    }
    queuedBytes_ += footprintOf(event);
    queue_.push_back(std::move(event));
    waiting_.store(true, std::memory_order_release);
    lock.unlock();
    if (wasEmpty)
        wakeUp_.notify_one();
}

bool Dispatcher::isCrowded() {
    const std::lock_guard lock(mutex_);
    return queuedBytes_ >= mostUndelivered;
}

void Dispatcher::run() {
    logger_.log("[INFO] Main thread init.");
    {
        const std::lock_guard lock(mutex_);
        started_ = true;
    }
    running_.notify_one();

    for (std::vector<Event> batch; takeBatch(batch); batch.clear()) {
        for (Event& event : batch) {
            if (event.uniqueID().empty())
                event.shareUniqueID(uniqueID_);
            listeners_.deliver(std::move(event));
        }
    }
    logger_.log("[INFO] Main thread exit.");
}

void Dispatcher::waitUntilRunning() {
    std::unique_lock lock(mutex_);
    running_.wait(lock, [this] { return started_; });
}

void Dispatcher::stop() {
    listeners_.close();
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    wakeUp_.notify_one();
}

void Dispatcher::lookOut() const {
    const auto until = std::chrono::steady_clock::now() + lookOutTime;
    while (!waiting_.load(std::memory_order_acquire)) {
        for (int i = 0; i < 16; ++i)
            pauseBriefly();
        if (std::chrono::steady_clock::now() >= until)
            return;
    }
}

bool Dispatcher::takeBatch(std::vector<Event>& batch) {
    lookOut();
    std::unique_lock lock(mutex_);
    while (queue_.empty() && !stopped_)
        wakeUp_.wait_for(lock, longestIdleWait);
    batch.swap(queue_);
    queuedBytes_ = 0;
    waiting_.store(false, std::memory_order_relaxed);
    return !stopped_;
}

} // namespace kestrane::core::event::detail
