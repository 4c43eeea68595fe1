#pragma once

#include <Eigen/Geometry>

#include <cmath>

namespace kestrane::test {

inline constexpr char sampleDocument[] = KESTRANE_SOURCE_DIR "/Data/sample.dae";

/// The pixel, from the bottom left, at which the sample's camera sees a point of the world.
inline Eigen::Vector2i pixelInSample(const Eigen::Vector3f& point, const Eigen::Vector2i& size) {
    constexpr float degree = EIGEN_PI / 180;
    const Eigen::Vector3f eye(0, 2.7f, 8.4f);
    const Eigen::Vector3f seen =
        Eigen::AngleAxisf(11 * degree, Eigen::Vector3f::UnitX()) * (point - eye);
    const float focalLength = size.y() / 2.0f / std::tan(20 * degree);
    return (size.cast<float>() / 2 + seen.head<2>() * focalLength / -seen.z()).cast<int>();
}

} // namespace kestrane::test
