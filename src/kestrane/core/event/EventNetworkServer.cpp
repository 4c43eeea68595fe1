#include <kestrane/core/event/EventNetworkServer.h>

#include <kestrane/core/detail/Guarded.h>
#include <kestrane/core/event/EventNetworkConnection.h>
#include <kestrane/core/event/EventNetworkConnectionManager.h>
#include <kestrane/core/logger/LoggerSetUp.h>

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/make_shared.hpp>

namespace kestrane::core::event {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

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
    // A peer that was accepted just before handle_stop() would keep the thread running.
    if (error || !port_->acceptor.is_open()) {
        port_->waiting.reset();
        logger_.log("[ERROR] Network Server could not handle new connection. (handle_accept)");
        return;
    }
    port_->connections->start(port_->waiting);
    accept();
    logger_.log("[INFO] New connection accepted.");
}

void EventNetworkServer::handle_stop() {
    error_code ignored;
    port_->acceptor.close(ignored);
    port_->connections->stopAll();
    port_->keepRunning.reset();
}

void EventNetworkServer::accept() {
    port_->waiting =
        boost::make_shared<EventNetworkConnection>(port_->connections, manager_, port_->io);
    port_->acceptor.async_accept(port_->waiting->socket(),
                                 [this](const error_code& error) { handle_accept(error); });
}

} // namespace kestrane::core::event
