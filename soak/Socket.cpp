#include "Socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>

namespace kestrane::soak {

namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in loopback(unsigned port) {
    return {AF_INET, htons(static_cast<std::uint16_t>(port)), {htonl(INADDR_LOOPBACK)}, {}};
}

sockaddr* generic(sockaddr_in& address) {
    return reinterpret_cast<sockaddr*>(&address);
}

int check(int result) {
    if (result < 0)
        throw std::system_error(errno, std::generic_category());
    return result;
}

bool readable(int descriptor, std::chrono::milliseconds patience) {
    pollfd watched{descriptor, POLLIN, 0};
    return ::poll(&watched, 1, static_cast<int>(patience.count())) > 0;
}

} // namespace

Socket::Socket(int descriptor) : descriptor_(descriptor) {
    if (descriptor_ < 0)
        return;
    const timeval patience{1, 0};
    ::setsockopt(descriptor_, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
}

Socket Socket::connectedTo(unsigned port) {
    Socket socket(check(::socket(AF_INET, SOCK_STREAM, 0)));
    sockaddr_in address = loopback(port);
    check(::connect(socket.descriptor_, generic(address), sizeof address));
    return socket;
}

Socket Socket::listening() {
    Socket socket(check(::socket(AF_INET, SOCK_STREAM, 0)));
    sockaddr_in address = loopback(0);
    check(::bind(socket.descriptor_, generic(address), sizeof address));
    check(::listen(socket.descriptor_, SOMAXCONN));
    return socket;
}

Socket::Socket(Socket&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), received_(std::move(other.received_)) {}

Socket::~Socket() {
    close();
}

void Socket::close() {
    if (descriptor_ >= 0)
        ::close(std::exchange(descriptor_, -1));
}

void Socket::reset() {
    if (descriptor_ < 0)
        return;
    const linger abrupt{1, 0};
    ::setsockopt(descriptor_, SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
    close();
}

unsigned Socket::port() const {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    check(::getsockname(descriptor_, generic(address), &size));
    return ntohs(address.sin_port);
}

Socket Socket::accept(std::chrono::milliseconds patience) {
    if (!readable(descriptor_, patience))
        return Socket(-1);
    return Socket(::accept(descriptor_, nullptr, nullptr));
}

bool Socket::send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::send(descriptor_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (count <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

bool Socket::receive(std::chrono::milliseconds time, const Lines& lines, long most) {
    const Clock::time_point end = Clock::now() + time;
    for (;;) {
        for (std::size_t lineEnd; most != 0 && (lineEnd = received_.find('\n')) != received_.npos;
             --most) {
            lines(std::string_view(received_).substr(0, lineEnd + 1));
            received_.erase(0, lineEnd + 1);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now());
        if (most == 0 || left.count() <= 0 || !readable(descriptor_, left))
            return true;
        char bytes[16384];
        const ssize_t count = ::recv(descriptor_, bytes, sizeof bytes, 0);
        if (count <= 0)
            return false;
        received_.append(bytes, static_cast<std::size_t>(count));
    }
}

} // namespace kestrane::soak
