#include "Peers.h"

#include "Socket.h"

#include <kestrane/core/event/EventManager.h>
#include <kestrane/core/event/EventNames.h>
#include <kestrane/core/event/EventNetworkClient.h>

#include <algorithm>
#include <random>

namespace kestrane::soak {

namespace {

using namespace std::chrono_literals;
using Random = std::mt19937;

constexpr char floodType[] = "SoakFlood";

std::chrono::milliseconds between(Random& random, int least, int most) {
    return std::chrono::milliseconds(std::uniform_int_distribution(least, most)(random));
}

template <typename T>
const T& anyOf(Random& random, const std::vector<T>& choices) {
    return choices[std::uniform_int_distribution<std::size_t>(0, choices.size() - 1)(random)];
}

/// An event line as the server writes it: a tag and at least type, data and unique ID.
bool isEventLine(std::string_view line) {
    return line.substr(0, 2) == "E," && line.substr(line.size() - 2) == "\r\n" &&
           std::count(line.begin(), line.end(), ',') >= 3;
}

/// What a peer does with one connection.
class Visit {
public:
    Visit(Socket socket, PeerCounts& counts, Watchdog::Beat& beat,
          const std::atomic<bool>& stopping)
        : socket_(std::move(socket)), counts_(counts), beat_(beat), stopping_(stopping) {}

    void send(const std::string& line) {
        if (socket_.send(line))
            ++counts_.linesSent;
    }

    /// Takes whatever arrives for a while.
    void read(std::chrono::milliseconds time) {
        socket_.receive(time, [this](std::string_view line) {
            ++counts_.linesReceived;
            if (!isEventLine(line))
                ++counts_.malformed;
        });
        beat_();
    }

    /// Reads nothing for a while, however much waits.
    void stall(std::chrono::milliseconds time) {
        ++counts_.stalls;
        const auto end = std::chrono::steady_clock::now() + time;
        while (!stopping_ && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(20ms);
            beat_();
        }
    }

    /// Sends half a line and hangs up without a word.
    void drop() {
        ++counts_.drops;
        socket_.send("E,Soak,half a li");
        socket_.reset();
    }

    void leave(bool politely) { politely ? socket_.close() : socket_.reset(); }

private:
    Socket socket_;
    PeerCounts& counts_;
    Watchdog::Beat& beat_;
    const std::atomic<bool>& stopping_;
};

} // namespace

Peers::Peers(unsigned port, int count, std::vector<std::string> types,
             std::vector<std::string> raised, Watchdog& watchdog, std::uint32_t seed)
    : port_(port), types_(std::move(types)), raised_(std::move(raised)) {
    for (int index = 0; index < count; ++index) {
        Watchdog::Beat& beat = watchdog.watch("peer " + std::to_string(index));
        threads_.emplace_back([this, index, &beat, seed] { run(index, beat, seed + index); });
    }
}

Peers::~Peers() {
    stopping_ = true;
    for (std::thread& thread : threads_)
        thread.join();
}

void Peers::run(int index, Watchdog::Beat& beat, std::uint32_t seed) {
    Random random(seed);
    for (long round = 0; !stopping_; ++round) {
        Visit visit(Socket::connectedTo(port_), counts_, beat, stopping_);
        ++counts_.connections;
        visit.send("I,peer-" + std::to_string(index) + "-" + std::to_string(round) + "\r\n");
        visit.send("L," + anyOf(random, types_) + "," + anyOf(random, types_) + "\r\n");

        switch (std::uniform_int_distribution(0, 3)(random)) {
        case 0:
            visit.read(between(random, 200, 2000));
            break;
        case 1: {
            const int lines = std::uniform_int_distribution(100, 3000)(random);
            for (int line = 0; line < lines && !stopping_; ++line) {
                // Now and then a line that the server has to ignore.
                visit.send(line % 97 == 0 ? "E,Soak\r\n" : "E," + anyOf(random, raised_) + "\r\n");
                if (line % 100 == 0)
                    visit.read(0ms);
            }
            visit.read(between(random, 0, 200));
            break;
        }
        case 2:
            visit.send("L,*\r\n");
            visit.stall(between(random, 500, 4000));
            break;
        case 3:
            visit.read(between(random, 0, 300));
            visit.drop();
            break;
        }
        visit.leave(random() % 2 == 0);
        beat();
    }
}

JoinedServer::JoinedServer(boost::shared_ptr<core::event::EventManager> manager, Watchdog& watchdog,
                           PeerCounts& counts, std::uint32_t seed)
    : manager_(std::move(manager)), counts_(counts) {
    manager_->registerEventListener(this, floodType);
    Watchdog::Beat& beat = watchdog.watch("joined server");
    thread_ = std::thread([this, &beat, seed] { run(beat, seed); });
}

JoinedServer::~JoinedServer() {
    stopping_ = true;
    thread_.join();
    manager_->removeEventListener(this);
}

void JoinedServer::handleEvent(core::event::Event event) {
    const std::string expected = std::to_string(round_) + "." + std::to_string(next_);
    if (event.data().getData() == expected)
        ++next_;
    else
        ++counts_.lost;
}

void JoinedServer::run(Watchdog::Beat& beat, std::uint32_t seed) {
    Random random(seed);
    Socket listening = Socket::listening();
    const std::string host = "127.0.0.1";
    for (long round = 1; !stopping_; ++round) {
        boost::shared_ptr<core::event::EventNetworkClient> client =
            manager_->addNetworkClient(host, listening.port());
        Socket peer = listening.accept(10s);
        if (!peer.isOpen()) {
            ++counts_.lost;
            continue;
        }
        ++counts_.joins;
        std::vector<std::string> said;
        const auto hear = [&](std::string_view line) { said.emplace_back(line); };
        peer.receive(10s, hear, 1);
        manager_->listenToNetworkClient(host, core::event::names::updateViews);
        peer.receive(10s, hear, 1);
        if (said !=
            std::vector<std::string>{"I," + manager_->getUniqueID() + "\r\n", "L,UpdateViews\r\n"})
            ++counts_.malformed;

        round_ = round;
        next_ = 0;
        const long count = std::uniform_int_distribution(100, 5000)(random);
        std::string flood;
        for (long k = 0; k < count; ++k) {
            // Lines that the client has to ignore, between those that it raises.
            if (k % 101 == 0)
                flood += "E," + std::string(floodType) + "\r\nL,*\r\nI,x\r\n";
            flood += "E," + std::string(floodType) + "," + std::to_string(round) + "." +
                     std::to_string(k) + ",joined\r\n";
        }
        peer.send(flood);
        counts_.linesSent += count;
        if (!awaitFlood(round, count, beat))
            counts_.lost += count - next_;

        // Either end may hang up first.
        if (random() % 2 == 0)
            manager_->removeNetworkClient(host);
        else
            peer.close();
        peer.receive(random() % 2 == 0 ? 0ms : 100ms, [](std::string_view) {});
        peer.close();
        manager_->removeNetworkClient(client);
        client.reset();
        beat();
    }
}

bool JoinedServer::awaitFlood(long round, long count, Watchdog::Beat& beat) {
    const auto end = std::chrono::steady_clock::now() + 60s;
    while (round_ == round && next_ < count) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
        beat();
    }
    return true;
}

} // namespace kestrane::soak
