#pragma once

#include <string>

namespace kestrane::benchmarks {

/// What the command line asks of the benchmarks.
struct Settings {
    /// How many times each piece of work and its baseline run.
    int rounds = 15;
    /// Where the drawing benchmarks keep their pictures. Empty: only those that differ, here.
    std::string pictures;
};

void benchmarkDrawing(const Settings& settings);
void benchmarkLoading(const Settings& settings);
void benchmarkEvents(const Settings& settings);

/// What a process started by the loading benchmarks does: loads `file` with `reader`, "kestrane"
/// or "assimp", and prints the seconds it took and the bytes it needed at most.
int loadAndMeasure(const std::string& reader, const std::string& file);

} // namespace kestrane::benchmarks
