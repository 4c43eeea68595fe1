#pragma once

#include <kestrane/core/event/EventType.h>
#include <kestrane/core/logger/Logger.h>

#include <boost/enable_shared_from_this.hpp>
#include <boost/system/error_code.hpp>

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>

namespace kestrane::core::event {

class EventManager;

/// A connection to another manager's server, whose events it raises in its own manager.
///
/// Made by EventManager::addNetworkClient(). The manager must outlive it. It has an I/O thread of
/// its own, and any other thread may call its public operations.
class KESTRANE_CORE_API EventNetworkClient
    : public boost::enable_shared_from_this<EventNetworkClient> {
public:
    /// Connects and introduces itself. Throws boost::system::system_error when `host` cannot be
    /// resolved. When the host does not accept, or has not answered within a few seconds, that is
    /// logged and the client is not active.
    EventNetworkClient(EventManager* manager, std::string host, unsigned short port);

    EventNetworkClient(const EventNetworkClient&) = delete;
    EventNetworkClient& operator=(const EventNetworkClient&) = delete;
    virtual ~EventNetworkClient();

    /// Asks the server for events of `type`.
    void listenTo(EventType type);

    /// Closes the connection for good. Does not wait for the I/O thread.
    void stop();

    /// Whether the client is connected.
    bool active() const;

    std::string getHostname() const;
    unsigned int getPort() const;

protected:
    /// These run on the I/O thread.
    void mainThread();
    void handleRead(const boost::system::error_code& error);
    void handleWrite(const boost::system::error_code& error, std::size_t count);

private:
    /// The socket and its buffers, which keeps asio out of this header.
    struct Link;

    void connect();
    void send(const std::string& line);
    void read();
    void write();
    void close();

    EventManager* const manager_;
    const std::string host_;
    const unsigned short port_;
    logger::Logger logger_;
    const std::unique_ptr<Link> link_;
    std::atomic<bool> active_ = false;
    std::thread thread_;
};

} // namespace kestrane::core::event
