#include <kestrane/engine/resource/detail/DecodingThreads.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace kestrane::engine::resource::detail {

namespace {

// Trivially destructible, so it can be read until the very end.
std::atomic<bool> processEnding = false;

/// The number of running decodes. Their threads share it, since they may outlive any static object.
class Census {
public:
    void add(int change) {
        const std::lock_guard lock(mutex_);
        count_ += change;
        changed_.notify_all();
    }

    // Decodes give up within a row of pixels. The limit is for one that is stuck reading its file.
    void waitUntilNone() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(2), [this] { return count_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int count_ = 0;
};

/// Stops the decodes before the process takes down the libraries that they use.
struct ExitGuard {
    ~ExitGuard() {
        processEnding = true;
        census->waitUntilNone();
    }

    const std::shared_ptr<Census> census = std::make_shared<Census>();
};

} // namespace

void startDecodingThread(std::function<void()> decode) {
    if (processEnding)
        return;
    static const ExitGuard guard;
    guard.census->add(1);
    auto run = [decode = std::move(decode), census = guard.census]() mutable {
        decode();
        decode = nullptr;
        census->add(-1);
    };
    try {
        std::thread(run).detach();
    } catch (const std::system_error&) {
        run();
    }
}

bool isProcessEnding() {
    return processEnding;
}

} // namespace kestrane::engine::resource::detail
