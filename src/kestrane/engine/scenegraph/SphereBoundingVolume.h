#pragma once

#include <kestrane/engine/scenegraph/IBoundingVolume.h>

namespace kestrane::scene {
class Node;
}

namespace kestrane::engine::scenegraph {

/// A sphere of radius zero at the origin: it neither grows nor moves, and no ray hits it.
///
/// The engine itself uses boxes throughout.
class KESTRANE_ENGINE_API SphereBoundingVolume : public IBoundingVolume {
public:
    SphereBoundingVolume();

    /// Direct if `node` instances a geometry or a controller.
    explicit SphereBoundingVolume(boost::shared_ptr<scene::Node> node);

    void reset() override;
    bool growToContain(boost::shared_ptr<IBoundingVolume> other) override;
    bool intersects(boost::shared_ptr<scene::Ray> ray) override;
    bool isDirect() override;
    void updateVolume(const Eigen::Matrix4f& transform) override;
    Eigen::Vector3f getCenter() override;
    Eigen::Vector3f getLocalCenter() override;
    float getRadius() override;
    void draw() override;

    virtual ~SphereBoundingVolume();

    virtual bool growToContain(boost::shared_ptr<SphereBoundingVolume> other);

private:
    Eigen::Vector3f center_ = Eigen::Vector3f::Zero();
    float radius_ = 0;
    bool direct_ = false;
};

} // namespace kestrane::engine::scenegraph
