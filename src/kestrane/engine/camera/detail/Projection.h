#pragma once

#include <Eigen/Geometry>

namespace kestrane::engine::camera::detail {

/// A point under a projective matrix, divided by its w. Zero where w is.
inline Eigen::Vector3f projected(const Eigen::Matrix4f& matrix, const Eigen::Vector3f& point) {
    const Eigen::Vector4f result = matrix * point.homogeneous();
    if (result.w() == 0)
        return Eigen::Vector3f::Zero();
    return result.hnormalized();
}

} // namespace kestrane::engine::camera::detail
