#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// Each figure is the median of a piece of work against the median of its baseline, the two run in
// turn within the same process, so that what the machine is doing meanwhile weighs on both alike.

namespace kestrane::benchmarks {

/// One run of a piece of work, yielding its quantity: seconds, bytes or events per second.
using Run = std::function<double()>;

/// The medians of a piece of work and of its baseline.
struct Comparison {
    double measured = 0;
    double baseline = 0;

    double ratio() const { return measured / baseline; }
};

/// Runs each of the two `rounds` times, in pairs. The pairs alternate which of the two goes first.
void alternate(int rounds, const std::function<void()>& one, const std::function<void()>& other);

/// The medians of `rounds` runs of each, made as alternate() makes them.
Comparison compare(int rounds, const Run& measured, const Run& baseline);

/// The medians of runs that were made in turn elsewhere, when one run yields several figures.
Comparison mediansOf(const std::vector<double>& measured, const std::vector<double>& baseline);

/// The ratio that a figure must reach and the one it aims for. Ratios of times and sizes must stay
/// below their goals, ratios of rates above.
struct Goal {
    double mustReach;
    double aimFor;
    bool higherIsBetter = false;
};

enum class Unit { seconds, bytes, perSecond };

/// Prints one row of the results.
void report(const std::string& work, Unit unit, const Comparison& comparison, Goal goal);

/// Prints the heading of the rows.
void reportHeading();

/// Prints a line of its own between the rows, such as how two pictures compare.
void note(const std::string& text);

/// Prints why the figures cannot be trusted, and counts that as a figure missed.
void fail(const std::string& why);

/// Whether every figure reported so far has reached what it must.
bool allReached();

class Stopwatch {
public:
    double seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point start_ = Clock::now();
};

/// The seconds that `work` takes.
template <typename Work>
double timeOf(Work&& work) {
    const Stopwatch stopwatch;
    work();
    return stopwatch.seconds();
}

} // namespace kestrane::benchmarks
