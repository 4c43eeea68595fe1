#pragma once

#include <kestrane/core/event/EventListener.h>
#include <kestrane/core/event/IEventRule.h>

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace kestrane::core::event {

class EventNetworkClient;
class EventNetworkServer;

namespace detail {
class Dispatcher;
class InflowGate;
} // namespace detail

/// The event bus of one participant: queues events and delivers them in order on its own thread.
///
/// Made by the host and shared by the components. It does not own its listeners. Any thread may
/// call any operation, and so may a handler, which may even release the manager.
class KESTRANE_CORE_API EventManager : public EventListener,
                                       public boost::enable_shared_from_this<EventManager> {
public:
    using Rules = std::map<EventType, boost::shared_ptr<IEventRule>>;

    /// The TCP port on which managers meet.
    static constexpr unsigned short networkPort = 50001;

    /// A networked manager accepts any peer on every address of the machine. Throws
    /// boost::system::system_error when the port is taken.
    explicit EventManager(bool networked = true);

    EventManager(const EventManager&) = delete;
    EventManager& operator=(const EventManager&) = delete;

    /// Connects to the host that an "addNetworkClient" event names, unless a peer sent the event.
    void handleEvent(Event event) override;

protected:
    /// The body of the dispatch thread, which is running before the constructor returns.
    virtual void threadMain();

public:
    /// Waits for a running handler. Events that are still queued are dropped.
    virtual ~EventManager();

    /// Appends `listener` to those of `type`; "*" stands for every type. Ignores a null listener.
    virtual void registerEventListener(EventListener* listener, EventType type);

    /// Once this returns, `listener` is not called again. It waits for a call to this listener
    /// that is under way on another thread, and for no other listener.
    virtual void removeEventListener(EventListener* listener);

    /// The same, for one type only.
    virtual void removeEventListener(EventListener* listener, EventType type);

    virtual bool isRegistered(EventListener* listener);

    /// Queues `event` and returns. An event equal to the last one still waiting is dropped.
    virtual void triggerEvent(const Event& event);
    void triggerEvent(std::string type, std::string data);

    /// Queues an event that the caller gives up, without the copy that triggerEvent() makes. A
    /// manager that overrides triggerEvent() is given the event there instead.
    void raise(Event&& event);

    /// Lists the types and their listeners on standard output.
    virtual void print();

    /// A random UUID, which events raised here carry when they are delivered.
    std::string getUniqueID() const;

    /// Connects to another manager's server. Throws boost::system::system_error when `host` cannot
    /// be resolved. Whoever keeps the result must release it before the manager is destroyed.
    boost::shared_ptr<EventNetworkClient> addNetworkClient(std::string host, unsigned int port);

    /// Asks for events of `type` through every client of `host`.
    void listenToNetworkClient(std::string host, EventType type);

    /// Stops and removes one client of `host`.
    void removeNetworkClient(std::string host);

    /// Removes `client` without stopping it.
    void removeNetworkClient(boost::shared_ptr<EventNetworkClient> client);

    /// Starts the server unless it is running. Returns true, or throws as the constructor does.
    bool startNetworkServer();
    void stopNetworkServer();
    bool isNetworked();

    /// Stores `rule` in place of any other for `type`. Ignores an empty pointer.
    void addRule(EventType type, boost::shared_ptr<IEventRule> rule);
    Rules getRules();

    /// Entry points for a scripting layer. No string may be null.
    void triggerEventFromLua(const char* type, const char* data);
    void addNetworkEventManagerFromLua(const char* host);
    void registerProxyEventListenerFromLua(const char* host, const char* type);

private:
    friend class detail::InflowGate;

    void stopDispatching();

    const std::string uniqueID_;

    /// Shared with the dispatch thread, which outlives a manager that a handler releases.
    const std::shared_ptr<detail::Dispatcher> dispatcher_;
    std::thread thread_;

    std::mutex serverMutex_;
    boost::shared_ptr<EventNetworkServer> server_;

    std::mutex clientsMutex_;
    std::set<boost::shared_ptr<EventNetworkClient>> clients_;

    std::mutex rulesMutex_;
    Rules rules_;
};

} // namespace kestrane::core::event
