#include <kestrane/core/event/EventBase.h>

#include <kestrane/core/event/EventNames.h>

#include <map>
#include <mutex>

namespace kestrane::core::event {

/// What several threads reach. The mutex is a leaf: no handler or manager is called under it.
struct EventBase::State {
    using Handlers = std::map<EventType, std::shared_ptr<Handler>>;

    boost::shared_ptr<EventManager> currentManager() const {
        const std::lock_guard lock(mutex);
        return manager;
    }

    /// Returns the previous manager, so that its release happens outside the lock.
    boost::shared_ptr<EventManager> exchangeManager(boost::shared_ptr<EventManager> other) {
        const std::lock_guard lock(mutex);
        manager.swap(other);
        return other;
    }

    Handlers currentHandlers() const {
        const std::lock_guard lock(mutex);
        return handlers;
    }

    /// The handler to call for `type`. There is none while there is no manager.
    std::shared_ptr<Handler> handlerFor(const EventType& type) const {
        const std::lock_guard lock(mutex);
        return manager ? found(type) : nullptr;
    }

    /// The handler for `type`, and whether there is one for any type, in one look.
    std::pair<std::shared_ptr<Handler>, bool> handlersFor(const EventType& type) const {
        const std::lock_guard lock(mutex);
        if (!manager)
            return {};
        // Events mostly come in runs of one type, such as the moves of a scene's update.
        if (!lastLookUp.valid || lastLookUp.type != type.text()) {
            lastLookUp.type = type.text();
            lastLookUp.handler = found(type);
            lastLookUp.forAnyType = handlers.count(names::any) > 0;
            lastLookUp.valid = true;
        }
        return {lastLookUp.handler, lastLookUp.forAnyType};
    }

    /// Called under the lock whenever the handlers change.
    void forgetLastLookUp() {
        lastLookUp.valid = false;
        lastLookUp.handler.reset();
    }

    std::shared_ptr<Handler> found(const EventType& type) const {
        const auto entry = handlers.find(type);
        return entry != handlers.end() ? entry->second : nullptr;
    }

    struct LookUp {
        std::string type;
        std::shared_ptr<Handler> handler;
        bool forAnyType = false;
        bool valid = false;
    };

    mutable std::mutex mutex;
    Handlers handlers;
    mutable LookUp lastLookUp;
    boost::shared_ptr<EventManager> manager;
};

EventBase::EventBase(boost::shared_ptr<EventManager> manager) : state_(std::make_shared<State>()) {
    state_->manager = std::move(manager);
}

EventBase::EventBase(const EventBase& other) : EventBase(nullptr) {
    *this = other;
}

EventBase& EventBase::operator=(const EventBase& other) {
    if (this == &other)
        return *this;

    State::Handlers handlers = other.state_->currentHandlers();
    for (auto& [type, handler] : handlers)
        handler = std::make_shared<Handler>(*handler);

    // A manager that is left behind must not keep a pointer to this object.
    EventBase::setEventManager(nullptr);
    state_->exchangeManager(other.state_->currentManager());

    const std::lock_guard lock(state_->mutex);
    state_->handlers.swap(handlers);
    state_->forgetLastLookUp();
    return *this;
}

EventBase::~EventBase() {
    EventBase::setEventManager(nullptr);
}

void EventBase::handleEvent(Event event) {
    const std::shared_ptr<State> state = state_;
    const auto [handler, forAnyType] = state->handlersFor(event.type());

    if (!forAnyType) {
        if (handler)
            (*handler)(std::move(event));
        return;
    }

    if (handler)
        (*handler)(event);
    // Looked up afresh, because the first handler may have detached or destroyed this object.
    if (const auto anyHandler = state->handlerFor(names::any))
        (*anyHandler)(std::move(event));
}

boost::shared_ptr<EventManager> EventBase::getEventManager() {
    return state_->currentManager();
}

void EventBase::setEventManager(boost::shared_ptr<EventManager> manager) {
    if (const auto previous = state_->currentManager())
        previous->removeEventListener(this);
    state_->exchangeManager(std::move(manager));
    for (const auto& [type, handler] : state_->currentHandlers())
        registerToListen(type);
}

void EventBase::registerToListen(EventType type) {
    if (const auto manager = state_->currentManager())
        manager->registerEventListener(this, std::move(type));
}

void EventBase::registerHandler(EventType type, Handler handler) {
    const auto stored = std::make_shared<Handler>(std::move(handler));
    {
        const std::lock_guard lock(state_->mutex);
        if (state_->handlers.try_emplace(type, stored).second)
            state_->forgetLastLookUp();
    }
    registerToListen(std::move(type));
}

void EventBase::triggerEvent(std::string type, std::string data) {
    if (const auto manager = state_->currentManager())
        manager->triggerEvent(std::move(type), std::move(data));
}

void EventBase::triggerEvent(Event event) {
    if (const auto manager = state_->currentManager())
        manager->raise(std::move(event));
}

} // namespace kestrane::core::event
