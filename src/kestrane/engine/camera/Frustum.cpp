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
    return std::any_of(planes.begin(), planes.end(), [&](const Plane& plane) {
        return (box.getPositive(plane.normal) - plane.point).dot(plane.normal) < 0;
    });
}

} // namespace kestrane::engine::camera
