#pragma once

#include <kestrane/core/event/EventListener.h>
#include <kestrane/core/logger/Logger.h>

#include <condition_variable>
#include <iosfwd>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace kestrane::core::event::detail {

/// Knows who listens to which type, and calls them.
///
/// One thread delivers; any thread, that one included, may change the lists meanwhile. The lock is
/// not held during a call, so nothing here waits for a handler except the removal of its listener.
class ListenerRegistry {
public:
    explicit ListenerRegistry(logger::Logger& logger) : logger_(logger) {}

    void add(EventListener* listener, const EventType& type);
    void remove(EventListener* listener);
    void remove(EventListener* listener, const EventType& type);
    bool contains(EventListener* listener) const;
    void print(std::ostream& stream) const;

    /// Calls the listeners of the event's type, then those of "*". One added meanwhile is left out.
    void deliver(Event&& event);

    /// Ends the delivery under way after the present call, and delivers nothing from then on.
    void close();

private:
    using Listeners = std::vector<EventListener*>;

    /// A call that a listener is due because it is in a list.
    struct Call {
        EventListener* listener = nullptr;
        const Listeners* list = nullptr;
    };

    void planCalls(const EventType& type);
    void addCalls(const EventType& type);
    void call(EventListener& listener, Event&& event);
    void erase(EventListener* listener, Listeners& list);
    bool isCalledByAnotherThread(const EventListener* listener) const;

    logger::Logger& logger_;

    mutable std::mutex mutex_;
    std::condition_variable callEnded_;
    std::map<EventType, Listeners> lists_;
    /// Counts the changes to the lists, so that the calls planned for one event serve the next of
    /// its type while nothing has changed.
    unsigned long changes_ = 0;

    std::vector<Call> plannedCalls_;
    EventType plannedType_{std::string()}; ///< What the calls were planned for.
    unsigned long plannedAfter_ = ~0ul;    ///< The count of changes they were planned after.
    Call runningCall_;
    std::thread::id deliveringThread_;
    bool closed_ = false;
};

} // namespace kestrane::core::event::detail
