// RenderSceneGraph: the event handlers, which sort the scene's changes into the queues.

#include <kestrane/engine/scenegraph/RenderSceneGraph.h>

#include <kestrane/core/event/EventAttachment.h>
#include <kestrane/core/event/EventNames.h>
#include <kestrane/engine/scenegraph/detail/GeometryCache.h>
#include <kestrane/engine/scenegraph/detail/WorkQueue.h>

namespace kestrane::engine::scenegraph {

using core::event::Event;
namespace arguments = core::event::arguments;
namespace names = core::event::names;

void RenderSceneGraph::registerHandlers() {
    using Graph = RenderSceneGraph;
    const auto on = [this](const char* name, void (Graph::*handler)(Event)) {
        registerHandler(name,
                        [this, handler](Event&& event) { (this->*handler)(std::move(event)); });
    };
    on(names::geometryTopologyUpdate, &Graph::handleGeometryTopologyUpdate);
    on(names::sceneTopologyUpdate, &Graph::handleSceneTopologyUpdate);
    on(names::sceneUpdate, &Graph::handleSceneUpdate);
    on(names::syncScene, &Graph::handleSyncScene);
    on(names::nodeTransformationUpdate, &Graph::handleNodeTransformationUpdate);
    on(names::nodeAddedLayer, &Graph::handleNodeLayerAddedUpdate);
    on(names::nodeRemovedLayer, &Graph::handleNodeLayerRemovedUpdate);
    on(names::nodeAddedLight, &Graph::handleNodeLightAddedUpdate);
    on(names::nodeMaterialChanged, &Graph::handleNodeMaterialChanged);
    on(names::sceneNewCamera, &Graph::handleSceneNewCamera);
    on(names::cameraUpdated, &Graph::handleCameraUpdate);
    on(names::lightUpdated, &Graph::handleLightUpdate);
    on(names::sceneSurroundingUpdate, &Graph::handleSceneSurroundingUpdate);
}

// Work for the scene-update thread

void RenderSceneGraph::queueForScene(std::function<void()> work) {
    // Without a scene, nobody would ever empty this queue.
    if (!sceneManager_.get().expired())
        eventQueue_->push(std::move(work));
}

void RenderSceneGraph::queueForScene(EventWork work, Event&& event) {
    queueForScene([this, work, event = std::move(event)] { (this->*work)(event); });
}

void RenderSceneGraph::handleSceneTopologyUpdate(Event event) {
    const std::string change = event.data().getArg(1);
    const std::string parent = event.data().getArg(2);
    const std::string child = event.data().getArg(3);
    if (change == arguments::nodeAdded)
        queueForScene([this, parent, child] { processNodeAdded(parent, child); });
    else if (change == arguments::nodeRemoved)
        queueForScene([this, parent, child] { processNodeRemoved(parent, child); });
}

void RenderSceneGraph::handleNodeLightAddedUpdate(Event event) {
    queueForScene(&RenderSceneGraph::processNodeLightAdded, std::move(event));
}

void RenderSceneGraph::handleNodeMaterialChanged(Event event) {
    queueForScene(&RenderSceneGraph::processNodeMaterialChanged, std::move(event));
}

void RenderSceneGraph::handleSceneNewCamera(Event event) {
    queueForScene(&RenderSceneGraph::processSceneNewCamera, std::move(event));
}

void RenderSceneGraph::handleCameraUpdate(Event event) {
    queueForScene(&RenderSceneGraph::processCameraUpdate, std::move(event));
}

void RenderSceneGraph::handleLightUpdate(Event event) {
    queueForScene(&RenderSceneGraph::processLightUpdate, std::move(event));
}

void RenderSceneGraph::handleSceneSurroundingUpdate(Event event) {
    queueForScene(&RenderSceneGraph::processSceneSurroundingUpdate, std::move(event));
}

// Work for the render thread, held back until "SyncScene"

void RenderSceneGraph::stage(EventWork work, Event&& event) {
    stagingQueue_->push([this, work, event = std::move(event)] { (this->*work)(event); });
}

void RenderSceneGraph::handleNodeTransformationUpdate(Event event) {
    const auto* written = event.attachment() ? event.attachment()->asMatrix() : nullptr;
    if (!written)
        return stage(&RenderSceneGraph::processNodeTransformationUpdate, std::move(event));
    if (!mayHoldNodeOf(written->origin()))
        return;
    // The render thread gets the node and the floats, not the event.
    stagingQueue_->push([this, id = event.data().getArg(1), local = written->values()] {
        if (const auto node = findNodeByID(id))
            moveNode(*node, Eigen::Matrix4f(local.data()));
    });
}

bool RenderSceneGraph::mayHoldNodeOf(const void* scene) const {
    // A graph that mirrors a scene takes no move of another scene on the same events: that names
    // none of its nodes, or a namesake of one.
    const void* followed = followedScene_.load(std::memory_order_acquire);
    return !followed || !scene || scene == followed;
}

void RenderSceneGraph::handleNodeLayerAddedUpdate(Event event) {
    stage(&RenderSceneGraph::processNodeLayerAddedUpdate, std::move(event));
}

void RenderSceneGraph::handleNodeLayerRemovedUpdate(Event event) {
    stage(&RenderSceneGraph::processNodeLayerRemovedUpdate, std::move(event));
}

void RenderSceneGraph::handleSceneUpdate(Event event) {
    if (event.data().getArg(1) != arguments::materialList)
        return;

    // Reading the list compiles every effect, and one reading answers all the requests so far.
    stagingQueue_->push([this, request = ++materialRequests_] {
        if (request > answeredMaterialRequests_)
            attachEffects();
    });
}

void RenderSceneGraph::handleGeometryTopologyUpdate(Event event) {
    const std::string id = event.data().getArg(1);
    if (!geometries_->contains(id))
        return;

    // Looked up when its turn comes, since an earlier update may replace the geometry first.
    stagingQueue_->push([this, id] { processGeometryTopologyUpdate(id); });
}

void RenderSceneGraph::handleSyncScene(Event) {
    renderQueue_->pushAll(stagingQueue_->takeAll());
    committed_ = true;
}

} // namespace kestrane::engine::scenegraph
