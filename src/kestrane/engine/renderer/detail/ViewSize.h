#pragma once

#include <Eigen/Core>

namespace kestrane::engine::renderer::detail {

/// What layouts, viewports and renderers assume until they are told a size.
inline Eigen::Vector2i initialViewSize() {
    return {800, 600};
}

/// False for the size of a minimised window.
inline bool hasArea(const Eigen::Vector2i& size) {
    return size.x() > 0 && size.y() > 0;
}

inline float aspectRatioOf(const Eigen::Vector2i& size) {
    return static_cast<float>(size.x()) / static_cast<float>(size.y());
}

} // namespace kestrane::engine::renderer::detail
