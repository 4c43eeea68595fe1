#include <kestrane/scene/detail/Bounds.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

namespace kestrane::scene::detail {

namespace {

std::atomic<std::uint64_t> revision{0};

} // namespace

Eigen::AlignedBox3d transformed(const Eigen::AlignedBox3d& box,
                                const Eigen::AffineCompact3d& transform) {
    if (box.isEmpty())
        return {};
    const Eigen::AlignedBox3d result = box.transformed(transform);
    return result.min().allFinite() && result.max().allFinite() ? result : Eigen::AlignedBox3d();
}

Eigen::Vector3f finite(const Eigen::Vector3d& point) {
    return point.unaryExpr([](double value) {
        constexpr double largest = std::numeric_limits<float>::max();
        return std::isnan(value) ? 0.0f : static_cast<float>(std::clamp(value, -largest, largest));
    });
}

std::uint64_t geometryRevision() {
    return revision;
}

void advanceGeometryRevision() {
    ++revision;
}

} // namespace kestrane::scene::detail
