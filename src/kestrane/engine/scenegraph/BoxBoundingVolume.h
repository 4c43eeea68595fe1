#pragma once

#include <kestrane/engine/scenegraph/IBoundingVolume.h>

#include <Eigen/Geometry>

namespace kestrane::scene {
class Node;
}

namespace kestrane::engine::scenegraph {

/// An axis-aligned box in world space. An empty one runs from +FLT_MAX to -FLT_MAX.
///
/// Centre and dimensions are zero until updateVolume() or growToContain() computes them.
class KESTRANE_ENGINE_API BoxBoundingVolume : public IBoundingVolume {
public:
    BoxBoundingVolume();

    /// Both the world box and the local box run from `min` to `max`.
    BoxBoundingVolume(Eigen::Vector3f min, Eigen::Vector3f max, bool direct);

    /// The local box encloses the geometries and controllers that `node` instances.
    explicit BoxBoundingVolume(boost::shared_ptr<scene::Node> node);

    void reset() override;
    bool growToContain(boost::shared_ptr<IBoundingVolume> other) override;
    /// The same, for a volume that is known to be a box.
    void growToContainBox(const BoxBoundingVolume& other);
    bool intersects(boost::shared_ptr<scene::Ray> ray) override;
    bool isDirect() override;
    void updateVolume(const Eigen::Matrix4f& transform) override;
    Eigen::Vector3f getCenter() override;
    Eigen::Vector3f getLocalCenter() override;
    float getRadius() override;
    void draw() override;

    virtual ~BoxBoundingVolume();

    Eigen::Vector3f getMin() const { return world_.min(); }
    Eigen::Vector3f getMax() const { return world_.max(); }
    Eigen::Vector3f getDimensions() const { return dimensions_; }

    /// The corner furthest along `direction`.
    Eigen::Vector3f getPositive(const Eigen::Vector3f& direction) const {
        return (direction.array() >= 0).select(world_.max(), world_.min());
    }

    /// The corner furthest against `direction`.
    Eigen::Vector3f getNegative(const Eigen::Vector3f& direction) const {
        return (direction.array() >= 0).select(world_.min(), world_.max());
    }

private:
    void update();

    bool direct_ = false;
    Eigen::AlignedBox3f world_;
    Eigen::Vector3f center_ = Eigen::Vector3f::Zero();
    Eigen::Vector3f dimensions_ = Eigen::Vector3f::Zero();
    Eigen::AlignedBox3f local_;
};

} // namespace kestrane::engine::scenegraph
