// Runs the engine for some minutes under load and checks that it holds up. docs/endurance.md
// tells what it does and how to read its report.

#include "Soak.h"

#include <offscreen/OffscreenContext.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

void usage() {
    std::fprintf(stderr, "usage: kestrane-soak [--seconds N] [--patience N] [--seed N] "
                         "[--pictures FOLDER]\n");
    std::exit(2);
}

kestrane::soak::Options parse(int count, char** arguments) {
    kestrane::soak::Options options;
    for (int i = 1; i < count; ++i) {
        const std::string name = arguments[i];
        if (i + 1 == count)
            usage();
        const std::string value = arguments[++i];
        try {
            if (name == "--seconds")
                options.duration = std::chrono::seconds(std::stoul(value));
            else if (name == "--patience")
                options.patience = std::chrono::seconds(std::stoul(value));
            else if (name == "--seed")
                options.seed = static_cast<std::uint32_t>(std::stoul(value));
            else if (name == "--pictures")
                options.pictures = value;
            else
                usage();
        } catch (const std::logic_error&) {
            usage();
        }
    }
    return options;
}

} // namespace

int main(int count, char** arguments) {
    kestrane::offscreen::keepHeapBetweenFrames();
    try {
        return kestrane::soak::Soak(parse(count, arguments)).run();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "FAILED: %s\n", error.what());
        return EXIT_FAILURE;
    }
}
