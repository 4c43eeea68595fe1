#include <kestrane/engine/logic/ManipulatorBase.h>

#include <kestrane/engine/fx/BuiltInEffects.h>
#include <kestrane/engine/logic/GizmoInputHandler.h>
#include <kestrane/engine/scenegraph/BoxBoundingVolume.h>
#include <kestrane/engine/scenegraph/RenderGeometryGeneric.h>
#include <kestrane/engine/scenegraph/RenderNode.h>
#include <kestrane/engine/window/Viewport.h>
#include <kestrane/scene/LayerNames.h>

#include <boost/make_shared.hpp>

namespace kestrane::engine::logic {

using scenegraph::RenderNode;

namespace {

boost::shared_ptr<RenderNode> makeNode(std::string id, const char* layer) {
    return boost::make_shared<RenderNode>(
        std::move(id), std::set<std::string>{layer, scene::layers::postRender},
        Eigen::Affine3f::Identity(), boost::make_shared<scenegraph::BoxBoundingVolume>());
}

} // namespace

ManipulatorBase::ManipulatorBase(GizmoInputHandler* handler,
                                 boost::shared_ptr<scenegraph::RenderSceneGraph> renderScene)
    : handler_(handler), renderScene_(std::move(renderScene)),
      node_(makeNode("", scene::layers::gizmos)) {}

ManipulatorBase::~ManipulatorBase() {
    // Their commands point to this tool, and a layout may hold the render scene for longer.
    for (const auto& node : partNodes_.value)
        node->clearGeometries();
}

void ManipulatorBase::setActive(bool active) {
    active_.set(active);
}

bool ManipulatorBase::isActive() {
    return active_.get();
}

void ManipulatorBase::setCoordinateSystem(CoordinateSystem system) {
    coordinateSystem_.set(system);
}

IManipulator::CoordinateSystem ManipulatorBase::getCoordinateSystem() {
    return coordinateSystem_.get();
}

void ManipulatorBase::setNode(boost::shared_ptr<RenderNode> node) {
    node_.set(std::move(node));
}

boost::shared_ptr<RenderNode> ManipulatorBase::getNode() {
    return node_.get();
}

void ManipulatorBase::addPartNode(std::string id, const char* layer,
                                  boost::function<void(bool)> command) {
    const auto geometry = boost::make_shared<scenegraph::RenderGeometryGeneric>();
    geometry->addRenderCommand(std::move(command));

    const auto part = makeNode(std::move(id), layer);
    part->addGeometry(geometry, {fx::builtin::defaultMaterial});
    node_.get()->addChild(part);
    partNodes_.value.push_back(part);
}

ManipulatorBase::View ManipulatorBase::currentView() const {
    const auto viewport = handler_ ? handler_->getGizmoViewport() : nullptr;
    return {viewport, viewport ? viewport->getCamera() : nullptr};
}

} // namespace kestrane::engine::logic
