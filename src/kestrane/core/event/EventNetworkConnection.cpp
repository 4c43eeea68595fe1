#include <kestrane/core/event/EventNetworkConnection.h>

#include <kestrane/core/event/EventManager.h>
#include <kestrane/core/event/EventNetworkConnectionManager.h>
#include <kestrane/core/event/detail/InflowGate.h>
#include <kestrane/core/event/detail/LineReader.h>
#include <kestrane/core/event/detail/LineWriter.h>
#include <kestrane/core/logger/LoggerSetUp.h>

#include <boost/asio/post.hpp>

namespace kestrane::core::event {

namespace asio = boost::asio;
using boost::system::error_code;

EventNetworkConnection::EventNetworkConnection(
    boost::shared_ptr<EventNetworkConnectionManager> connections, EventManager* manager,
    asio::io_context& io)
    : connections_(std::move(connections)), manager_(manager), io_(io), socket_(io),
      reader_(std::make_unique<detail::LineReader>()),
      writer_(std::make_unique<detail::LineWriter>()),
      gate_(std::make_unique<detail::InflowGate>(io)) {
    logger::setUpLogger(logger_, logger::logs::eventNetwork);
}

EventNetworkConnection::~EventNetworkConnection() {
    stop();
}

void EventNetworkConnection::handleEvent(Event event) {
    if (!isFromPeer(event))
        doWrite(event);
}

asio::ip::tcp::socket& EventNetworkConnection::socket() {
    return socket_;
}

void EventNetworkConnection::start() {
    error_code ignored;
    socket_.set_option(asio::ip::tcp::no_delay(true), ignored);
    read();
}

void EventNetworkConnection::stop() {
    error_code ignored;
    socket_.close(ignored);
    if (manager_)
        manager_->removeEventListener(this);
}

void EventNetworkConnection::doWrite(const Event& event) {
    using Duty = detail::LineWriter::Duty;
    const Duty duty = writer_->queue(detail::eventLine(event));
    if (duty == Duty::none)
        return;
    asio::post(io_, [duty, self = shared_from_this()] {
        if (duty == Duty::startWriting)
            self->writeEvent();
        else
            self->handleWrite(asio::error::no_buffer_space, 0);
    });
}

void EventNetworkConnection::writeEvent() {
    if (const std::string_view bytes = writer_->next(); !bytes.empty())
        socket_.async_write_some(
            asio::buffer(bytes),
            [self = shared_from_this()](const error_code& error, std::size_t count) {
                self->handleWrite(error, count);
            });
}

void EventNetworkConnection::handleWrite(const error_code& error, std::size_t count) {
    if (error) {
        logger_.log("[ERROR] Could not complete a write operation: " + error.message());
        connections_->stop(shared_from_this());
        return;
    }
    writer_->wrote(count);
    writeEvent();
}

void EventNetworkConnection::handleRead(const error_code& error) {
    if (error) {
        logger_.log(error == asio::error::eof
                        ? "[INFO] client connection closed. "
                        : "[ERROR] Could not handle a read operation because of: " +
                              error.message());
        connections_->stop(shared_from_this());
        return;
    }
    // Lines that arrived just before stop() must not subscribe the connection again.
    if (!socket_.is_open())
        return;
    reader_->takeMessages([this](const detail::Message& message) { receive(message); });
    gate_->whenRoom(manager_, [self = shared_from_this()] {
        if (self->socket_.is_open())
            self->read();
    });
}

void EventNetworkConnection::read() {
    reader_->read(
        socket_, [self = shared_from_this()](const error_code& error) { self->handleRead(error); });
}

void EventNetworkConnection::receive(const detail::Message& message) {
    const auto& fields = message.fields;
    switch (message.tag) {
    case detail::Tag::identify:
        if (!fields.empty())
            identify(std::string(fields[0]));
        break;
    case detail::Tag::listen:
        for (const std::string_view type : fields)
            listenTo(std::string(type));
        break;
    case detail::Tag::event:
        if (fields.size() >= 2 && !peerID_.empty() && manager_)
            manager_->triggerEvent(detail::remoteEvent(fields[0], fields[1], peerID_));
        break;
    case detail::Tag::unknown:
        break;
    }
}

void EventNetworkConnection::identify(std::string peerID) {
    {
        const std::lock_guard lock(peerMutex_);
        peerID_ = std::move(peerID);
    }
    logger_.log("Client uuid: " + peerID_);
}

void EventNetworkConnection::listenTo(const std::string& type) {
    if (type.empty() || !manager_)
        return;
    manager_->registerEventListener(this, type);
    logger_.log("Listening to: " + type);
}

bool EventNetworkConnection::isFromPeer(const Event& event) {
    const std::lock_guard lock(peerMutex_);
    return !peerID_.empty() && event.uniqueID() == peerID_;
}

} // namespace kestrane::core::event
