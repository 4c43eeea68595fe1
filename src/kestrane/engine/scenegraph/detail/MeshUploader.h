#pragma once

#include <kestrane/engine/scenegraph/detail/Tangents.h>
#include <kestrane/engine/scenegraph/detail/VertexBatch.h>
#include <kestrane/scene/Forward.h>

#include <map>
#include <optional>
#include <string>

namespace kestrane::engine::scenegraph::detail {

/// Turns the primitives of one mesh into vertex batches. Render thread.
///
/// It trusts nothing in the mesh. An attribute that cannot be read in full is logged and left out,
/// and a primitive without positions gives an empty batch.
class MeshUploader {
public:
    explicit MeshUploader(const scene::Mesh& mesh);

    /// Empty for all but triangles and polygons.
    VertexBatch upload(const scene::IMeshPrimitive& primitive);

    /// The mesh's vertices as points.
    VertexBatch uploadPoints();

    /// Gives `batch`, which upload() made from `primitive`, one more attribute.
    void addAttribute(VertexBatch& batch, const scene::IMeshPrimitive& primitive,
                      scene::StreamMapping input) const;

    /// The totals of what was uploaded. Each primitive counts all the positions that it indexes.
    unsigned triangleCount() const { return triangleCount_; }
    unsigned vertexCount() const { return vertexCount_; }

private:
    /// A primitive's inputs by semantic, the mesh's vertex mappings among them.
    using Inputs = std::map<scene::StreamSemantic, scene::StreamMapping>;

    Inputs inputsOf(const scene::IMeshPrimitive& primitive) const;
    VertexBatch startTriangles(const scene::IMeshPrimitive& primitive);
    VertexBatch startIndexedTriangles(const scene::IMeshPrimitive& primitive);
    VertexBatch startPolygons(const scene::IMeshPrimitive& primitive);
    bool hasUsableStream(const scene::StreamMapping& input) const;
    bool coversPoints(const scene::StreamMapping& input, std::size_t count) const;
    bool hasIndicesFor(const scene::IMeshPrimitive& primitive,
                       const scene::StreamMapping& input) const;
    /// One value for each corner of the primitive.
    std::optional<VertexValues> deindex(const scene::IMeshPrimitive& primitive,
                                        const scene::StreamMapping& input) const;
    /// The stream as it stands, once each index of the primitive is known to lie within it.
    std::optional<VertexValues> indexedWhole(const scene::IMeshPrimitive& primitive,
                                             const scene::StreamMapping& input) const;
    void warn(const std::string& what, const std::string& why) const;
    void warnOfInput(const scene::StreamMapping& input, const std::string& why) const;

    const std::string meshID_;
    const std::vector<scene::StreamMapping> vertices_;
    unsigned triangleCount_ = 0;
    unsigned vertexCount_ = 0;
};

} // namespace kestrane::engine::scenegraph::detail
