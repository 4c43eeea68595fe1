#pragma once

#include <kestrane/scene/Export.h>

#include <Eigen/Core>

namespace kestrane::scene {

/// A half-line.
class KESTRANE_SCENE_API Ray {
public:
    Ray(const Eigen::Vector3f& origin, const Eigen::Vector3f& direction)
        : origin_(origin), direction_(direction) {}

    const Eigen::Vector3f& getOrigin() const { return origin_; }
    const Eigen::Vector3f& getDirection() const { return direction_; }

private:
    Eigen::Vector3f origin_;
    Eigen::Vector3f direction_;
};

} // namespace kestrane::scene
