#include <kestrane/core/event/EventNetworkServer.h>

#include <kestrane/core/detail/Guarded.h>
#include <kestrane/core/event/EventNetworkConnection.h>
#include <kestrane/core/event/EventNetworkConnectionManager.h>
#include <kestrane/core/logger/LoggerSetUp.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/make_shared.hpp>

#include <algorithm>
#include <chrono>

namespace kestrane::core::event {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;
using namespace std::chrono_literals;

namespace {

/// How long the server waits after a failed accept before the next, at first and at most. A full
/// table of descriptors fails every accept at once, until a descriptor is free again.
constexpr std::chrono::milliseconds firstAcceptPause = 5ms;
constexpr std::chrono::milliseconds longestAcceptPause = 1s;

} // namespace

struct EventNetworkServer::Port {
    explicit Port(unsigned short wanted)
        : acceptor(io, tcp::endpoint(tcp::v4(), wanted)), number(acceptor.local_endpoint().port()) {
    }

    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> keepRunning{io.get_executor()};
    tcp::acceptor acceptor;
    const unsigned short number;
    const boost::shared_ptr<EventNetworkConnectionManager> connections =
        boost::make_shared<EventNetworkConnectionManager>();
    boost::shared_ptr<EventNetworkConnection> waiting;
    asio::steady_timer pause{io};
    std::chrono::milliseconds nextPause = firstAcceptPause;
};

EventNetworkServer::EventNetworkServer(EventManager* manager, unsigned short port)
    : manager_(manager), port_(std::make_unique<Port>(port)) {
    logger::setUpLogger(logger_, logger::logs::eventNetwork);
    accept();
    logger_.log("[INFO] Network server up.");
    thread_ = std::thread([this] { mainThread(); });
}

EventNetworkServer::~EventNetworkServer() {
    stop();
    thread_.join();
    logger_.log("[INFO] Network server down.");
}

void EventNetworkServer::stop() {
    asio::post(port_->io, [this] { handle_stop(); });
}

unsigned int EventNetworkServer::getPort() const {
    return port_->number;
}

void EventNetworkServer::mainThread() {
    // The thread goes on after a failure: the other peers, and stop(), still need it.
    while (const auto failure = core::detail::guarded([this] { port_->io.run(); }))
        logger_.log("[ERROR] EventNetworkServer could not start: " + *failure);
}

void EventNetworkServer::handle_accept(const error_code& error) {
    if (error || !port_->acceptor.is_open())
        logger_.log("[ERROR] Network Server could not handle new connection. (handle_accept)");
    // A peer that was accepted just before handle_stop() would keep the thread running.
    if (!port_->acceptor.is_open()) {
        port_->waiting.reset();
        return;
    }
    if (error) {
        // Any peer can use up the process's descriptors, and the server must serve again once
        // they are free.
        acceptAfterPause();
        return;
    }
    port_->nextPause = firstAcceptPause;
    port_->connections->start(port_->waiting);
    accept();
    logger_.log("[INFO] New connection accepted.");
}

void EventNetworkServer::handle_stop() {
    error_code ignored;
    port_->acceptor.close(ignored);
    port_->pause.cancel();
    port_->connections->stopAll();
    port_->keepRunning.reset();
}

void EventNetworkServer::accept() {
    port_->waiting =
        boost::make_shared<EventNetworkConnection>(port_->connections, manager_, port_->io);
    acceptIntoWaiting();
}

void EventNetworkServer::acceptIntoWaiting() {
    port_->acceptor.async_accept(port_->waiting->socket(),
                                 [this](const error_code& error) { handle_accept(error); });
}

void EventNetworkServer::acceptAfterPause() {
    port_->pause.expires_after(port_->nextPause);
    port_->nextPause = std::min(2 * port_->nextPause, longestAcceptPause);
    port_->pause.async_wait([this](const error_code&) {
        if (port_->acceptor.is_open())
            acceptIntoWaiting();
        else
            port_->waiting.reset();
    });
}

} // namespace kestrane::core::event
