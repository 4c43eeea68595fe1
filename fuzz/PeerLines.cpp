// What a network peer sends: the bytes go over loopback to a server of an event manager, whose own
// listener and one more peer, which asks for every event, receive whatever they raise.

#include <support/Quiet.h>

#include <kestrane/core/event/EventBase.h>
#include <kestrane/core/event/EventManager.h>
#include <kestrane/core/event/EventNetworkServer.h>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/make_shared.hpp>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace kestrane::fuzz {
namespace {

using core::event::Event;
using core::event::EventManager;

/// A blocking socket on loopback.
class Peer {
public:
    explicit Peer(unsigned port) : descriptor_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{AF_INET, htons(port), {htonl(INADDR_LOOPBACK)}, {}};
        if (descriptor_ < 0 ||
            (::connect(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 &&
             !finishConnecting()))
            fail(std::string("Could not connect: ") + std::strerror(errno));
    }
    ~Peer() { ::close(descriptor_); }

    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    /// As much of `bytes` as the server takes before it closes.
    void send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t count = ::send(descriptor_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0)
                return;
            bytes.remove_prefix(static_cast<std::size_t>(count));
        }
    }

    /// Sends no more, and waits until the server has read all and closed.
    void finish() {
        ::shutdown(descriptor_, SHUT_WR);
        while (receive(0) > 0) {
        }
    }

    /// Takes what has arrived without waiting for more. False once the server has closed.
    bool drain() {
        ssize_t count;
        while ((count = receive(MSG_DONTWAIT)) > 0) {
        }
        return count != 0;
    }

private:
    /// After libFuzzer's timer has interrupted connect(), which goes on in the background.
    bool finishConnecting() {
        if (errno != EINTR)
            return false;
        pollfd writable{descriptor_, POLLOUT, 0};
        while (::poll(&writable, 1, -1) < 0)
            if (errno != EINTR)
                return false;
        int error = 0;
        socklen_t size = sizeof error;
        ::getsockopt(descriptor_, SOL_SOCKET, SO_ERROR, &error, &size);
        errno = error;
        return error == 0;
    }

    ssize_t receive(int flags) {
        char bytes[65536];
        ssize_t count;
        do
            count = ::recv(descriptor_, bytes, sizeof bytes, flags);
        while (count < 0 && errno == EINTR);
        return count < 0 && errno == ECONNRESET ? 0 : count;
    }

    int descriptor_;
};

/// Reads the arguments of every event that reaches the manager.
class Listener : public core::event::EventBase {
public:
    explicit Listener(boost::shared_ptr<EventManager> manager) : EventBase(std::move(manager)) {
        registerHandler("*", [](const Event& event) {
            for (int i = 0; i <= 3; ++i)
                event.data().getArg(i);
        });
    }
    ~Listener() override { setEventManager({}); }
};

struct Workshop {
    boost::shared_ptr<EventManager> manager = boost::make_shared<EventManager>(false);
    core::event::EventNetworkServer server{manager.get(), 0};
    Listener listener{manager};
    std::unique_ptr<Peer> watcher;

    /// The peer that asks for all, connected again if the server dropped it.
    void watch() {
        if (watcher && watcher->drain())
            return;
        watcher = std::make_unique<Peer>(server.getPort());
        watcher->send("I,watcher\r\nL,*\r\n");
    }
};

Workshop& workshop() {
    static Workshop instance;
    return instance;
}

} // namespace
} // namespace kestrane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrane::fuzz;
    quieten();
    Workshop& place = workshop();
    place.watch();
    Peer peer(place.server.getPort());
    peer.send({reinterpret_cast<const char*>(data), size});
    peer.finish();
    return 0;
}
