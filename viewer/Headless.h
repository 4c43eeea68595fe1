#pragma once

#include "Options.h"

namespace kestrane::viewer {

/// Times frames, writes a picture and saves, as far as the options ask. It needs OpenGL only to
/// draw, and never a display. Throws std::runtime_error.
void runHeadless(const Options& options);

} // namespace kestrane::viewer
