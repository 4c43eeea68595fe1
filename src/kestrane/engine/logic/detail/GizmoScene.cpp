#include <kestrane/engine/logic/detail/GizmoScene.h>

#include <kestrane/scene/LayerNames.h>
#include <kestrane/scene/nodes/Node.h>

#include <boost/make_shared.hpp>

namespace kestrane::engine::logic::detail {

using scenegraph::RenderNode;
using NodePtr = boost::shared_ptr<RenderNode>;

GizmoScene::GizmoScene(boost::shared_ptr<core::event::EventManager> eventManager)
    : RenderSceneGraph(nullptr, nullptr, "Gizmos"),
      anchor_(boost::make_shared<RenderNode>("", std::set<std::string>{scene::layers::gizmos},
                                             Eigen::Affine3f::Identity(),
                                             getBoundingVolumeFactory()->createBV({}))) {
    RenderSceneGraph::setEventManager(std::move(eventManager));
}

GizmoScene::~GizmoScene() {
    EventBase::setEventManager(nullptr);
}

void GizmoScene::furnish(NodePtr ruler) {
    getRootRenderNode()->addChildDeferred(std::move(ruler));
    getRootRenderNode()->addChildDeferred(anchor_);
}

void GizmoScene::mirror(const boost::shared_ptr<scene::Node>& node) {
    NodePtr bottom;
    NodePtr top;
    for (auto next = node; next; next = next->getParent()) {
        NodePtr copy =
            boost::make_shared<RenderNode>(next, getBoundingVolumeFactory()->createBV({}));
        if (top)
            copy->addChild(top);
        else
            bottom = copy;
        top = std::move(copy);
    }
    mirror_.set(bottom);
    anchor_->removeChildrenDeferred();
    anchor_->addChildDeferred(top);
}

void GizmoScene::show(NodePtr tool) {
    if (const NodePtr mirror = mirror_.get()) {
        mirror->removeChildrenDeferred();
        mirror->addChildDeferred(std::move(tool));
    }
}

bool GizmoScene::mayHoldNodeOf(const void*) const {
    return mirror_.get() != nullptr;
}

bool GizmoScene::update() {
    const bool result = RenderSceneGraph::update();
    const NodePtr top = anchor_->getChild(0u);
    if (!top || top == linked_.lock())
        return result;

    // Events reach a mirror only once it is linked, and its node may have moved since its making.
    linked_ = top;
    visitSubtree(top, [](const NodePtr& node) {
        if (node->getSceneNode())
            node->updateTransformations(node->getSceneNode()->getTransformations());
        return true;
    });
    getRootRenderNode()->updateBoundingVolumes();
    return result;
}

} // namespace kestrane::engine::logic::detail
