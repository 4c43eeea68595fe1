#include <kestrane/core/event/detail/ListenerRegistry.h>

#include <kestrane/core/detail/Guarded.h>
#include <kestrane/core/event/EventNames.h>

#include <algorithm>
#include <ostream>

namespace kestrane::core::event::detail {

namespace {

bool holds(const std::vector<EventListener*>& list, const EventListener* listener) {
    return std::find(list.begin(), list.end(), listener) != list.end();
}

} // namespace

void ListenerRegistry::add(EventListener* listener, const EventType& type) {
    if (!listener)
        return;
    {
        const std::lock_guard lock(mutex_);
        if (Listeners& list = lists_[type]; !holds(list, listener)) {
            list.push_back(listener);
            ++changes_;
            return;
        }
    }
    logger_.log("Already registered to listen to this event type: " + type.text());
}

// Both removals erase again after waiting, since the handler may have registered its listener anew.

void ListenerRegistry::remove(EventListener* listener) {
    std::unique_lock lock(mutex_);
    callEnded_.wait(lock, [&] {
        for (auto& [type, list] : lists_)
            erase(listener, list);
        return !isCalledByAnotherThread(listener);
    });
}

void ListenerRegistry::remove(EventListener* listener, const EventType& type) {
    std::unique_lock lock(mutex_);
    const auto found = lists_.find(type);
    if (found == lists_.end())
        return;
    Listeners& list = found->second;
    callEnded_.wait(lock, [&] {
        erase(listener, list);
        return !isCalledByAnotherThread(listener) || runningCall_.list != &list;
    });
}

bool ListenerRegistry::contains(EventListener* listener) const {
    const std::lock_guard lock(mutex_);
    return std::any_of(lists_.begin(), lists_.end(),
                       [&](const auto& entry) { return holds(entry.second, listener); });
}

void ListenerRegistry::print(std::ostream& stream) const {
    const std::lock_guard lock(mutex_);
    stream << '\n';
    for (const auto& [type, list] : lists_) {
        stream << type << '\n';
        for (std::size_t i = 0; i < list.size(); ++i)
            stream << " Listener " << i + 1 << ": " << list[i] << '\n';
    }
    stream.flush();
}

void ListenerRegistry::deliver(Event&& event) {
    std::unique_lock lock(mutex_);
    deliveringThread_ = std::this_thread::get_id();
    planCalls(event.type());
    if (plannedCalls_.size() > 1)
        event.shareContents();

    for (const Call& planned : plannedCalls_) {
        if (!planned.listener || closed_)
            continue;
        EventListener& listener = *planned.listener;
        runningCall_ = planned;
        lock.unlock();
        call(listener, &planned == &plannedCalls_.back() ? std::move(event) : Event(event));
        lock.lock();
        runningCall_ = {};
        callEnded_.notify_all();
    }
}

void ListenerRegistry::close() {
    const std::lock_guard lock(mutex_);
    closed_ = true;
}

void ListenerRegistry::planCalls(const EventType& type) {
    if (plannedAfter_ == changes_ && plannedType_ == type)
        return;
    plannedCalls_.clear();
    addCalls(type);
    addCalls(names::any);
    plannedType_ = type;
    plannedAfter_ = changes_;
}

void ListenerRegistry::addCalls(const EventType& type) {
    if (const auto found = lists_.find(type); found != lists_.end())
        for (EventListener* listener : found->second)
            plannedCalls_.push_back({listener, &found->second});
}

void ListenerRegistry::call(EventListener& listener, Event&& event) {
    if (const auto failure = core::detail::guarded([&] { listener.handleEvent(std::move(event)); }))
        logger_.log("[EXCEPTION] A handler of " + plannedType_.text() + " failed: " + *failure);
}

void ListenerRegistry::erase(EventListener* listener, Listeners& list) {
    const auto found = std::find(list.begin(), list.end(), listener);
    if (found == list.end())
        return;
    list.erase(found);
    ++changes_;
    for (Call& planned : plannedCalls_)
        if (planned.listener == listener && planned.list == &list)
            planned.listener = nullptr;
}

bool ListenerRegistry::isCalledByAnotherThread(const EventListener* listener) const {
    return listener && runningCall_.listener == listener &&
           deliveringThread_ != std::this_thread::get_id();
}

} // namespace kestrane::core::event::detail
