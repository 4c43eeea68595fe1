#pragma once

#include <kestrane/scene/geometry/Mesh.h>

namespace kestrane::scene {

/// A convex shape for physics: a mesh of its own, or the hull of another geometry.
class KESTRANE_SCENE_API ConvexMesh : public Mesh {
public:
    using Mesh::Mesh;
    ~ConvexMesh() override;

    Type getType() const override;

    /// A hull has the bounds of the geometry that it encloses.
    bool hasBounds() const override;
    Eigen::Vector3f getBVMin() const override;
    Eigen::Vector3f getBVMax() const override;

    /// Refuses an empty pointer, and a geometry that is itself a hull of this mesh.
    bool setConvexHullOf(boost::shared_ptr<IGeometry> geometry);
    boost::shared_ptr<IGeometry> getConvexHullOf() const;

private:
    boost::shared_ptr<IGeometry> innermost() const;

    mutable std::mutex hullMutex_;
    boost::shared_ptr<IGeometry> hullOf_;
};

} // namespace kestrane::scene
