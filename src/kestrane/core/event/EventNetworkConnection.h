#pragma once

#include <kestrane/core/event/EventListener.h>
#include <kestrane/core/logger/Logger.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>

#include <memory>
#include <mutex>
#include <string>

namespace kestrane::core::event {

class EventManager;
class EventNetworkConnectionManager;

namespace detail {
class InflowGate;
class LineReader;
class LineWriter;
struct Message;
} // namespace detail

/// The server's end of one peer: sends it the events it asks for, and raises those it sends.
///
/// Lives while its connection manager or a pending operation holds it. Everything runs on the
/// server's I/O thread unless its comment says otherwise.
class KESTRANE_CORE_API EventNetworkConnection
    : public EventListener,
      public boost::enable_shared_from_this<EventNetworkConnection> {
public:
    EventNetworkConnection(boost::shared_ptr<EventNetworkConnectionManager> connections,
                           EventManager* manager, boost::asio::io_context& io);

    /// Queues `event` for the peer, unless the peer raised it. Dispatch thread; never waits.
    void handleEvent(Event event) override;

    virtual ~EventNetworkConnection();

    boost::asio::ip::tcp::socket& socket();

    /// Starts reading lines.
    void start();

    /// Closes the socket and stops listening to the manager.
    void stop();

protected:
    /// Queues the line of `event`. Any thread.
    void doWrite(const Event& event);

    /// Writes what is queued.
    void writeEvent();

    void handleWrite(const boost::system::error_code& error, std::size_t count);
    void handleRead(const boost::system::error_code& error);

private:
    void read();
    void receive(const detail::Message& message);
    void identify(std::string peerID);
    void listenTo(const std::string& type);
    bool isFromPeer(const Event& event);

    const boost::shared_ptr<EventNetworkConnectionManager> connections_;
    EventManager* const manager_;
    boost::asio::io_context& io_;
    boost::asio::ip::tcp::socket socket_;
    const std::unique_ptr<detail::LineReader> reader_;
    const std::unique_ptr<detail::LineWriter> writer_;
    const std::unique_ptr<detail::InflowGate> gate_;
    logger::Logger logger_;

    /// Only the I/O thread changes the ID, so it may read it without the mutex.
    std::mutex peerMutex_;
    std::string peerID_;
};

} // namespace kestrane::core::event
