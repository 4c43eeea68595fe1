#pragma once

namespace kestrane::scene {

/// The world axis that points up.
enum class UpAxis { X = 0, Y = 1, Z = 2 };

} // namespace kestrane::scene
