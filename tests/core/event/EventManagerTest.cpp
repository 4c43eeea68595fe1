#include <kestrane/core/event/EventBase.h>

#include <core/event/Recorder.h>
#include <support/LogTail.h>

#include <boost/make_shared.hpp>
#include <gmock/gmock.h>

#include <atomic>
#include <future>

namespace kestrane::core::event {
namespace {

using test::eventually;
using testing::ElementsAre;
using testing::IsEmpty;

/// Holds the dispatch thread inside a handler from construction until open().
class Gate : public EventBase {
public:
    explicit Gate(const boost::shared_ptr<EventManager>& manager) : EventBase(manager) {
        registerHandler("Gate", [this](Event) {
            entered_ = true;
            left = eventually([this] { return open_.load(); });
        });
        triggerEvent("Gate", "");
        EXPECT_TRUE(eventually([this] { return entered_.load(); }));
    }

    ~Gate() override {
        open();
        setEventManager({});
    }

    void open() { open_ = true; }

    std::atomic<bool> left = false;

private:
    std::atomic<bool> entered_ = false;
    std::atomic<bool> open_ = false;
};

class Events : public testing::Test {
protected:
    /// A handler that notes `name` in `calls`.
    EventBase::Handler note(const std::string& name) {
        return [this, name](Event) { calls.push_back(name); };
    }

    void deliver(const std::string& type) {
        manager->triggerEvent(type, "");
        drain(*manager);
    }

    std::vector<std::string> calls;
    boost::shared_ptr<EventManager> manager = boost::make_shared<EventManager>(false);
    const std::string id = manager->getUniqueID();
};

TEST_F(Events, ArriveInOrderWithTheManagersIDUnlessTheyHaveOne) {
    EXPECT_THAT(id, testing::MatchesRegex(
                        "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    EXPECT_NE(EventManager(false).getUniqueID(), id);

    const test::LogTail log("EventManager.log");
    const Recorder recorder(*manager, "A");
    manager->triggerEvent("A", "1");
    manager->triggerEvent("Other", "");
    manager->triggerEvent(Event("A", "2", "elsewhere"));
    manager->triggerEventFromLua("A", "3");
    EXPECT_THAT(recorder.await(3), ElementsAre("A@1@" + id, "A@2@elsewhere", "A@3@" + id));
    EXPECT_TRUE(log.shows(" : [INFO] Triggered Event from Lua: Event( A, 3)\n"));
}

/// A host's manager that marks every event it is given before it queues it.
class MarkingManager : public EventManager {
public:
    MarkingManager() : EventManager(false) {}

    void triggerEvent(const Event& event) override {
        EventManager::triggerEvent(Event(event.type(), event.data().getData() + "+marked"));
    }
    using EventManager::triggerEvent;
};

TEST(EventsOfAHostsManager, AllPassThroughItsTriggerEvent) {
    const auto manager = boost::make_shared<MarkingManager>();
    const Recorder recorder(*manager, "A");
    EventBase component(manager);
    manager->triggerEvent("A", "1");
    component.triggerEvent("A", "2");
    component.triggerEvent(Event("A", "3"));
    manager->triggerEventFromLua("A", "4");
    EXPECT_THAT(recorder.await(4),
                ElementsAre(testing::HasSubstr("1+marked"), testing::HasSubstr("2+marked"),
                            testing::HasSubstr("3+marked"), testing::HasSubstr("4+marked")));
}

TEST_F(Events, AreDroppedOnlyWhenTheyRepeatTheLastOneWaiting) {
    const Recorder recorder(*manager, "A");
    Gate gate(manager);
    for (const char* data : {"x", "x", "y", "x", "x"})
        manager->triggerEvent(Event("A", data, "id"));
    gate.open();
    recorder.await(3);
    manager->triggerEvent(Event("A", "x", "id"));
    drain(*manager);
    EXPECT_THAT(recorder.events(), ElementsAre("A@x@id", "A@y@id", "A@x@id", "A@x@id"));
}

TEST_F(Events, RaisedByAHandlerWaitForThoseAlreadyQueued) {
    EventBase component(manager);
    component.registerHandler("A", [&](Event) {
        calls.push_back("A");
        component.triggerEvent("C", "");
    });
    component.registerHandler("B", note("B"));
    component.registerHandler("C", note("C"));
    const Recorder last(*manager, "C");
    Gate gate(manager);
    manager->triggerEvent("A", "");
    manager->triggerEvent("B", "");
    gate.open();
    last.await(1);
    EXPECT_THAT(calls, ElementsAre("A", "B", "C"));
}

TEST_F(Events, FromManyThreadsAllArriveInTheOrderOfEachThread) {
    constexpr int count = 2000;
    std::map<std::string, int> next;
    EventBase component(manager);
    component.registerHandler("A", [&](Event event) {
        EXPECT_EQ(event.data().getArg(2), std::to_string(next[event.data().getArg(1)]++));
    });
    std::vector<std::future<void>> threads;
    for (const std::string thread : {"a", "b", "c"})
        threads.push_back(std::async(std::launch::async, [&, thread] {
            for (int i = 0; i < count; ++i)
                component.triggerEvent("A", thread + "," + std::to_string(i));
        }));
    threads.clear();
    drain(*manager);
    EXPECT_EQ(next, (std::map<std::string, int>{{"a", count}, {"b", count}, {"c", count}}));
}

TEST_F(Events, ReachTheListenersOfTheirTypeAndThenThoseOfAnyType) {
    EventBase any(manager), both(manager);
    any.registerHandler("*", note("any"));
    both.registerHandler("A", note("own"));
    both.registerHandler("A", note("dropped"));
    both.registerHandler("*", note("star"));
    Recorder last(*manager, "*");
    manager->triggerEvent("A", "");
    last.await(1);
    EXPECT_THAT(calls, ElementsAre("own", "star", "any", "own", "star"));
}

TEST_F(Events, ReachEveryListenerWholeWhatTheOthersDoWithTheirCopies) {
    const std::string payload = "node1, " + std::string(200, '7');
    std::vector<Event> kept;
    EventBase changer(manager), keeper(manager);
    changer.registerHandler("NodeMoved", [](Event event) { event.setUniqueID("changed"); });
    keeper.registerHandler("NodeMoved", [&](Event event) { kept.push_back(std::move(event)); });
    Recorder last(*manager, "NodeMoved");
    manager->triggerEvent("NodeMoved", payload);
    const std::string whole = "NodeMoved@" + payload + "@" + id;
    EXPECT_THAT(last.await(1), ElementsAre(whole));
    drain(*manager);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(StringSerialization::toString(kept[0]), whole);
    EXPECT_EQ(kept[0].getEventData().getArg(1), "node1");
}

TEST_F(Events, GoOnToTheNextListenerWhenAHandlerThrows) {
    const test::LogTail log("EventManager.log");
    EventBase first(manager), second(manager), third(manager);
    first.registerHandler("A", [](Event) { throw std::runtime_error("out of luck"); });
    second.registerHandler("A", [](Event) { throw 1; });
    third.registerHandler("A", note("third"));
    deliver("A");
    EXPECT_THAT(calls, ElementsAre("third"));
    EXPECT_TRUE(log.shows("[EXCEPTION] A handler of A failed: out of luck"));
}

TEST_F(Events, MayBeHandledByChangingTheListeners) {
    EventBase first(manager), late(manager);
    auto second = std::make_unique<EventBase>(manager);
    first.registerHandler("A", [&](Event) {
        second.reset();
        late.registerHandler("A", note("late"));
        manager->removeEventListener(&first, "A");
        calls.push_back(manager->isRegistered(&first) ? "still there" : "first");
    });
    second->registerHandler("A", note("second"));
    deliver("A");
    deliver("A");
    EXPECT_THAT(calls, ElementsAre("first", "late"));
}

TEST_F(Events, MayBeHandledByDestroyingTheComponentAndItsManager) {
    std::promise<void> raised;
    auto alive = std::make_shared<int>();
    const std::weak_ptr<int> handler = alive;

    auto* component = new EventBase(boost::make_shared<EventManager>(false));
    component->registerHandler("A", [go = raised.get_future().share(), component, alive](Event) {
        go.wait();
        delete component;
        ++*alive;
    });
    component->registerHandler("*", [](Event) { ADD_FAILURE() << "called after its removal"; });
    alive.reset();
    component->triggerEvent("A", "");
    component->triggerEvent("B", "");
    raised.set_value();
    EXPECT_TRUE(eventually([&] { return handler.expired(); }));
}

TEST_F(Events, RemovalWaitsForItsOwnListenerAndForNoOther) {
    Gate gate(manager);
    {
        EventBase other(manager);
        other.registerHandler("Gate", note("other"));
    }
    EXPECT_FALSE(gate.left);

    auto removal = std::async(std::launch::async, [&] {
        gate.setEventManager({});
        return gate.left.load();
    });
    ASSERT_TRUE(eventually([&] { return !manager->isRegistered(&gate); }));
    gate.open();
    EXPECT_TRUE(removal.get());
}

TEST_F(Events, StillQueuedAreDroppedWithTheManager) {
    struct Releaser final : EventListener {
        void handleEvent(Event) override {
            if (++received > 1)
                return;
            thread_local const std::shared_ptr<void> atThreadExit(
                nullptr, [this](void*) { threadEnded = true; });
            handedOver.get_future().wait();
            manager.reset();
        }
        boost::shared_ptr<EventManager> manager;
        std::promise<void> handedOver;
        std::atomic<bool> threadEnded = false;
        int received = 0;
    } releaser;

    manager->registerEventListener(&releaser, "A");
    manager->registerEventListener(&releaser, "*");
    manager->triggerEvent("A", "");
    manager->triggerEvent("B", "");
    releaser.manager = std::move(manager);
    releaser.handedOver.set_value();
    ASSERT_TRUE(eventually([&] { return releaser.threadEnded.load(); }));
    EXPECT_EQ(releaser.received, 1);
}

TEST_F(Events, RaisedHereCountAsLocalEvenBehindAPeersTwin) {
    EventBase component(manager);
    component.registerHandler(
        "A", [&](Event event) { calls.push_back(event.isRemote() ? "remote" : "local"); });
    Gate gate(manager);
    Event twin("A", "");
    twin.setRemote(true);
    manager->triggerEvent(twin);
    manager->triggerEvent("A", "");
    manager->triggerEvent(twin);
    gate.open();
    drain(*manager);
    EXPECT_THAT(calls, ElementsAre("local"));
}

TEST_F(Events, RegistryPrintsEveryTypeItHasKnown) {
    const test::LogTail log("EventManager.log");
    Recorder recorder(*manager, "b");
    manager->registerEventListener(&recorder, "b");
    manager->registerEventListener(&recorder, "Z");
    manager->registerEventListener(nullptr, "b");
    manager->removeEventListener(&recorder, "Z");
    manager->removeEventListener(&recorder, "never");
    EXPECT_TRUE(log.shows("Already registered to listen to this event type: b\n"));

    std::ostringstream expected;
    expected << "\nZ\naddNetworkClient\n Listener 1: " << static_cast<EventListener*>(manager.get())
             << "\nb\n Listener 1: " << &recorder << "\n";
    testing::internal::CaptureStdout();
    manager->print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected.str());
}

TEST_F(Events, RulesAreReplacedButNeverByNothing) {
    struct Rule final : IEventRule {
        void apply(Event) override {}
    };
    const test::LogTail log("EventManager.log");
    const boost::shared_ptr<IEventRule> second = boost::make_shared<Rule>();
    manager->addRule("A", boost::make_shared<Rule>());
    manager->addRule("A", second);
    manager->addRule("A", nullptr);
    manager->addRule("B", nullptr);
    EXPECT_EQ(manager->getRules(), (EventManager::Rules{{"A", second}}));
    EXPECT_TRUE(log.shows("[WARN] replacing rule for events of type: A\n"));
}

TEST_F(Events, ReachAComponentOnlyWhileItHasTheManager) {
    const Recorder raised(*manager, "Raised");
    EventBase component(nullptr);
    component.registerHandler("A", note("a"));
    component.registerHandler("B", note("b"));
    component.handleEvent(Event("A", ""));
    EXPECT_THAT(calls, IsEmpty());

    component.setEventManager(manager);
    deliver("B");
    component.setEventManager({});
    component.triggerEvent("Raised", "");
    deliver("B");
    component.setEventManager(manager);
    deliver("A");
    EXPECT_THAT(calls, ElementsAre("b", "a"));
    EXPECT_THAT(raised.events(), IsEmpty());
}

TEST_F(Events, ReachACopyOnlyOnceItIsGivenTheManager) {
    EventBase component(manager);
    component.registerHandler("A", note("a"));
    EventBase copy(component);
    EXPECT_EQ(copy.getEventManager(), manager);
    EXPECT_FALSE(manager->isRegistered(&copy));
    copy.setEventManager(manager);
    deliver("A");
    EXPECT_THAT(calls, ElementsAre("a", "a"));

    copy = EventBase(nullptr);
    EXPECT_FALSE(manager->isRegistered(&copy));
}

} // namespace
} // namespace kestrane::core::event
