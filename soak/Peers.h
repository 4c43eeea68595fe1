#pragma once

#include "Watchdog.h"

#include <kestrane/core/event/EventManager.h>

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace kestrane::soak {

/// What the peers did, for the report.
struct PeerCounts {
    std::atomic<long> connections{0};
    std::atomic<long> linesSent{0};
    std::atomic<long> linesReceived{0};
    std::atomic<long> stalls{0};
    std::atomic<long> drops{0};
    std::atomic<long> joins{0};

    /// Lines that a peer received and that were not what the protocol says. Must stay 0.
    std::atomic<long> malformed{0};

    /// Events that a joined server sent and that never arrived, or not in order. Must stay 0.
    std::atomic<long> lost{0};
};

/// Plain TCP peers on loopback that connect to a server, flood it, stall and drop, over and over.
///
/// Each peer has a thread of its own. Stopping ends every connection.
class Peers {
public:
    /// `types` are what the peers may ask for, and `raised` what they may send.
    Peers(unsigned port, int count, std::vector<std::string> types, std::vector<std::string> raised,
          Watchdog& watchdog, std::uint32_t seed);
    ~Peers();

    Peers(const Peers&) = delete;
    Peers& operator=(const Peers&) = delete;

    const PeerCounts& counts() const { return counts_; }

private:
    void run(int index, Watchdog::Beat& beat, std::uint32_t seed);

    const unsigned port_;
    const std::vector<std::string> types_;
    const std::vector<std::string> raised_;
    PeerCounts counts_;
    std::atomic<bool> stopping_{false};
    std::vector<std::thread> threads_;
};

/// A peer server on loopback that the event manager joins as a client, again and again. The
/// server floods the client with events, checks that they all arrive in order, and hangs up.
class JoinedServer : public core::event::EventListener {
public:
    JoinedServer(boost::shared_ptr<core::event::EventManager> manager, Watchdog& watchdog,
                 PeerCounts& counts, std::uint32_t seed);
    ~JoinedServer();

    JoinedServer(const JoinedServer&) = delete;
    JoinedServer& operator=(const JoinedServer&) = delete;

    /// Takes the flood's events. Dispatch thread.
    void handleEvent(core::event::Event event) override;

private:
    void run(Watchdog::Beat& beat, std::uint32_t seed);

    /// Whether all `count` events of `round` arrived in time.
    bool awaitFlood(long round, long count, Watchdog::Beat& beat);

    const boost::shared_ptr<core::event::EventManager> manager_;
    PeerCounts& counts_;
    std::atomic<bool> stopping_{false};

    /// The round and number of the event that should arrive next. Dispatch thread.
    std::atomic<long> round_{0};
    std::atomic<long> next_{0};
    std::thread thread_;
};

} // namespace kestrane::soak
