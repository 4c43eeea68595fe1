#pragma once

#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>

namespace kestrane::core::event::detail {

/// The lines that wait for a socket. Any thread queues them; the I/O thread writes them, in order,
/// and as many at once as have gathered.
class LineWriter {
public:
    /// What whoever queued a line has to do about it.
    enum class Duty {
        none,
        startWriting, ///< No write is under way.
        disconnect,   ///< Too much is waiting. This line and all later ones are dropped.
    };

    [[nodiscard]] Duty queue(std::string_view line);

    /// The bytes to write next, valid until the next call. When there are none, writing has ended.
    std::string_view next();

    /// Records how many of those bytes went out.
    void wrote(std::size_t count);

private:
    std::mutex mutex_;
    std::string queued_;
    std::string sending_;
    std::size_t sent_ = 0;
    bool writing_ = false;
    bool overflowed_ = false;
};

} // namespace kestrane::core::event::detail
