#pragma once

#include <kestrane/core/event/detail/WireProtocol.h>
#include <kestrane/core/utils/Text.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>

#include <string>

namespace kestrane::core::event::detail {

/// Collects what a socket receives and hands it on as messages. For the I/O thread only.
class LineReader {
public:
    /// Calls `done(error)` once a line is complete, or has grown too long (a "message size" error).
    template <typename Done>
    void read(boost::asio::ip::tcp::socket& socket, Done done) {
        namespace asio = boost::asio;
        asio::async_read_until(
            socket, asio::dynamic_buffer(received_, longestLine + lineEnd.size()), lineEnd,
            [done = std::move(done)](boost::system::error_code error, std::size_t) {
                if (error == asio::error::not_found)
                    error = asio::error::message_size;
                done(error);
            });
    }

    /// Takes every complete line and calls `receive(message)` with each.
    template <typename Receive>
    void takeMessages(Receive receive) {
        const std::size_t last = received_.rfind(lineEnd);
        if (last == received_.npos)
            return;
        // Only "\r\n" completes what came before it, but within that a lone "\n" ends a line too.
        const std::size_t length = last + lineEnd.size();
        for (const std::string_view line : utils::split({received_.data(), length}, '\n'))
            receive(parseLine(line));
        received_.erase(0, length);
    }

private:
    std::string received_;
};

} // namespace kestrane::core::event::detail
