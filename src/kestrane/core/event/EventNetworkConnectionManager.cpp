#include <kestrane/core/event/EventNetworkConnectionManager.h>

#include <kestrane/core/event/EventNetworkConnection.h>

namespace kestrane::core::event {

void EventNetworkConnectionManager::start(boost::shared_ptr<EventNetworkConnection> connection) {
    connections_.insert(connection);
    connection->start();
}

void EventNetworkConnectionManager::stop(boost::shared_ptr<EventNetworkConnection> connection) {
    connections_.erase(connection);
    connection->stop();
}

void EventNetworkConnectionManager::stopAll() {
    for (const auto& connection : connections_)
        connection->stop();
    connections_.clear();
}

} // namespace kestrane::core::event
