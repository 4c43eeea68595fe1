#pragma once

#include <string>
#include <vector>

namespace kestrane::soak {

/// One measure taken again and again over a run, which has to level off: whatever it reaches in
/// the second half of the run it has to have nearly reached in the first.
class Level {
public:
    /// What a half of the run is judged by: its highest value, for what only grows when something
    /// is kept, or its median, for what comes in bursts and goes again, such as a wait.
    enum class Judged { byHighest, byMedian };

    /// `slack` is the rise that counts as noise, in the measure's unit.
    Level(std::string name, std::string unit, double slack, Judged judged = Judged::byHighest);

    void add(double seconds, double value);

    /// Whether what the second half added to the value that judges the first half, its highest or
    /// its median, is at most the slack or half of what the first half added to the start. A run
    /// that rises at an even pace adds as much as its first half did; one that levels off adds
    /// little.
    bool levelsOff(double runSeconds) const;

    /// The start, the value that judges each half, and the end.
    std::string summary(double runSeconds) const;

    double last() const { return samples_.empty() ? 0 : samples_.back().value; }

private:
    struct Sample {
        double seconds;
        double value;
    };

    struct Halves {
        double start = 0;
        double first = 0;  ///< The highest or the median value of the first half.
        double second = 0; ///< The same of the second half.
    };

    Halves halves(double runSeconds) const;

    const std::string name_;
    const std::string unit_;
    const double slack_;
    const Judged judged_;
    std::vector<Sample> samples_;
};

/// The memory that the process holds, in megabytes.
double residentMegabytes();

/// How many GL names of each kind exist in the current context.
struct GLNameCounts {
    int buffers, textures, framebuffers, renderbuffers, programs, shaders, lists;

    int total() const {
        return buffers + textures + framebuffers + renderbuffers + programs + shaders + lists;
    }

    /// Each kind that has names, as in "2 textures, 1 program".
    std::string describe() const;
};

GLNameCounts liveGLNames();

} // namespace kestrane::soak
