#include <kestrane/engine/scenegraph/RenderGeometryVBO.h>

#include <kestrane/engine/scenegraph/detail/MeshUploader.h>
#include <kestrane/scene/geometry/Mesh.h>

#include <iostream>

namespace kestrane::engine::scenegraph {

RenderGeometryVBO::RenderGeometryVBO(boost::shared_ptr<scene::IGeometry> geometry)
    : geometry_(std::move(geometry)) {
    attach();
}

RenderGeometryVBO::~RenderGeometryVBO() = default;

void RenderGeometryVBO::attach() {
    if (geometry_ && geometry_->getType() == scene::IGeometry::Type::Mesh)
        processMesh();
}

void RenderGeometryVBO::clear() {
    triangleCount_ = 0;
    vertexCount_ = 0;
    primitives_.clear();
    batches_.clear();
}

void RenderGeometryVBO::processMesh() {
    mesh_ = dynamic_cast<const scene::Mesh*>(geometry_.get());
    if (!mesh_)
        return;

    detail::MeshUploader uploader(*mesh_);
    auto primitives = mesh_->getMeshPrimitives();
    std::vector<detail::VertexBatch> batches;
    for (const auto& primitive : primitives)
        batches.push_back(uploader.upload(*primitive));
    if (primitives.empty())
        batches.push_back(uploader.uploadPoints());

    primitives_ = std::move(primitives);
    batches_ = std::move(batches);
    triangleCount_ = uploader.triangleCount();
    vertexCount_ = uploader.vertexCount();
}

void RenderGeometryVBO::updateTopology() {
    clear();
    attach();
}

const detail::VertexBatch* RenderGeometryVBO::batchAt(int primitive) const {
    const auto index = static_cast<std::size_t>(primitive);
    return index < batches_.size() ? &batches_[index] : nullptr;
}

void RenderGeometryVBO::render(int primitive, bool withColours) {
    if (const detail::VertexBatch* batch = batchAt(primitive))
        batch->draw(withColours);
}

void RenderGeometryVBO::renderPatches(int primitive) {
    if (const detail::VertexBatch* batch = batchAt(primitive))
        batch->drawPatches();
}

unsigned RenderGeometryVBO::getPrimitiveCount() {
    return static_cast<unsigned>(batches_.size());
}

unsigned RenderGeometryVBO::getNumberTriangles() {
    return triangleCount_;
}

unsigned RenderGeometryVBO::getNumberVertices() {
    return vertexCount_;
}

void RenderGeometryVBO::addAttributeStream(scene::StreamMapping mapping) {
    if (!mesh_)
        return;
    if (!mapping.stream) {
        std::cout << "Adding Attribute Stream " << static_cast<int>(mapping.semantic) << " FAILED! "
                  << std::endl;
        return;
    }

    const detail::MeshUploader uploader(*mesh_);
    for (std::size_t i = 0; i < primitives_.size(); ++i)
        uploader.addAttribute(batches_[i], *primitives_[i], mapping);
}

} // namespace kestrane::engine::scenegraph
