#include "Harness.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace kestrane::benchmarks {

namespace {

bool missedOne = false;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t size = values.size();
    return size == 0 ? 0 : (values[(size - 1) / 2] + values[size / 2]) / 2;
}

std::string formatted(double value, Unit unit) {
    char text[32];
    switch (unit) {
    case Unit::seconds:
        if (value < 1e-3)
            std::snprintf(text, sizeof text, "%.2f us", value * 1e6);
        else if (value < 1)
            std::snprintf(text, sizeof text, "%.2f ms", value * 1e3);
        else
            std::snprintf(text, sizeof text, "%.2f s", value);
        break;
    case Unit::bytes:
        std::snprintf(text, sizeof text, "%.1f MiB", value / (1 << 20));
        break;
    case Unit::perSecond:
        std::snprintf(text, sizeof text, "%.0f k/s", value / 1e3);
        break;
    }
    return text;
}

bool reaches(double ratio, double goal, bool higherIsBetter) {
    return higherIsBetter ? ratio >= goal : ratio <= goal;
}

} // namespace

void alternate(int rounds, const std::function<void()>& one, const std::function<void()>& other) {
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            one();
            other();
        } else {
            other();
            one();
        }
    }
}

Comparison compare(int rounds, const Run& measured, const Run& baseline) {
    std::vector<double> measuredRuns;
    std::vector<double> baselineRuns;
    alternate(
        rounds, [&] { measuredRuns.push_back(measured()); },
        [&] { baselineRuns.push_back(baseline()); });
    return mediansOf(measuredRuns, baselineRuns);
}

Comparison mediansOf(const std::vector<double>& measured, const std::vector<double>& baseline) {
    return {median(measured), median(baseline)};
}

void reportHeading() {
    std::printf("%-56s %12s %12s %7s %6s %6s  %s\n", "work", "measured", "baseline", "ratio",
                "must", "aim", "verdict");
}

void report(const std::string& work, Unit unit, const Comparison& comparison, Goal goal) {
    const double ratio = comparison.ratio();
    const char* verdict = "missed";
    if (reaches(ratio, goal.aimFor, goal.higherIsBetter))
        verdict = "aim reached";
    else if (reaches(ratio, goal.mustReach, goal.higherIsBetter))
        verdict = "reached";
    else
        missedOne = true;
    std::printf("%-56s %12s %12s %6.2fx %5.2fx %5.2fx  %s\n", work.c_str(),
                formatted(comparison.measured, unit).c_str(),
                formatted(comparison.baseline, unit).c_str(), ratio, goal.mustReach, goal.aimFor,
                verdict);
    std::fflush(stdout);
}

void note(const std::string& text) {
    std::printf("  %s\n", text.c_str());
    std::fflush(stdout);
}

void fail(const std::string& why) {
    missedOne = true;
    std::printf("  FAILED: %s\n", why.c_str());
    std::fflush(stdout);
}

bool allReached() {
    return !missedOne;
}

} // namespace kestrane::benchmarks
