#include <kestrane/core/process/ProcessManager.h>
#include <kestrane/core/process/WaitProcess.h>

#include <support/Eventually.h>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <functional>

namespace kestrane::core::process {
namespace {

namespace pt = boost::posix_time;
using test::eventually;

/// Gains 40 ms with each reading.
class SteppingClock final : public system::IClock {
public:
    pt::ptime getTime() override { return time_ += pt::milliseconds(40); }
    void start() override {}
    void stop() override {}
    void pause() override {}
    void unpause() override {}
    void setSpeed(float) override {}

private:
    pt::ptime time_{boost::gregorian::date(2000, 1, 1)};
};

/// Is done after a number of steps, and keeps a history of its calls.
class Steps final : public IProcess {
public:
    explicit Steps(int count) : left_(count) {}

    void init(ProcessManager*) override {
        duringInit();
        history_ += "init";
    }

    void run(pt::time_duration elapsed) override {
        history_ += " " + std::to_string(elapsed.total_milliseconds());
        --left_;
        duringRun();
    }

    bool done() override { return left_ == 0; }
    void destroy() override { destroyed = true; }

    /// Waits for the end of the process.
    std::string history() const {
        return eventually([this] { return destroyed.load(); }) ? history_ : "never destroyed";
    }

    std::function<void()> duringInit = [] {};
    std::function<void()> duringRun = [] {};
    std::atomic<bool> destroyed = false;

private:
    int left_;
    std::string history_;
};

class Processes : public testing::Test {
protected:
    Processes() { manager.setClock(boost::make_shared<SteppingClock>()); }

    boost::shared_ptr<Steps> attach(int steps) {
        auto process = boost::make_shared<Steps>(steps);
        manager.attachProcess(process);
        return process;
    }

    ProcessManager manager;
};

TEST_F(Processes, RunOnTheClockUntilTheyAreDone) {
    manager.setClock(nullptr);
    manager.attachProcess(nullptr);
    const auto endless = attach(-1);
    EXPECT_EQ(attach(3)->history(), "init 40 40 40");
    EXPECT_EQ(attach(0)->history(), "init");
    EXPECT_EQ(manager.getProcessCount(), 1u);
    EXPECT_FALSE(endless->destroyed);
}

TEST_F(Processes, DoNotRunBeforeTheirInitHasReturned) {
    const auto process = boost::make_shared<Steps>(1);
    process->duringInit = [&] { EXPECT_EQ(attach(2)->history(), "init 40 40"); };
    manager.attachProcess(process);
    EXPECT_EQ(process->history(), "init 40");
}

TEST_F(Processes, EndWhenTheyThrowAndLeaveTheOthersRunning) {
    const auto process = boost::make_shared<Steps>(-1);
    process->duringRun = [] { throw std::runtime_error("failed"); };
    manager.attachProcess(process);
    EXPECT_EQ(attach(2)->history(), "init 40 40");
    EXPECT_EQ(process->history(), "init 40");
}

TEST_F(Processes, FollowAWaitInTheirOrder) {
    std::string order;
    const auto wait = boost::make_shared<WaitProcess>(pt::milliseconds(100));
    boost::shared_ptr<Steps> follower;
    for (const char name : {'a', 'b'}) {
        follower = boost::make_shared<Steps>(1);
        follower->duringRun = [&, name] { order += wait->done() ? name : '?'; };
        wait->attach(follower);
        wait->attach(nullptr);
    }
    manager.attachProcess(wait);
    EXPECT_EQ(follower->history(), "init 40");
    EXPECT_EQ(order, "ab");
}

TEST(ProcessManager, HandsOutNoTimeWhileItsClockIsStopped) {
    ProcessManager manager;
    manager.getClock()->stop();
    const auto process = boost::make_shared<Steps>(2);
    manager.attachProcess(process);
    EXPECT_EQ(process->history(), "init 0 0");
}

TEST(WaitProcess, IsDoneWithLessThanAMillisecondLeft) {
    WaitProcess wait(pt::milliseconds(100));
    wait.run(pt::milliseconds(99));
    EXPECT_FALSE(wait.done());
    wait.run(pt::microseconds(500));
    EXPECT_TRUE(wait.done());
}

} // namespace
} // namespace kestrane::core::process
