#include <kestrane/engine/scenegraph/RenderGeometryGeneric.h>

#include <kestrane/scene/geometry/StreamMapping.h>

namespace kestrane::engine::scenegraph {

RenderGeometryGeneric::~RenderGeometryGeneric() = default;

void RenderGeometryGeneric::updateTopology() {}

void RenderGeometryGeneric::render(int, bool withColours) {
    for (const auto& command : commands_)
        command(withColours);
}

void RenderGeometryGeneric::renderPatches(int) {}

unsigned RenderGeometryGeneric::getPrimitiveCount() {
    return static_cast<unsigned>(commands_.size());
}

unsigned RenderGeometryGeneric::getNumberTriangles() {
    return 0;
}

unsigned RenderGeometryGeneric::getNumberVertices() {
    return 0;
}

void RenderGeometryGeneric::addAttributeStream(scene::StreamMapping) {}

void RenderGeometryGeneric::addRenderCommand(boost::function<void(bool)> command) {
    commands_.push_back(std::move(command));
}

void RenderGeometryGeneric::clearRenderCommands() {
    commands_.clear();
}

} // namespace kestrane::engine::scenegraph
