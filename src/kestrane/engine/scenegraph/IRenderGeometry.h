#pragma once

#include <kestrane/engine/Export.h>

namespace kestrane::scene {
struct StreamMapping;
}

namespace kestrane::engine::scenegraph {

/// What a render node draws: a list of primitives, each drawn on its own. Render thread.
class KESTRANE_ENGINE_API IRenderGeometry {
public:
    /// Rebuilds the geometry from its source.
    virtual void updateTopology() = 0;

    /// Draws one primitive. Without `withColours`, the current colour replaces the vertices' own.
    virtual void render(int primitive, bool withColours) = 0;

    /// Draws one primitive as tessellation patches of three vertices.
    virtual void renderPatches(int primitive) = 0;

    virtual unsigned getPrimitiveCount() = 0;
    virtual unsigned getNumberTriangles() = 0;
    virtual unsigned getNumberVertices() = 0;

    /// Gives every primitive one more vertex attribute, until the next updateTopology().
    virtual void addAttributeStream(scene::StreamMapping mapping) = 0;

protected:
    ~IRenderGeometry() = default;
};

} // namespace kestrane::engine::scenegraph
