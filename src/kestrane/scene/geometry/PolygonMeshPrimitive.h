#pragma once

#include <kestrane/scene/geometry/MeshPrimitive.h>

#include <utility>

namespace kestrane::scene {

/// Polygons, each with its own number of vertices.
class KESTRANE_SCENE_API PolygonMeshPrimitive : public MeshPrimitive {
public:
    /// A polygon's number of vertices, and the position of its first index in the index stream.
    using Polygon = std::pair<unsigned, unsigned>;

    /// `polygonTable` holds the two numbers of each Polygon, one after the other.
    PolygonMeshPrimitive(const boost::shared_ptr<Mesh>& mesh, std::vector<StreamMapping> inputs,
                         std::vector<unsigned> indices, const std::vector<unsigned>& polygonTable);

    Type getType() const override;
    unsigned getCount() const override;

    /// As it was given: a polygon may reach past the end of the index stream.
    const std::vector<Polygon>& getPolygonStream() const { return polygons_; }

private:
    std::vector<Polygon> polygons_;
};

} // namespace kestrane::scene
