#pragma once

#include <kestrane/core/event/EventListener.h>
#include <kestrane/core/event/EventManager.h>

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace kestrane::core::event {

/// The base of components that raise events and keep one handler for each type they listen to.
///
/// Shares ownership of its manager. Handlers run on the manager's dispatch thread, one at a time
/// and with no lock of the event system held. Any thread may call any operation.
///
/// A derived class calls `setEventManager({})` first in its destructor, holding no lock that its
/// own handlers take. Once that returns, none of them runs or will run.
class KESTRANE_CORE_API EventBase : public EventListener {
public:
    using Handler = boost::function<void(Event)>;

    /// `manager` may be empty.
    explicit EventBase(boost::shared_ptr<EventManager> manager);

    /// Copies the handlers and shares the manager. The copy listens only after setEventManager().
    EventBase(const EventBase& other);
    EventBase& operator=(const EventBase& other);

    /// Calls the handler of the event's type, then that of "*". Does nothing without a manager.
    void handleEvent(Event event) override;

    virtual ~EventBase();

    virtual boost::shared_ptr<EventManager> getEventManager();

    /// Leaves the present manager, then listens on `manager`, if any, to every handled type.
    virtual void setEventManager(boost::shared_ptr<EventManager> manager);

    virtual void registerToListen(EventType type);

    /// Listens to `type`. The first handler given for a type stays; later ones are dropped.
    virtual void registerHandler(EventType type, Handler handler);

    /// Raises an event on the manager. Without a manager the event is lost.
    virtual void triggerEvent(std::string type, std::string data);
    virtual void triggerEvent(Event event);

private:
    struct State;

    /// Shared with a running handleEvent(), since a handler may destroy its own object.
    const std::shared_ptr<State> state_;
};

} // namespace kestrane::core::event
