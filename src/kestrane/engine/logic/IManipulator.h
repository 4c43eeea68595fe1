#pragma once

#include <kestrane/engine/logic/IGizmo.h>

namespace kestrane::engine::scenegraph {
class RenderNode;
}

namespace kestrane::engine::logic {

/// A gizmo that hangs in a render tree and works in a coordinate system.
class KESTRANE_ENGINE_API IManipulator : public IGizmo {
public:
    /// Whose axes the tool has: the world's, or the selected node's.
    enum CoordinateSystem : int { World = 0, Local = 1 };

    virtual void setCoordinateSystem(CoordinateSystem system) = 0;
    virtual CoordinateSystem getCoordinateSystem() = 0;

    /// The root of the render nodes that draw and pick the parts.
    virtual void setNode(boost::shared_ptr<scenegraph::RenderNode> node) = 0;
    virtual boost::shared_ptr<scenegraph::RenderNode> getNode() = 0;

    /// The part that the pick node with this ID stands for. Negative if there is none.
    virtual int findID(std::string nodeID) = 0;

protected:
    ~IManipulator() = default;
};

} // namespace kestrane::engine::logic
