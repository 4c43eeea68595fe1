#pragma once

#include "Levels.h"
#include "Watchdog.h"

#include <boost/filesystem/path.hpp>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace kestrane::soak {

class Activity;
class Hand;
class Peers;
struct PeerCounts;

struct Options {
    std::chrono::seconds duration{std::chrono::minutes(5)};

    /// How long any activity may go without progress before the run fails.
    std::chrono::seconds patience{60};

    std::uint32_t seed = 1;

    /// Where the last frames of each scene go, as PNG files. Nowhere when empty.
    boost::filesystem::path pictures;
};

/// Draws frames through a real window on a headless context for a while, as a host would, while
/// other threads give input, edit the scene, reload effects and flood the event network; then
/// judges whether memory, GL names and the time that events wait levelled off.
///
/// Lives on the thread that draws, which is the one that constructs it.
class Soak {
public:
    explicit Soak(Options options);
    ~Soak();

    /// The exit status: 0 when the run held up.
    int run();

private:
    struct Stage;

    std::vector<std::unique_ptr<Activity>> startActivities(Stage& stage, Hand& hand);
    std::unique_ptr<Peers> startPeers(Stage& stage);

    /// Draws until the time is up, and returns how many frames it drew.
    long drawAll(Stage& stage, const PeerCounts& peers);

    /// Shows the other scene.
    void switchScenes(Stage& stage);

    // Each prints its part of the report, and says whether the run held up in it.
    bool reportTraffic(const Stage& stage, const PeerCounts& peers, long frames) const;
    bool reportLevels() const;
    bool releaseWindow(Stage& stage) const;

    const Options options_;
    Watchdog watchdog_;
    Level memory_{"resident memory", "MB", 24};
    Level glNames_{"GL names", "names", 8};
    Level eventDelay_{"event delay", "ms", 1000, Level::Judged::byMedian};
};

} // namespace kestrane::soak
