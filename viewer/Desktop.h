#pragma once

#include "Options.h"

namespace kestrane::viewer {

/// Shows the document in a window until the user closes it. Throws std::runtime_error.
void runOnDesktop(const Options& options);

} // namespace kestrane::viewer
