#include <kestrane/core/event/EventManager.h>

#include <kestrane/core/event/EventNames.h>
#include <kestrane/core/event/EventNetworkClient.h>
#include <kestrane/core/event/EventNetworkServer.h>
#include <kestrane/core/event/detail/Dispatcher.h>

#include <boost/make_shared.hpp>
#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

#include <algorithm>
#include <iostream>
#include <typeinfo>

namespace kestrane::core::event {

EventManager::EventManager(bool networked)
    : uniqueID_(to_string(boost::uuids::random_generator()())),
      dispatcher_(std::make_shared<detail::Dispatcher>(uniqueID_)) {
    dispatcher_->listeners().add(this, names::addNetworkClient);
    if (networked)
        startNetworkServer();

    // The thread starts last, so that a failure above leaves nothing running.
    thread_ = std::thread([this] { threadMain(); });
    dispatcher_->waitUntilRunning();
    dispatcher_->logger().log("[INFO] EventManager Inited with unique ID: " + uniqueID_);
}

EventManager::~EventManager() {
    dispatcher_->logger().log("[INFO] ~tructor() init.");
    // Handlers may start servers and clients, so they have to end first.
    stopDispatching();
    stopNetworkServer();
    clients_.clear();
    dispatcher_->logger().log("[INFO] ~tructor() done.");
}

void EventManager::threadMain() {
    // A handler may destroy the manager; from here on only this reference is used.
    const std::shared_ptr<detail::Dispatcher> dispatcher = dispatcher_;
    dispatcher->run();
}

void EventManager::stopDispatching() {
    dispatcher_->stop();
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();
    else
        thread_.join();
}

void EventManager::handleEvent(Event event) {
    if (event.type().text() != names::addNetworkClient)
        return;
    if (event.isRemote())
        dispatcher_->logger().log("[WARN] Ignored a peer's request to open a connection.");
    else
        addNetworkClient(event.data().getArg(1), networkPort);
}

void EventManager::registerEventListener(EventListener* listener, EventType type) {
    dispatcher_->listeners().add(listener, type);
}

void EventManager::removeEventListener(EventListener* listener) {
    dispatcher_->listeners().remove(listener);
}

void EventManager::removeEventListener(EventListener* listener, EventType type) {
    dispatcher_->listeners().remove(listener, type);
}

bool EventManager::isRegistered(EventListener* listener) {
    return dispatcher_->listeners().contains(listener);
}

void EventManager::triggerEvent(const Event& event) {
    dispatcher_->enqueue(event);
}

void EventManager::triggerEvent(std::string type, std::string data) {
    raise(Event(std::move(type), std::move(data)));
}

void EventManager::raise(Event&& event) {
    // A host's manager may override triggerEvent(), which must then see every event. Only this
    // class's own can be skipped, since all it would do is copy the event into the queue.
    if (typeid(*this) == typeid(EventManager))
        dispatcher_->enqueue(std::move(event));
    else
        triggerEvent(event);
}

void EventManager::print() {
    dispatcher_->listeners().print(std::cout);
}

std::string EventManager::getUniqueID() const {
    return uniqueID_;
}

boost::shared_ptr<EventNetworkClient> EventManager::addNetworkClient(std::string host,
                                                                     unsigned int port) {
    auto client = boost::make_shared<EventNetworkClient>(this, std::move(host),
                                                         static_cast<unsigned short>(port));
    const std::lock_guard lock(clientsMutex_);
    clients_.insert(client);
    return client;
}

void EventManager::listenToNetworkClient(std::string host, EventType type) {
    const std::lock_guard lock(clientsMutex_);
    for (const auto& client : clients_)
        if (client->getHostname() == host)
            client->listenTo(type);
}

void EventManager::removeNetworkClient(std::string host) {
    std::unique_lock lock(clientsMutex_);
    const auto found = std::find_if(clients_.begin(), clients_.end(), [&](const auto& client) {
        return client->getHostname() == host;
    });
    if (found == clients_.end())
        return;
    const auto removed = clients_.extract(found);
    lock.unlock();
    removed.value()->stop();
}

void EventManager::removeNetworkClient(boost::shared_ptr<EventNetworkClient> client) {
    const std::lock_guard lock(clientsMutex_);
    clients_.erase(client);
}

bool EventManager::startNetworkServer() {
    const std::lock_guard lock(serverMutex_);
    if (!server_)
        server_ = boost::make_shared<EventNetworkServer>(this, networkPort);
    return true;
}

void EventManager::stopNetworkServer() {
    const std::lock_guard lock(serverMutex_);
    server_.reset();
}

bool EventManager::isNetworked() {
    const std::lock_guard lock(serverMutex_);
    return server_ != nullptr;
}

void EventManager::addRule(EventType type, boost::shared_ptr<IEventRule> rule) {
    if (!rule)
        return;
    {
        const std::lock_guard lock(rulesMutex_);
        rules_[type].swap(rule);
    }
    if (rule)
        dispatcher_->logger().log("[WARN] replacing rule for events of type: " + type.text());
}

EventManager::Rules EventManager::getRules() {
    const std::lock_guard lock(rulesMutex_);
    return rules_;
}

void EventManager::triggerEventFromLua(const char* type, const char* data) {
    const Event event(type, data);
    triggerEvent(event);
    dispatcher_->logger().log("[INFO] Triggered Event from Lua: " + event.toString());
}

void EventManager::addNetworkEventManagerFromLua(const char* host) {
    addNetworkClient(host, networkPort);
}

void EventManager::registerProxyEventListenerFromLua(const char* host, const char* type) {
    listenToNetworkClient(host, type);
}

} // namespace kestrane::core::event
