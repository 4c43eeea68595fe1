// The reference host: shows, pictures, times and converts COLLADA documents.

#include "Controls.h"
#include "Desktop.h"
#include "Document.h"
#include "Headless.h"

#include <offscreen/OffscreenContext.h>

#include <iostream>

namespace {

using namespace kestrane::viewer;

enum ExitStatus { succeeded = 0, failed = 1, misused = 2 };

void run(Options options) {
    if (options.document.empty())
        options.document = bundledDataFolder() / "sample.dae";

    if (options.help)
        std::cout << optionsHelp << '\n' << controlsHelp;
    else if (options.opensWindow())
        runOnDesktop(options);
    else
        runHeadless(options);
}

} // namespace

int main(int argc, char** argv) {
    kestrane::offscreen::keepHeapBetweenFrames();
    try {
        run(parseOptions({argv + 1, argv + argc}));
        return succeeded;
    } catch (const UsageError& error) {
        std::cerr << "kestrane-viewer: " << error.what() << " (see --help)\n";
        return misused;
    } catch (const std::exception& error) {
        std::cerr << "kestrane-viewer: " << error.what() << '\n';
        return failed;
    }
}
