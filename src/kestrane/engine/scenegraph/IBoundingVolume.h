#pragma once

#include <kestrane/engine/Export.h>

#include <Eigen/Core>
#include <boost/shared_ptr.hpp>

namespace kestrane::scene {
class Ray;
}

namespace kestrane::engine::scenegraph {

/// Encloses a render node's subtree in world space. Volumes have no lock.
class KESTRANE_ENGINE_API IBoundingVolume {
public:
    /// Encloses nothing any more.
    virtual void reset() = 0;

    /// Throws std::invalid_argument unless `other` is a volume of the same kind. Returns false.
    virtual bool growToContain(boost::shared_ptr<IBoundingVolume> other) = 0;

    virtual bool intersects(boost::shared_ptr<scene::Ray> ray) = 0;

    /// Whether the volume has bounds of its own, taken from its node's geometry.
    virtual bool isDirect() = 0;

    /// Places a direct volume's own bounds in the world.
    virtual void updateVolume(const Eigen::Matrix4f& transform) = 0;

    virtual Eigen::Vector3f getCenter() = 0;
    virtual Eigen::Vector3f getLocalCenter() = 0;
    virtual float getRadius() = 0;

    /// Draws the volume in immediate mode. The caller saves and restores the current matrix.
    virtual void draw() = 0;

protected:
    ~IBoundingVolume() = default;
};

} // namespace kestrane::engine::scenegraph
