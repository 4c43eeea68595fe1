#include <kestrane/core/event/EventNames.h>
#include <kestrane/core/event/EventNetworkServer.h>

#include <core/event/Flood.h>
#include <core/event/Recorder.h>
#include <support/LogTail.h>
#include <support/PlainSocket.h>

#include <boost/filesystem/operations.hpp>
#include <boost/system/system_error.hpp>
#include <gmock/gmock.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <thread>
#include <vector>

namespace kestrane::core::event {
namespace {

using test::PlainSocket;
using testing::ElementsAre;
using testing::HasSubstr;

class NetworkServer : public testing::Test {
protected:
    /// A peer that the server knows as `name` and has subscribed to `types`.
    PlainSocket join(const std::string& name, const std::string& types) {
        PlainSocket peer = PlainSocket::connectedTo(server.getPort());
        introduce(peer, name, types);
        return peer;
    }

    void introduce(PlainSocket& peer, const std::string& name, const std::string& types) {
        const Recorder joined(manager, "Joined");
        peer.send("I," + name + "\r\nL," + types + "\r\nE,Joined," + name + "\r\n");
        joined.await(1);
    }

    const test::LogTail log{"EventNetwork.log"};
    EventManager manager{false};
    EventNetworkServer server{&manager, 0};
    const std::string ending = "," + manager.getUniqueID() + "\r\n";
};

TEST_F(NetworkServer, SendsEachEventAskedForAsOneLine) {
    PlainSocket peer = join("peer", "A, ,, B ");
    manager.triggerEvent("Other", "x");
    manager.triggerEvent("A", "1,2");
    manager.triggerEvent("B", "");
    manager.triggerEvent(Event("B", "x\r\nE,Forged\ny", "i\r\nd"));
    EXPECT_EQ(peer.readLine(), "E,A,1,2" + ending);
    EXPECT_EQ(peer.readLine(), "E,B," + ending);
    EXPECT_EQ(peer.readLine(), "E,B,x  E,Forged y,i  d\r\n");
}

TEST_F(NetworkServer, PassesAPeersEventToEveryoneButThatPeer) {
    PlainSocket sender = join("sender", "A");
    PlainSocket other = join("other", "*");
    sender.send("E,A,data,forged ID\r\n");
    EXPECT_EQ(other.readLine(), "E,A,data,sender\r\n");
    manager.triggerEvent("A", "local");
    EXPECT_EQ(sender.readLine(), "E,A,local" + ending);
}

TEST_F(NetworkServer, RaisesOnlyWholeEventsOfPeersThatIntroducedThemselves) {
    const Recorder recorder(manager, "*");
    PlainSocket peer = PlainSocket::connectedTo(server.getPort());
    peer.send(
        "E,Early,x\r\nI\r\nI, one \r\nE,NoData\r\ne,Lower,x\r\nE, A , x \r\nI,two\r\nE,B,y\r\n");
    EXPECT_THAT(recorder.await(2), ElementsAre("A@x@one", "B@y@two"));
}

TEST_F(NetworkServer, TakesTheLongestLineButDropsThePeerThatGoesBeyond) {
    PlainSocket sender = join("sender", "A");
    PlainSocket other = join("other", "A");
    const std::string longest = "E,A," + std::string((1 << 20) - 4, 'x');
    sender.send(longest + "\r\n");
    EXPECT_TRUE(other.readLine() == longest + ",sender\r\n");

    sender.send(longest + "xyz");
    EXPECT_EQ(sender.readLine(), std::nullopt);
    EXPECT_TRUE(
        log.shows("[ERROR] Could not handle a read operation because of: Message too long"));
    manager.triggerEvent("A", "after");
    EXPECT_EQ(other.readLine(), "E,A,after" + ending);
}

TEST_F(NetworkServer, HoldsBackAPeerThatFloodsFasterThanItsEventsAreDelivered) {
    HeldTally held(manager);
    PlainSocket peer = join("peer", "");
    // Four times what may wait for delivery.
    const Flood sent = flood(peer, held, "\r\n", std::size_t{256} << 20);
    EXPECT_TRUE(sent.heldBack);
    EXPECT_TRUE(held.awaitInOrder(sent.lines));
}

TEST_F(NetworkServer, DropsOnlyThePeerThatNeverReads) {
    const PlainSocket stalled = join("stalled", "A,Bulk");
    PlainSocket other = join("other", "A");
    for (int i = 0; i < 100; ++i)
        manager.triggerEvent("Bulk", std::to_string(i) + std::string(1 << 20, 'x'));
    EXPECT_TRUE(log.shows("[ERROR] Could not complete a write operation: No buffer space"));
    manager.triggerEvent("A", "after");
    EXPECT_EQ(other.readLine(), "E,A,after" + ending);
}

TEST_F(NetworkServer, KeepsEventsInOrderForAPeerThatReadsLate) {
    constexpr int count = 10000;
    const std::string padding(1000, '.');
    PlainSocket peer = join("peer", "A");
    for (int i = 0; i < count; ++i)
        manager.triggerEvent("A", std::to_string(i) + padding);
    drain(manager);
    for (int i = 0; i < count; ++i)
        ASSERT_EQ(peer.readLine(), "E,A," + std::to_string(i) + padding + ending);
}

TEST_F(NetworkServer, KeepsAHundredPeersInStepWhileAnotherNeverReads) {
    constexpr int peers = 100;
    constexpr int count = 10000;
    constexpr int bulkEvery = 100;
    const PlainSocket stalled = join("stalled", "A,Bulk");
    std::vector<PlainSocket> readers;
    for (int peer = 0; peer < peers; ++peer)
        readers.push_back(join("reader" + std::to_string(peer), "A"));

    // Each reader counts the lines that came as they should, and stops at the first that did not.
    std::vector<int> inOrder(peers, 0);
    std::vector<std::thread> reading;
    for (int peer = 0; peer < peers; ++peer)
        reading.emplace_back([&, peer] {
            try {
                while (inOrder[peer] < count &&
                       readers[peer].readLine() == "E,A," + std::to_string(inOrder[peer]) + ending)
                    ++inOrder[peer];
            } catch (const std::system_error&) {
                // Waited a minute for a line: the count tells.
            }
        });
    // The stalled peer's share outgrows what a connection may hold back, well before the end.
    const std::string bulk(1 << 20, 'x');
    for (int i = 0; i < count; ++i) {
        manager.triggerEvent("A", std::to_string(i));
        if (i % bulkEvery == 0)
            manager.triggerEvent("Bulk", bulk);
    }
    for (std::thread& thread : reading)
        thread.join();

    EXPECT_THAT(inOrder, testing::Each(count));
    EXPECT_TRUE(log.shows("[ERROR] Could not complete a write operation: No buffer space"));
}

TEST_F(NetworkServer, LeavesNoListenerBehindWhenPeersGoOrItStops) {
    PlainSocket staying = join("staying", "A");
    join("leaving", "A").close();
    EXPECT_TRUE(log.shows("[INFO] client connection closed. \n"));
    server.stop();
    EXPECT_EQ(staying.readLine(), std::nullopt);
    EXPECT_THROW(PlainSocket::connectedTo(server.getPort()), std::system_error);
    EXPECT_TRUE(test::eventually([&] {
        testing::internal::CaptureStdout();
        manager.print();
        return testing::internal::GetCapturedStdout().rfind("\nA\nJoined\n", 0) == 0;
    }));
}

/// Lowers the process's limit of open descriptors to a few more than it has open, for as long as
/// it lives.
class FewDescriptors {
public:
    FewDescriptors() {
        ::getrlimit(RLIMIT_NOFILE, &before_);
        int highest = 0;
        for (const auto& entry : boost::filesystem::directory_iterator("/proc/self/fd"))
            highest = std::max(highest, std::stoi(entry.path().filename().string()));
        const rlimit lowered{static_cast<rlim_t>(highest) + 16, before_.rlim_max};
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }

    ~FewDescriptors() { ::setrlimit(RLIMIT_NOFILE, &before_); }

    /// Takes every descriptor that is left but `spare`, and gives them back when it ends.
    struct Taken {
        explicit Taken(int spare) {
            for (int descriptor; (descriptor = ::open("/dev/null", O_RDONLY)) >= 0;)
                descriptors.push_back(descriptor);
            for (; spare > 0 && !descriptors.empty(); --spare, descriptors.pop_back())
                ::close(descriptors.back());
        }

        ~Taken() {
            for (const int descriptor : descriptors)
                ::close(descriptor);
        }

        std::vector<int> descriptors;
    };

private:
    rlimit before_{};
};

TEST_F(NetworkServer, ServesPeersAgainOnceTheDescriptorsThatRanOutAreFree) {
    // Opened now, since there is no descriptor to open it with later; and read without a stream,
    // since a sanitizer's check of a stream's type needs descriptors of its own.
    const std::string logPath = log.path();
    const int logFile = ::open(logPath.c_str(), O_RDONLY);
    ASSERT_GE(logFile, 0);
    const off_t start = ::lseek(logFile, 0, SEEK_END);
    const auto logShows = [&](const std::string& message) {
        return test::eventually([&] {
            std::string text(1 << 16, '\0');
            const ssize_t count = ::pread(logFile, text.data(), text.size(), start);
            text.resize(count > 0 ? static_cast<std::size_t>(count) : 0);
            return text.find(message) != std::string::npos;
        });
    };

    const FewDescriptors limit;
    std::optional<PlainSocket> early;
    {
        // The peer's socket takes the one descriptor left, and the server has none to accept with.
        const FewDescriptors::Taken all(1);
        early.emplace(PlainSocket::connectedTo(server.getPort()));
        ASSERT_TRUE(logShows("[ERROR] Network Server could not handle new connection."));
    }

    ::close(logFile);
    introduce(*early, "early", "A");
    PlainSocket later = join("later", "A");
    manager.triggerEvent("A", "x");
    EXPECT_EQ(early->readLine(), "E,A,x" + ending);
    EXPECT_EQ(later.readLine(), "E,A,x" + ending);
}

TEST(NetworkedManager, HoldsThePortWhileItIsNetworked) {
    EventManager first;
    EXPECT_TRUE(first.isNetworked());
    EXPECT_TRUE(first.startNetworkServer());
    EXPECT_THROW(EventManager(), boost::system::system_error);

    EventManager second(false);
    EXPECT_THROW(second.startNetworkServer(), boost::system::system_error);
    EXPECT_FALSE(second.isNetworked());
    first.stopNetworkServer();
    EXPECT_FALSE(first.isNetworked());
    EXPECT_TRUE(second.startNetworkServer());
    EXPECT_NO_THROW(PlainSocket::connectedTo(50001));
}

TEST(NetworkedManager, IsJoinedThroughTheControlEvent) {
    const test::LogTail log("EventNetwork.log");
    EventManager server;
    EventManager client(false);
    const Recorder recorder(client, "A");
    client.triggerEvent(names::addNetworkClient, "no such..host");
    client.triggerEvent(names::addNetworkClient, " localhost ,ignored");
    drain(client);
    client.listenToNetworkClient("localhost", "A");
    ASSERT_TRUE(log.shows("Listening to: A"));
    server.triggerEvent("A", "x");
    EXPECT_THAT(recorder.await(1), ElementsAre("A@x@" + server.getUniqueID()));
}

TEST(NetworkedManager, GivesUpOnAHostThatDoesNotAnswerAndDeliversTheEventsAfter) {
    const test::LogTail log("EventNetwork.log");
    // Its one place for a peer waiting to be accepted is taken, so the next is left unanswered.
    PlainSocket silent = PlainSocket::bound(EventManager::networkPort);
    silent.listen(0);
    const PlainSocket waiting = PlainSocket::connectedTo(EventManager::networkPort);

    EventManager manager(false);
    const Recorder after(manager, "After");
    manager.triggerEvent(names::addNetworkClient, "127.0.0.1");
    manager.triggerEvent("After", "");
    after.await(1);
    EXPECT_THAT(log.text(),
                HasSubstr("[ERROR] Could not connect to: 127.0.0.1. Connection timed out"));
}

TEST(NetworkedManager, OpensNoConnectionForAPeerWhateverIDItClaims) {
    EventManager manager;
    const Recorder recorder(manager, names::addNetworkClient);
    PlainSocket port = PlainSocket::bound();
    port.listen();
    manager.addNetworkClient("127.0.0.1", port.port());
    const test::LogTail log("EventNetwork.log");

    PlainSocket asClient = PlainSocket::connectedTo(EventManager::networkPort);
    asClient.send("I," + manager.getUniqueID() + "\r\nE,addNetworkClient,localhost\r\n");
    PlainSocket asServer = port.accept();
    asServer.send("E,addNetworkClient,127.0.0.1, \r\n");
    recorder.await(2);
    EXPECT_THAT(log.text(), Not(HasSubstr("Network client up")));
}

} // namespace
} // namespace kestrane::core::event
