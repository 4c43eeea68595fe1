#pragma once

#include <kestrane/engine/scenegraph/RenderSceneGraph.h>

#include <boost/weak_ptr.hpp>

namespace kestrane::engine::logic::detail {

/// The render scene of the tools. It mirrors no more of the real scene than the selected node and
/// its ancestors, so that a tool can sit on that node.
///
/// Any thread may change what is shown. The change takes effect in the next update().
class GizmoScene : public scenegraph::RenderSceneGraph {
public:
    explicit GizmoScene(boost::shared_ptr<core::event::EventManager> eventManager);
    ~GizmoScene() override;

    /// Hangs `ruler`, which is drawn in world coordinates, and the mirrors' anchor under the root.
    void furnish(boost::shared_ptr<scenegraph::RenderNode> ruler);

    /// Mirrors `node`, which may be empty, in place of the last one.
    void mirror(const boost::shared_ptr<scene::Node>& node);

    /// Makes `tool`, which may be empty, all that sits on the mirrored node.
    void show(boost::shared_ptr<scenegraph::RenderNode> tool);

    using RenderSceneGraph::update;
    bool update() override;

protected:
    /// Only while a node is mirrored: its mirror takes the node's place afresh when it is linked,
    /// so a move that comes before then is not missed.
    bool mayHoldNodeOf(const void* scene) const override;

private:
    const boost::shared_ptr<scenegraph::RenderNode> anchor_;
    core::utils::Guarded<boost::shared_ptr<scenegraph::RenderNode>> mirror_;

    /// The topmost mirror as of the last update.
    boost::weak_ptr<scenegraph::RenderNode> linked_;
};

} // namespace kestrane::engine::logic::detail
