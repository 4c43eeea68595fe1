#pragma once

#include <kestrane/scene/geometry/MeshPrimitive.h>

namespace kestrane::scene {

/// Separate triangles, three vertices each.
class KESTRANE_SCENE_API TriangleMeshPrimitive : public MeshPrimitive {
public:
    TriangleMeshPrimitive(const boost::shared_ptr<Mesh>& mesh, std::vector<StreamMapping> inputs,
                          std::vector<unsigned> indices);

    Type getType() const override;

    /// The number of whole triangles in the index stream.
    unsigned getCount() const override;
};

} // namespace kestrane::scene
