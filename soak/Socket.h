#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace kestrane::soak {

/// One end of a TCP connection on loopback, as a peer written in any language would use it.
///
/// Used by one thread at a time. No operation waits longer than it is told to.
class Socket {
public:
    using Lines = std::function<void(std::string_view line)>;

    /// Throws std::system_error if nothing listens there.
    static Socket connectedTo(unsigned port);

    /// Listens on a free port.
    static Socket listening();

    Socket(Socket&& other) noexcept;
    Socket& operator=(Socket&&) = delete;
    ~Socket();

    /// Closes, then or at once.
    void close();
    void reset();

    unsigned port() const;

    /// The next connection, or a closed socket if none came in time.
    Socket accept(std::chrono::milliseconds patience);

    /// Sends all of `bytes` unless the other end closes or reads nothing for a second. False then.
    bool send(std::string_view bytes);

    /// Hands over each whole line that arrives until `time` has passed, and at most `most` lines.
    /// False once the other end has closed.
    bool receive(std::chrono::milliseconds time, const Lines& lines, long most = -1);

    bool isOpen() const { return descriptor_ >= 0; }

private:
    explicit Socket(int descriptor);

    int descriptor_ = -1;
    std::string received_;
};

} // namespace kestrane::soak
