#include <kestrane/core/event/EventNetworkClient.h>

#include <core/event/Flood.h>
#include <core/event/Recorder.h>
#include <support/LogTail.h>
#include <support/PlainSocket.h>

#include <boost/system/system_error.hpp>
#include <gmock/gmock.h>

namespace kestrane::core::event {
namespace {

using test::eventually;
using test::PlainSocket;
using testing::ElementsAre;
using testing::HasSubstr;

constexpr char host[] = "127.0.0.1";

class NetworkClient : public testing::Test {
protected:
    /// Adds a client, and returns the server's end of it after the introduction.
    PlainSocket connect() {
        port.listen();
        client = manager.addNetworkClient(host, port.port());
        PlainSocket server = port.accept();
        EXPECT_EQ(server.readLine(), "I," + manager.getUniqueID() + "\r\n");
        return server;
    }

    const test::LogTail log{"EventNetwork.log"};
    PlainSocket port = PlainSocket::bound();
    EventManager manager{false};
    boost::shared_ptr<EventNetworkClient> client;
};

TEST_F(NetworkClient, AsksForEachTypeOnOneLine) {
    PlainSocket server = connect();
    EXPECT_TRUE(client->active());
    EXPECT_TRUE(log.shows("[INFO] Network client up."));
    client->listenTo("A");
    manager.listenToNetworkClient("elsewhere", "Wrong");
    manager.registerProxyEventListenerFromLua(host, "B\r\nI");
    EXPECT_EQ(server.readLine(), "L,A\r\n");
    EXPECT_EQ(server.readLine(), "L,B  I\r\n");
}

TEST_F(NetworkClient, RaisesTheWellFormedEventLinesOnly) {
    const Recorder recorder(manager, "*");
    PlainSocket server = connect();
    server.send("E, Ping , abc ,\tX \r\n"
                "E,NoID,data\r\nE,NoData,,X\r\n E,Blank,a,X\r\nI,a,b,c\r\nL,a,b,c\r\nE\r\n\r\n,\r\n"
                ",E,,Commas,a,b,c,X\r\n"
                "E,Bare,a,X\nE,Spl");
    recorder.await(2);
    server.send("it,a,X\r\n");
    EXPECT_THAT(recorder.await(4),
                ElementsAre("Ping@abc@X", "Commas@a@b", "Bare@a@X", "Split@a@X"));
}

TEST_F(NetworkClient, HoldsBackAServerThatFloodsFasterThanItsEventsAreDelivered) {
    HeldTally held(manager);
    PlainSocket server = connect();
    const Flood sent = flood(server, held, ",server\r\n", std::size_t{256} << 20);
    EXPECT_TRUE(sent.heldBack);
    EXPECT_TRUE(held.awaitInOrder(sent.lines));
}

TEST_F(NetworkClient, StopsWhenTheServerGoes) {
    connect().close();
    EXPECT_TRUE(eventually([&] { return !client->active(); }));
    EXPECT_TRUE(log.shows("[INFO] Server is down. Disconnecting..."));
}

TEST_F(NetworkClient, DropsAServerThatNeverEndsItsLine) {
    PlainSocket server = connect();
    server.send(std::string(2 << 20, 'x'));
    EXPECT_EQ(server.readLine(), std::nullopt);
    EXPECT_FALSE(client->active());
    EXPECT_TRUE(log.shows("[ERROR] Could not handle a read operation: Message too long"));
}

TEST_F(NetworkClient, DropsAServerThatNeverReads) {
    const PlainSocket server = connect();
    const EventType huge(std::string(1 << 20, 'x'));
    for (int i = 0; i < 100; ++i)
        client->listenTo(huge);
    EXPECT_TRUE(eventually([&] { return !client->active(); }));
}

TEST_F(NetworkClient, IsInactiveWhenNobodyAccepts) {
    client = manager.addNetworkClient(host, port.port());
    EXPECT_FALSE(client->active());
    EXPECT_THAT(log.text(), HasSubstr("[ERROR] Could not connect to: 127.0.0.1"));
    EXPECT_THAT(log.text(), Not(HasSubstr("Network client up")));

    client->listenTo("A");
    EXPECT_TRUE(log.shows("[ERROR] Could not complete a write to: 127.0.0.1. "));
}

TEST_F(NetworkClient, FailsForAHostThatCannotBeResolved) {
    EXPECT_THAT(
        [&] { manager.addNetworkEventManagerFromLua("no such..host"); },
        testing::ThrowsMessage<boost::system::system_error>(testing::StartsWith("resolve")));
}

TEST_F(NetworkClient, OfOneHostAreAllToldWhatToAskForButRemovedOneByOne) {
    PlainSocket firstServer = connect();
    const auto first = client;
    PlainSocket secondServer = connect();
    manager.listenToNetworkClient(host, "A");
    EXPECT_EQ(firstServer.readLine(), "L,A\r\n");
    EXPECT_EQ(secondServer.readLine(), "L,A\r\n");
    manager.removeNetworkClient(host);
    EXPECT_NE(first->active(), client->active());
}

TEST_F(NetworkClient, RemovedByPointerLastsUntilItIsReleased) {
    PlainSocket server = connect();
    manager.removeNetworkClient(client);
    manager.listenToNetworkClient(host, "Forgotten");
    client->listenTo("A");
    EXPECT_EQ(server.readLine(), "L,A\r\n");
    client.reset();
    EXPECT_EQ(server.readLine(), std::nullopt);
}

} // namespace
} // namespace kestrane::core::event
