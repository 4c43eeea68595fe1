#include <kestrane/core/system/MillisecClock.h>

#include <support/Eventually.h>

#include <gtest/gtest.h>

#include <cmath>

namespace kestrane::core::system {
namespace {

using std::chrono::steady_clock;
using namespace std::chrono_literals;

double millisecondsSince(steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(steady_clock::now() - start).count();
}

TEST(MillisecClock, KeepsItsSpeedHoweverOftenItIsRead) {
    for (const float speed : {0.25f, 1.0f, 8.0f}) {
        MillisecClock clock;
        for (const float wanted : {speed, 0.0f, -1.0f, NAN})
            clock.setSpeed(wanted);

        // The clock's interval lies between these two, however the thread is scheduled.
        const auto outer = steady_clock::now();
        const auto first = clock.getTime();
        const auto inner = steady_clock::now();
        while (steady_clock::now() < inner + 20ms)
            clock.getTime();
        const double least = millisecondsSince(inner);
        const auto passed = (clock.getTime() - first).total_milliseconds();
        EXPECT_GE(passed, least * speed - 1) << speed;
        EXPECT_LE(passed, millisecondsSince(outer) * speed + 1) << speed;
    }
}

TEST(MillisecClock, DoesNotCountAPause) {
    MillisecClock clock;
    const auto before = clock.getTime();
    clock.pause();
    const auto paused = steady_clock::now();
    ASSERT_TRUE(test::eventually([&] { return millisecondsSince(paused) > 20; }));
    EXPECT_TRUE(clock.getTime() == before);

    const auto resumed = steady_clock::now();
    clock.unpause();
    const auto passed = (clock.getTime() - before).total_milliseconds();
    EXPECT_LE(passed, millisecondsSince(resumed) + 1);
}

TEST(MillisecClock, HasATimeFromStartToStopAndIsNotStartedTwice) {
    MillisecClock clock(false);
    EXPECT_TRUE(clock.getTime().is_not_a_date_time());

    clock.start();
    clock.setSpeed(1e6f);
    const auto tomorrow = clock.getTime() + boost::posix_time::hours(24);
    ASSERT_TRUE(test::eventually([&] { return clock.getTime() > tomorrow; }));
    clock.start();
    EXPECT_TRUE(clock.getTime() > tomorrow);

    clock.stop();
    EXPECT_TRUE(clock.getTime().is_not_a_date_time());
}

} // namespace
} // namespace kestrane::core::system
