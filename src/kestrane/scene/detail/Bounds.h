#pragma once

#include <Eigen/Geometry>

#include <cstdint>

namespace kestrane::scene::detail {

/// The box of a geometry or a controller; empty if it has none.
template <typename Bounded>
Eigen::AlignedBox3d boxOf(const Bounded& bounded) {
    if (!bounded.hasBounds())
        return {};
    return {bounded.getBVMin().template cast<double>(), bounded.getBVMax().template cast<double>()};
}

/// The box around `box` after `transform`. Empty if `box` is, or if the result is not finite.
Eigen::AlignedBox3d transformed(const Eigen::AlignedBox3d& box,
                                const Eigen::AffineCompact3d& transform);

/// `point` within the range of single precision, with 0 for what is not a number.
Eigen::Vector3f finite(const Eigen::Vector3d& point);

/// Counts the changes to geometries whose bounds had been read. Geometries do not know their nodes,
/// so a node's bounds hold only for the revision in which they were computed.
std::uint64_t geometryRevision();
void advanceGeometryRevision();

} // namespace kestrane::scene::detail
