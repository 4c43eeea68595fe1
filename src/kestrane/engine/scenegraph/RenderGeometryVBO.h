#pragma once

#include <kestrane/engine/scenegraph/IRenderGeometry.h>
#include <kestrane/scene/Forward.h>

#include <boost/shared_ptr.hpp>

#include <vector>

namespace kestrane::engine::scenegraph {

namespace detail {
class VertexBatch;
}

/// A mesh of the scene in OpenGL buffers, with one vertex for each corner of a face.
///
/// Triangles and polygons are drawn, and a mesh without primitives as points. Textured triangles
/// that lack tangents are given some. What a damaged mesh does not supply in full, be it an
/// attribute or a primitive, is logged and left out. Shared by the nodes that instance the mesh,
/// and made, used and destroyed on the render thread.
class KESTRANE_ENGINE_API RenderGeometryVBO : public IRenderGeometry {
public:
    /// Uploads `geometry`, if it is a mesh.
    explicit RenderGeometryVBO(boost::shared_ptr<scene::IGeometry> geometry);

    RenderGeometryVBO(const RenderGeometryVBO&) = delete;
    RenderGeometryVBO& operator=(const RenderGeometryVBO&) = delete;

    void updateTopology() override;
    void render(int primitive, bool withColours) override;

    /// Triangles come out as a wireframe, polygons in the current polygon mode, points not at all.
    void renderPatches(int primitive) override;

    /// Primitives that draw nothing count too, and so does a point cloud.
    unsigned getPrimitiveCount() override;
    unsigned getNumberTriangles() override;
    unsigned getNumberVertices() override;

    /// The stream is indexed by each primitive's indices at the mapping's offset, or, for
    /// StreamMapping::noOffset, by those of the primitive's Vertex input.
    void addAttributeStream(scene::StreamMapping mapping) override;

    virtual ~RenderGeometryVBO();

protected:
    void attach();
    void clear();

private:
    void processMesh();
    const detail::VertexBatch* batchAt(int primitive) const;

    unsigned triangleCount_ = 0;
    unsigned vertexCount_ = 0;
    const boost::shared_ptr<scene::IGeometry> geometry_;
    const scene::Mesh* mesh_ = nullptr; ///< The geometry, if it is a mesh.

    /// One batch for each of the primitives; a point cloud has one batch and no primitive.
    std::vector<boost::shared_ptr<scene::IMeshPrimitive>> primitives_;
    std::vector<detail::VertexBatch> batches_;
};

} // namespace kestrane::engine::scenegraph
