#include <kestrane/core/event/EventNetworkClient.h>

#include <kestrane/core/detail/Guarded.h>
#include <kestrane/core/event/EventManager.h>
#include <kestrane/core/event/detail/InflowGate.h>
#include <kestrane/core/event/detail/LineReader.h>
#include <kestrane/core/event/detail/LineWriter.h>
#include <kestrane/core/logger/LoggerSetUp.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/system/system_error.hpp>

#include <chrono>
#include <memory>
#include <optional>

namespace kestrane::core::event {

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

namespace {

/// How long a client may take to resolve its host and connect to it. The system's own limit on
/// connecting is minutes, and the manager's dispatch thread waits when the event opens a client.
constexpr std::chrono::seconds connectTimeout{5};

/// What became of resolving and connecting. Shared with their handlers, which may still run on the
/// I/O thread after the constructor has given up on them.
struct Attempt {
    std::optional<error_code> resolved;
    std::optional<error_code> connected;
    bool abandoned = false;

    bool isOver() const { return connected || (resolved && *resolved); }
};

} // namespace

struct EventNetworkClient::Link {
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> keepRunning{io.get_executor()};
    tcp::resolver resolver{io};
    tcp::socket socket{io};
    detail::LineReader reader;
    detail::LineWriter writer;
    detail::InflowGate gate{io};
};

EventNetworkClient::EventNetworkClient(EventManager* manager, std::string host, unsigned short port)
    : manager_(manager), host_(std::move(host)), port_(port), link_(std::make_unique<Link>()) {
    logger::setUpLogger(logger_, logger::logs::eventNetwork);
    connect();
    thread_ = std::thread([this] { mainThread(); });
}

EventNetworkClient::~EventNetworkClient() {
    close();
    thread_.join();
    logger_.log("[INFO] Client connection down.");
}

void EventNetworkClient::listenTo(EventType type) {
    send(detail::listenLine(type));
}

void EventNetworkClient::stop() {
    logger_.log("[INFO] Closing client connection.");
    close();
}

bool EventNetworkClient::active() const {
    return active_;
}

std::string EventNetworkClient::getHostname() const {
    return host_;
}

unsigned int EventNetworkClient::getPort() const {
    return port_;
}

void EventNetworkClient::mainThread() {
    if (const auto failure = core::detail::guarded([this] { link_->io.run(); }))
        logger_.log("[ERROR] EventNetworkClient could not start: " + *failure);
    else
        logger_.log("[INFO] Network client for hostname: " + host_ + " exited.");

    active_ = false;
    error_code ignored;
    link_->socket.close(ignored);
}

void EventNetworkClient::handleRead(const error_code& error) {
    if (error) {
        logger_.log(error == asio::error::eof
                        ? "[INFO] Server is down. Disconnecting..."
                        : "[ERROR] Could not handle a read operation: " + error.message());
        stop();
        return;
    }

    link_->reader.takeMessages([this](const detail::Message& message) {
        const auto& fields = message.fields;
        if (message.tag == detail::Tag::event && fields.size() >= 3 && manager_ && active_)
            manager_->triggerEvent(detail::remoteEvent(fields[0], fields[1], fields[2]));
    });
    link_->gate.whenRoom(manager_, [this] { read(); });
}

void EventNetworkClient::handleWrite(const error_code& error, std::size_t count) {
    if (error) {
        logger_.log("[ERROR] Could not complete a write to: " + host_ + ". " + error.message());
        stop();
        return;
    }
    link_->writer.wrote(count);
    write();
}

void EventNetworkClient::connect() {
    const auto attempt = std::make_shared<Attempt>();
    link_->resolver.async_resolve(
        host_, std::to_string(port_), tcp::resolver::numeric_service,
        [this, attempt](const error_code& error, const tcp::resolver::results_type& endpoints) {
            attempt->resolved = error;
            if (error || attempt->abandoned)
                return;
            asio::async_connect(link_->socket, endpoints,
                                [attempt](const error_code& error, const tcp::endpoint&) {
                                    attempt->connected = error;
                                });
        });
    // The I/O thread has not started yet, so this thread runs the handlers until the deadline.
    const auto deadline = std::chrono::steady_clock::now() + connectTimeout;
    while (!attempt->isOver() && link_->io.run_one_until(deadline) > 0)
        ;

    if (attempt->resolved && *attempt->resolved)
        throw boost::system::system_error(*attempt->resolved, "resolve");
    error_code error = attempt->connected.value_or(asio::error::timed_out);
    if (error) {
        attempt->abandoned = true;
        logger_.log("[ERROR] Could not connect to: " + host_ + ". " + error.message());
        link_->resolver.cancel();
        link_->socket.close(error);
        return;
    }

    link_->socket.set_option(tcp::no_delay(true), error);
    active_ = true;
    if (manager_)
        send(detail::identifyLine(manager_->getUniqueID()));
    read();
    logger_.log("[INFO] Network client up.");
}

void EventNetworkClient::send(const std::string& line) {
    using Duty = detail::LineWriter::Duty;
    const Duty duty = link_->writer.queue(line);
    if (duty == Duty::startWriting)
        asio::post(link_->io, [this] { write(); });
    else if (duty == Duty::disconnect)
        asio::post(link_->io, [this] { handleWrite(asio::error::no_buffer_space, 0); });
}

void EventNetworkClient::read() {
    link_->reader.read(link_->socket, [this](const error_code& error) { handleRead(error); });
}

void EventNetworkClient::write() {
    if (const std::string_view bytes = link_->writer.next(); !bytes.empty())
        link_->socket.async_write_some(
            asio::buffer(bytes),
            [this](const error_code& error, std::size_t count) { handleWrite(error, count); });
}

void EventNetworkClient::close() {
    active_ = false;
    // Only the I/O thread may touch the socket. It closes it on its way out, after the lines that
    // were queued before now have had their turn.
    asio::post(link_->io, [this] { link_->io.stop(); });
}

} // namespace kestrane::core::event
