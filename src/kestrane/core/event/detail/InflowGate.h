#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/asio/steady_timer.hpp>

#include <chrono>

namespace kestrane::core::event {
class EventManager;
}

namespace kestrane::core::event::detail {

/// Holds back the reading of a peer's lines while the manager's queue is crowded, so that TCP
/// makes the peer wait instead of the queue growing without end. For the I/O thread only.
class InflowGate {
public:
    explicit InflowGate(boost::asio::io_context& io) : timer_(io) {}

    /// Calls `go()` at once if `manager` has room for more events, or else as soon as it has.
    template <typename Go>
    void whenRoom(const EventManager* manager, Go go) {
        if (!manager || !isCrowded(*manager))
            return go();
        timer_.expires_after(recheck);
        timer_.async_wait(
            [this, manager, go = std::move(go)](boost::system::error_code error) mutable {
                if (!error)
                    whenRoom(manager, std::move(go));
            });
    }

private:
    static constexpr std::chrono::milliseconds recheck{1};

    static bool isCrowded(const EventManager& manager);

    boost::asio::steady_timer timer_;
};

} // namespace kestrane::core::event::detail
