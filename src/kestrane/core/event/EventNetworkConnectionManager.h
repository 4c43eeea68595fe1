#pragma once

#include <kestrane/core/Export.h>

#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include <set>

namespace kestrane::core::event {

class EventNetworkConnection;

/// Keeps a server's open connections alive. For the server's I/O thread only.
class KESTRANE_CORE_API EventNetworkConnectionManager
    : public boost::enable_shared_from_this<EventNetworkConnectionManager> {
public:
    void start(boost::shared_ptr<EventNetworkConnection> connection);
    void stop(boost::shared_ptr<EventNetworkConnection> connection);
    void stopAll();

private:
    std::set<boost::shared_ptr<EventNetworkConnection>> connections_;
};

} // namespace kestrane::core::event
