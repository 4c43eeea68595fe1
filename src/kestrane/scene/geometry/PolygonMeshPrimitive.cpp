#include <kestrane/scene/geometry/PolygonMeshPrimitive.h>

namespace kestrane::scene {

PolygonMeshPrimitive::PolygonMeshPrimitive(const boost::shared_ptr<Mesh>& mesh,
                                           std::vector<StreamMapping> inputs,
                                           std::vector<unsigned> indices,
                                           const std::vector<unsigned>& polygonTable)
    : MeshPrimitive(mesh, std::move(inputs), std::move(indices)) {
    polygons_.reserve(polygonTable.size() / 2);
    for (std::size_t i = 0; i + 1 < polygonTable.size(); i += 2)
        polygons_.emplace_back(polygonTable[i], polygonTable[i + 1]);
}

IMeshPrimitive::Type PolygonMeshPrimitive::getType() const {
    return Type::Polygons;
}

unsigned PolygonMeshPrimitive::getCount() const {
    return static_cast<unsigned>(polygons_.size());
}

} // namespace kestrane::scene
