// Measures the engine against baselines of the same run. See docs/performance.md.
//
// Usage: kestrane-benchmarks [--rounds N] [--pictures FOLDER] [drawing] [loading] [events]

#include "Harness.h"
#include "Settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <set>
#include <string>

using namespace kestrane::benchmarks;

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--load")
        return loadAndMeasure(argv[2], argv[3]);

    Settings settings;
    std::set<std::string> groups;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--rounds" && i + 1 < argc)
            settings.rounds = std::max(1, std::atoi(argv[++i]));
        else if (argument == "--pictures" && i + 1 < argc)
            settings.pictures = argv[++i];
        else if (argument == "drawing" || argument == "loading" || argument == "events")
            groups.insert(argument);
        else {
            std::fprintf(stdout,
                         "Usage: %s [--rounds N] [--pictures FOLDER] [drawing] [loading] "
                         "[events]\n",
                         argv[0]);
            return 2;
        }
    }
    const auto wanted = [&](const char* group) { return groups.empty() || groups.count(group); };

    // With a rasterizer thread for every core, frames vary more from one to the next, since one
    // thread that the system holds up holds up the frame. The figures come out steadier this way.
    setenv("LP_NUM_THREADS", "8", /*overwrite=*/0);

    try {
        reportHeading();
        if (wanted("drawing"))
            benchmarkDrawing(settings);
        if (wanted("loading"))
            benchmarkLoading(settings);
        if (wanted("events"))
            benchmarkEvents(settings);
    } catch (const std::exception& error) {
        std::fprintf(stdout, "%s\n", error.what());
        return 1;
    }
    return allReached() ? 0 : 3;
}
