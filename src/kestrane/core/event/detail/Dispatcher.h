#pragma once

#include <kestrane/core/event/detail/ListenerRegistry.h>
#include <kestrane/core/logger/Logger.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace kestrane::core::event::detail {

/// The queue of an event manager, with all else that its dispatch thread needs.
class Dispatcher {
public:
    explicit Dispatcher(std::string uniqueID);

    logger::Logger& logger() { return logger_; }
    ListenerRegistry& listeners() { return listeners_; }

    /// Drops an event that repeats the last one waiting. Never waits for a handler.
    void enqueue(Event event);

    /// Whether the events waiting hold so much that a peer's further lines should wait.
    bool isCrowded();

    /// Delivers on the calling thread until stop() is called.
    void run();

    void waitUntilRunning();

    /// No handler is called after the one that is running now, if any. Does not wait.
    void stop();

private:
    /// Waits for events and moves them all into the empty `batch`. False once stopped.
    bool takeBatch(std::vector<Event>& batch);

    /// Looks out for a moment for an event that is about to come.
    void lookOut() const;

    const std::shared_ptr<const std::string> uniqueID_;
    logger::Logger logger_;
    ListenerRegistry listeners_{logger_};

    std::mutex mutex_;
    std::condition_variable wakeUp_;
    std::condition_variable running_;
    std::vector<Event> queue_;
    std::atomic<bool> waiting_{false}; ///< Whether `queue_` holds anything.
    std::size_t queuedBytes_ = 0;      ///< About what the events in `queue_` take.
    bool started_ = false;
    bool stopped_ = false;
};

} // namespace kestrane::core::event::detail
