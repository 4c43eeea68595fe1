#include <kestrane/engine/camera/Frustum.h>

#include <kestrane/engine/scenegraph/BoxBoundingVolume.h>

#include <algorithm>

namespace kestrane::engine::camera {

int Frustum::contains(boost::shared_ptr<scenegraph::BoxBoundingVolume> box) const {
    return box ? contains(*box) : outside;
}

int Frustum::contains(const scenegraph::BoxBoundingVolume& box) const {
    Containment result = inside;
    for (const auto& [point, normal] : planes) {
        if ((box.getPositive(normal) - point).dot(normal) < 0)
            return outside;
        if ((box.getNegative(normal) - point).dot(normal) < 0)
            result = crossing;
    }
    return result;
}

bool Frustum::excludes(const scenegraph::BoxBoundingVolume& box) const {
    return excludes(Eigen::AlignedBox3f(box.getMin(), box.getMax()));
}

bool Frustum::excludes(const Eigen::AlignedBox3f& box) const {
    // The box is outside a plane when even its corner furthest along the plane's normal is.
    return std::any_of(planes.begin(), planes.end(), [&](const Plane& plane) {
        const Eigen::Vector3f furthest = (plane.normal.array() >= 0).select(box.max(), box.min());
        return (furthest - plane.point).dot(plane.normal) < 0;
    });
}

} // namespace kestrane::engine::camera
