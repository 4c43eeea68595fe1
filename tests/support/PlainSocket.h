#pragma once

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

namespace kestrane::test {

/// A blocking TCP socket on loopback, for checking the bytes on the wire. A read that has waited a
/// minute throws.
class PlainSocket {
public:
    static PlainSocket connectedTo(unsigned port) {
        PlainSocket socket;
        sockaddr_in address = loopback(port);
        check(::connect(socket.descriptor_, generic(address), sizeof address));
        return socket;
    }

    /// Holds the port, by default a free one, and refuses connections until listen().
    static PlainSocket bound(unsigned port = 0) {
        PlainSocket socket;
        const int reuse = 1;
        ::setsockopt(socket.descriptor_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
        sockaddr_in address = loopback(port);
        check(::bind(socket.descriptor_, generic(address), sizeof address));
        return socket;
    }

    PlainSocket(PlainSocket&& other) noexcept
        : descriptor_(std::exchange(other.descriptor_, -1)), received_(std::move(other.received_)) {
    }
    ~PlainSocket() { close(); }

    /// Once `backlog` peers wait to be accepted, the system leaves the next ones unanswered.
    void listen(int backlog = SOMAXCONN) { check(::listen(descriptor_, backlog)); }
    PlainSocket accept() { return PlainSocket(::accept(descriptor_, nullptr, nullptr)); }

    void close() {
        if (descriptor_ >= 0)
            ::close(std::exchange(descriptor_, -1));
    }

    unsigned port() const {
        sockaddr_in address{};
        socklen_t size = sizeof address;
        check(::getsockname(descriptor_, generic(address), &size));
        return ntohs(address.sin_port);
    }

    /// Sends all of `bytes`, or as much as the other end takes before it closes.
    void send(std::string_view bytes) {
        while (!bytes.empty()) {
            const ssize_t count = ::send(descriptor_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (count < 0)
                return;
            bytes.remove_prefix(count);
        }
    }

    /// Sends `bytes` until the other end has taken nothing for `patience`, and returns how many it
    /// took.
    std::size_t sendWhileTaken(std::string_view bytes, std::chrono::milliseconds patience) {
        std::size_t taken = 0;
        pollfd writable{descriptor_, POLLOUT, 0};
        while (taken < bytes.size() &&
               ::poll(&writable, 1, static_cast<int>(patience.count())) > 0) {
            const ssize_t count = ::send(descriptor_, bytes.data() + taken, bytes.size() - taken,
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
            if (count < 0 && errno != EAGAIN)
                break;
            taken += count > 0 ? static_cast<std::size_t>(count) : 0;
        }
        return taken;
    }

    /// The bytes up to and with the next "\n"; nothing once the other end has closed.
    std::optional<std::string> readLine() {
        std::size_t end;
        while ((end = received_.find('\n')) == std::string::npos) {
            char bytes[16384];
            const ssize_t count = ::recv(descriptor_, bytes, sizeof bytes, 0);
            if (count == 0 || (count < 0 && errno == ECONNRESET))
                return std::nullopt;
            received_.append(bytes, check(count));
        }
        std::string line = received_.substr(0, end + 1);
        received_.erase(0, end + 1);
        return line;
    }

private:
    explicit PlainSocket(int descriptor = ::socket(AF_INET, SOCK_STREAM, 0))
        : descriptor_(check(descriptor)) {
        const timeval patience{60, 0};
        ::setsockopt(descriptor_, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    }

    static int check(ssize_t result) {
        if (result < 0)
            throw std::system_error(errno, std::generic_category());
        return static_cast<int>(result);
    }

    static sockaddr_in loopback(unsigned port) {
        return {AF_INET, htons(port), {htonl(INADDR_LOOPBACK)}, {}};
    }

    static sockaddr* generic(sockaddr_in& address) { return reinterpret_cast<sockaddr*>(&address); }

    int descriptor_;
    std::string received_;
};

} // namespace kestrane::test
