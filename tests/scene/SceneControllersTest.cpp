#include <core/event/Recorder.h>
#include <support/Eventually.h>
#include <support/SceneBuilding.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>

namespace kestrane::scene {

namespace {

using namespace test;
using boost::make_shared;
using boost::posix_time::milliseconds;
using boost::posix_time::time_duration;

constexpr auto threaded = SceneManager::UpdateMode::Threaded;

struct Probe final : ISceneController {
    bool isReadOnly() override { return false; }
    void attach(boost::shared_ptr<SceneManager>) override { ++attaches; }

    bool update(time_duration elapsed) override {
        microseconds += elapsed.total_microseconds();
        ++updates;
        return onUpdate && onUpdate();
    }

    std::function<bool()> onUpdate;
    std::atomic<int> attaches{0};
    std::atomic<int> updates{0};
    std::atomic<long> microseconds{0};
};

/// Returns once a scene's thread has had the time for several updates.
void letUpdatesPass() {
    const auto clock = make_shared<Probe>();
    const auto manager = makeScene({}, threaded);
    manager->addSceneController(clock);
    EXPECT_TRUE(eventually([&] { return clock->updates >= 5; }));
}

TEST(SceneControllers, AreAttachedAtOnceAndSteppedByHand) {
    const auto manager = makeScene();
    const auto probe = make_shared<Probe>();
    EXPECT_FALSE(manager->addSceneController(nullptr));
    manager->addSceneController(probe);
    manager->addSceneController(probe);
    EXPECT_EQ(probe->attaches, 2);

    letUpdatesPass();
    EXPECT_FALSE(manager->update(milliseconds(7)));
    EXPECT_EQ(probe->updates, 1);
    EXPECT_EQ(probe->microseconds, 7000);

    probe->onUpdate = [] { return true; };
    EXPECT_TRUE(manager->update({}));
}

TEST(SceneControllers, MayThrowOrRemoveOneAnotherDuringAnUpdate) {
    const auto manager = makeScene();
    const auto first = make_shared<Probe>();
    const auto second = make_shared<Probe>();
    const auto third = make_shared<Probe>();
    first->onUpdate = [&]() -> bool {
        manager->removeSceneController(first);
        manager->removeSceneController(second);
        throw std::runtime_error("on purpose");
    };
    for (const auto& probe : {first, second, third})
        manager->addSceneController(probe);

    manager->update({});
    manager->update({});
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(second->updates, 0);
    EXPECT_EQ(third->updates, 2);
}

TEST(SceneControllers, TheThreadPassesTheRealTimeAndSyncsEdits) {
    const auto events = make_shared<core::event::EventManager>(false);
    const core::event::Recorder syncs(*events, "SyncScene");
    const auto start = std::chrono::steady_clock::now();
    const auto manager = makeScene(events, threaded);
    manager->getRoot()->move(1, 0, 0);
    EXPECT_EQ(syncs.await(1).size(), 1u);

    const auto probe = make_shared<Probe>();
    manager->addSceneController(probe);
    ASSERT_TRUE(eventually([&] { return probe->updates >= 3; }));
    const std::chrono::microseconds reported(probe->microseconds);
    EXPECT_GE(reported, std::chrono::milliseconds(29));
    EXPECT_LE(reported, std::chrono::steady_clock::now() - start);
}

TEST(SceneControllers, RemovalWaitsForARunningUpdateAndEndsTheCalls) {
    const auto manager = makeScene({}, threaded);
    const auto probe = make_shared<Probe>();
    std::atomic<bool> finished{false};
    probe->onUpdate = [&] {
        letUpdatesPass();
        return finished = true;
    };
    manager->addSceneController(probe);
    ASSERT_TRUE(eventually([&] { return probe->updates > 0; }));

    EXPECT_TRUE(manager->removeSceneController(probe));
    EXPECT_TRUE(finished);
    EXPECT_EQ(probe.use_count(), 1);
    const int updates = probe->updates;
    letUpdatesPass();
    EXPECT_EQ(probe->updates, updates);
}

TEST(SceneLocks, HoldOffUpdatesButNotReadersOrEditors) {
    const auto manager = makeScene({}, threaded);
    const auto probe = make_shared<Probe>();
    {
        const SceneLock lock(*manager);
        manager->addSceneController(probe);
        manager->lockScene();
        manager->unlockScene();
        auto otherThread = std::async(std::launch::async, [&] {
            manager->unlockScene();
            manager->getNodeByID("root")->move(2, 0, 0);
            return manager->getRoot()->getBVCenter().x();
        });
        EXPECT_EQ(otherThread.get(), 2);
        letUpdatesPass();
        EXPECT_EQ(probe->updates, 0);
    }
    EXPECT_TRUE(eventually([&] { return probe->updates > 0; }));
}

TEST(SceneLocks, ASceneCanBeDroppedWhileLockedOrByItsOwnController) {
    for (const bool byController : {false, true}) {
        auto manager = makeScene({}, threaded);
        auto probe = make_shared<Probe>();
        const boost::weak_ptr<Probe> watched = probe;
        manager->lockScene();
        manager->addSceneController(probe);
        if (byController) {
            SceneManager& locked = *manager;
            probe->onUpdate = [last = std::move(manager)]() mutable {
                last.reset();
                return true;
            };
            locked.unlockScene();
        }
        letUpdatesPass();
        probe.reset();
        manager.reset();
        EXPECT_TRUE(eventually([&] { return watched.expired(); }));
    }
}

} // namespace

} // namespace kestrane::scene
