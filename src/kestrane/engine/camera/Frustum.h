#pragma once

#include <kestrane/engine/Export.h>

#include <Eigen/Core>
#include <Eigen/Geometry>
#include <boost/shared_ptr.hpp>

#include <array>

namespace kestrane::engine::scenegraph {
class BoxBoundingVolume;
}

namespace kestrane::engine::camera {

/// The six planes that bound what a camera sees.
class KESTRANE_ENGINE_API Frustum {
public:
    struct Plane {
        Eigen::Vector3f point = Eigen::Vector3f::Zero();
        /// Of unit length, pointing into the frustum.
        Eigen::Vector3f normal = Eigen::Vector3f::UnitZ();
    };

    enum Side { topPlane, bottomPlane, leftPlane, rightPlane, nearPlane, farPlane, planeCount };
    enum Containment { outside = -1, crossing = 0, inside = 1 };

    /// The Containment of a box. One that only touches a plane is inside that plane.
    int contains(boost::shared_ptr<scenegraph::BoxBoundingVolume> box) const;
    int contains(const scenegraph::BoxBoundingVolume& box) const;

    /// Whether the box lies wholly outside, as contains() tells, for half its work: a renderer asks
    /// this of every node in every frame.
    bool excludes(const scenegraph::BoxBoundingVolume& box) const;
    bool excludes(const Eigen::AlignedBox3f& box) const;

    std::array<Plane, planeCount> planes;
};

} // namespace kestrane::engine::camera
