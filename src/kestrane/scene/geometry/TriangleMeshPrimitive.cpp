#include <kestrane/scene/geometry/TriangleMeshPrimitive.h>

namespace kestrane::scene {

TriangleMeshPrimitive::TriangleMeshPrimitive(const boost::shared_ptr<Mesh>& mesh,
                                             std::vector<StreamMapping> inputs,
                                             std::vector<unsigned> indices)
    : MeshPrimitive(mesh, std::move(inputs), std::move(indices)) {}

IMeshPrimitive::Type TriangleMeshPrimitive::getType() const {
    return Type::Triangles;
}

unsigned TriangleMeshPrimitive::getCount() const {
    const unsigned stride = getIndexStreamStride();
    return stride == 0 ? 0 : static_cast<unsigned>(getIndexStream().size() / stride / 3);
}

} // namespace kestrane::scene
