#pragma once

#include <kestrane/engine/scenegraph/IRenderGeometry.h>

#include <boost/function.hpp>

#include <vector>

namespace kestrane::engine::scenegraph {

/// A geometry that draws by calling functions. Add them before the geometry is first drawn.
class KESTRANE_ENGINE_API RenderGeometryGeneric : public IRenderGeometry {
public:
    void updateTopology() override;

    /// Calls every command with `withColours`, whichever primitive is asked for.
    void render(int primitive, bool withColours) override;

    void renderPatches(int primitive) override;

    /// The number of commands.
    unsigned getPrimitiveCount() override;

    unsigned getNumberTriangles() override;
    unsigned getNumberVertices() override;
    void addAttributeStream(scene::StreamMapping mapping) override;

    virtual ~RenderGeometryGeneric();

    virtual void addRenderCommand(boost::function<void(bool)> command);
    virtual void clearRenderCommands();

private:
    std::vector<boost::function<void(bool)>> commands_;
};

} // namespace kestrane::engine::scenegraph
