// RenderSceneGraph: the queued work that keeps the mirror in step with the scene.

#include <kestrane/engine/scenegraph/RenderSceneGraph.h>

#include <kestrane/core/event/EventNames.h>
#include <kestrane/core/utils/Matrix.h>
#include <kestrane/core/utils/NumberText.h>
#include <kestrane/engine/camera/ICamera.h>
#include <kestrane/engine/light/LightManager.h>
#include <kestrane/engine/light/RenderLight.h>
#include <kestrane/engine/scenegraph/detail/GeometryCache.h>
#include <kestrane/engine/scenegraph/detail/NodeIndex.h>
#include <kestrane/scene/Scene.h>

#include <algorithm>

namespace kestrane::engine::scenegraph {

using core::event::Event;
using NodePtr = boost::shared_ptr<RenderNode>;

namespace {

bool drawsAny(const RenderNode& node,
              const std::vector<boost::shared_ptr<IRenderGeometry>>& geometries) {
    const auto drawables = node.getDrawables();
    return std::any_of(drawables->begin(), drawables->end(), [&](const auto& drawable) {
        return std::find(geometries.begin(), geometries.end(), drawable.geometry) !=
               geometries.end();
    });
}

} // namespace

// Scene-update thread

void RenderSceneGraph::processNodeAdded(std::string parentID, std::string childID) {
    const auto sceneManager = attachedScene();
    if (!sceneManager->getNodeByID(parentID)) {
        logger_ << "[WARN] Could not process NodeAdded event. Parent Node does not exist.";
        return;
    }
    const auto sceneChild = sceneManager->getNodeByID(childID);
    if (!sceneChild) {
        logger_ << "[WARN] Could not process NodeAdded event. Child Node does not exist.";
        return;
    }
    const NodePtr parent = findNodeByID(parentID);
    if (!parent) {
        logger_ << "[WARN] Could not process NodeAdded event. No RenderNode for parent scene node.";
        return;
    }

    // Events lag behind the scene: the child may have been mirrored along with an ancestor.
    if (nodes_->findChild(parent, childID, sceneChild.get()))
        return;

    const NodePtr child = traverseForAttach(sceneChild, parent);
    nodes_->noteLink(child, parent);
    parent->addChildDeferred(child);
}

void RenderSceneGraph::processNodeRemoved(std::string parentID, std::string childID) {
    if (!attachedScene()->getNodeByID(parentID)) {
        logger_ << "[WARN] Could not process NodeRemoved event. Parent Node does not exist.";
        return;
    }
    const NodePtr parent = findNodeByID(parentID);
    if (!parent) {
        logger_
            << "[WARN] Could not process NodeRemoved event. No RenderNode for parent scene node.";
        return;
    }
    removeNode(std::move(childID), parent);
}

void RenderSceneGraph::removeNode(std::string childID, NodePtr parent) {
    if (!parent)
        return;
    if (const NodePtr child = nodes_->findChild(parent, childID)) {
        nodes_->noteUnlink(child);
        parent->removeChildDeferred(child);
    }
}

void RenderSceneGraph::processNodeMaterialChanged(const Event& event) {
    const auto geometry = core::utils::parseUnsigned(event.data().getArg(2));
    const auto primitive = core::utils::parseUnsigned(event.data().getArg(3));
    if (!geometry || !primitive) {
        logger_ << "[WARN] Could not process NodeMaterialChanged event. Bad index in: " +
                       event.data().text();
        return;
    }
    if (const NodePtr node = findNodeByID(event.data().getArg(1))) {
        node->setNodeMaterial(event.data().getArg(4), *geometry, *primitive);
        lightManager_->invalidateShadowMaps();
    }
}

void RenderSceneGraph::processNodeLightAdded(const Event& event) {
    const NodePtr node = findNodeByID(event.data().getArg(1));
    const auto light = attachedScene()->getLightByID(event.data().getArg(2));
    if (node && light && !lightManager_->getLightByID(light->getID()))
        addLight(light, node);
}

void RenderSceneGraph::processLightUpdate(const Event& event) {
    if (const auto light = attachedScene()->getLightByID(event.data().getArg(1)))
        lightManager_->updateSceneLight(light);
}

void RenderSceneGraph::processCameraUpdate(const Event& event) {
    const std::string id = event.data().getArg(1);
    for (const auto& camera : cameras_.get()) {
        if (camera->getSceneCamera()->getID() == id)
            camera->processUpdate();
    }
}

void RenderSceneGraph::processSceneNewCamera(const Event& event) {
    if (const auto instance = attachedScene()->getCameraInstanceBySID(event.data().getArg(1)))
        attachCameraInstance(instance);
    else
        logger_ << "[WARN] Could not process SceneNewCamera event. No Camera Instance in scene.";
}

void RenderSceneGraph::processSceneSurroundingUpdate(const Event&) {
    const auto image = attachedScene()->getSurrounding();
    setSurrounding(image ? image->getFilename() : "");
}

// Render thread

/// Cameras and lights outlive the removal of their nodes. When such a node comes back, it has a
/// new render node with new lights, so its cameras move over and its old lights go.
void RenderSceneGraph::followReturnedNodes() {
    const auto successorOf = [this](const NodePtr& node) -> NodePtr {
        if (!node || !node->getSceneNode())
            return nullptr;
        const NodePtr mirror = nodes_->findMirror(*node->getSceneNode());
        return mirror != node ? mirror : nullptr;
    };
    for (const auto& camera : cameras_.get()) {
        if (const NodePtr successor = successorOf(camera->getRenderNode()))
            camera->setRenderNode(successor);
    }
    for (unsigned i = lightManager_->getLightCount(); i-- > 0;) {
        const auto light = lightManager_->getLightAt(i);
        if (light && successorOf(light->getParentRenderNode()))
            lightManager_->removeLight(light);
    }
}

void RenderSceneGraph::processNodeTransformationUpdate(const Event& event) {
    // A graph that does not hold the node reads no matrix.
    const NodePtr node = findNodeByID(event.data().getArg(1));
    if (!node)
        return;
    // The scene hands on the floats that it wrote; text from elsewhere is read.
    const auto* written = event.attachment() ? event.attachment()->asMatrix() : nullptr;
    if (written) {
        moveNode(*node, Eigen::Matrix4f(written->values().data()));
    } else {
        core::utils::Matrix local(true);
        local.fromEventDataString(event.data().getArg(2));
        moveNode(*node, Eigen::Matrix4f(local.getMatrix()));
    }
}

void RenderSceneGraph::moveNode(RenderNode& node, const Eigen::Matrix4f& local) {
    node.updateTransformations(local);
    lightManager_->processNodeMoved(node);
}

void RenderSceneGraph::processNodeLayerAddedUpdate(const Event& event) {
    changeLayer(event, &RenderNode::addToLayer);
}

void RenderSceneGraph::processNodeLayerRemovedUpdate(const Event& event) {
    changeLayer(event, &RenderNode::removeFromLayer);
}

void RenderSceneGraph::changeLayer(const Event& event, void (RenderNode::*change)(std::string)) {
    const NodePtr node = findNodeByID(event.data().getArg(1));
    if (!node)
        return;
    const std::string layer = event.data().getArg(2);
    (node.get()->*change)(layer);
    updateRenderers();
    if (layer == scene::layers::castShadow || layer == scene::layers::hidden)
        lightManager_->invalidateShadowMaps();
}

void RenderSceneGraph::processGeometryTopologyUpdate(const std::string& geometryID) {
    // The skinned copies of a mesh change with it.
    const auto changed = geometries_->forget(geometryID);
    if (changed.empty())
        return;
    for (const NodePtr& node : nodes_->allNodes()) {
        if (node->getSceneNode() && drawsAny(*node, changed)) {
            node->clearGeometries();
            buildGeometries(node, *node->getSceneNode());
        }
    }

    // Uploaded a second time only for the sake of a holder outside the node map.
    for (const auto& old : changed) {
        if (old.use_count() > 1)
            old->updateTopology();
    }
    updateRenderers();
    lightManager_->invalidateShadowMaps();
    triggerEvent(core::event::names::displayMessageAt, "Geometry Topology updated, 10, 10");
}

} // namespace kestrane::engine::scenegraph
