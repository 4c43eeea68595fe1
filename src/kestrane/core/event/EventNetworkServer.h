#pragma once

#include <kestrane/core/logger/Logger.h>

#include <boost/system/error_code.hpp>

#include <memory>
#include <thread>

namespace kestrane::core::event {

class EventManager;

/// Accepts any peer, on every IPv4 address of the machine, and joins it to an event manager.
///
/// Owned by the manager, which must outlive it. All its connections share its one I/O thread.
class KESTRANE_CORE_API EventNetworkServer {
public:
    /// Port 0 picks a free one. Throws boost::system::system_error when it cannot listen.
    EventNetworkServer(EventManager* manager, unsigned short port);

    EventNetworkServer(const EventNetworkServer&) = delete;
    EventNetworkServer& operator=(const EventNetworkServer&) = delete;

    /// Stops the server and waits for its thread.
    virtual ~EventNetworkServer();

    /// Has the I/O thread close the port and every connection. Any thread; returns at once.
    void stop();

    /// The port that the server listens on.
    unsigned int getPort() const;

protected:
    /// These run on the I/O thread.
    void mainThread();
    void handle_accept(const boost::system::error_code& error);
    void handle_stop();

private:
    /// The acceptor and the connections, which keeps asio out of this header.
    struct Port;

    /// Into a new connection.
    void accept();
    void acceptIntoWaiting();

    /// Waits a little longer after each failure in a row, so that a full table of descriptors
    /// does not keep the thread busy.
    void acceptAfterPause();

    EventManager* const manager_;
    logger::Logger logger_;
    const std::unique_ptr<Port> port_;
    std::thread thread_;
};

} // namespace kestrane::core::event
