#include <kestrane/engine/scenegraph/RenderSceneGraph.h>

#include <kestrane/core/logger/LoggerSetUp.h>
#include <kestrane/engine/camera/ICamera.h>
#include <kestrane/engine/fx/FXManager.h>
#include <kestrane/engine/fx/FXPipeline.h>
#include <kestrane/engine/light/LightManager.h>
#include <kestrane/engine/scenegraph/BoxBoundingVolumeFactory.h>
#include <kestrane/engine/scenegraph/detail/GeometryCache.h>
#include <kestrane/engine/scenegraph/detail/NodeIndex.h>
#include <kestrane/engine/scenegraph/detail/RendererList.h>
#include <kestrane/engine/scenegraph/detail/WorkQueue.h>
#include <kestrane/scene/SceneManager.h>
#include <kestrane/scene/nodes/Node.h>

#include <boost/make_shared.hpp>

namespace kestrane::engine::scenegraph {

using NodePtr = boost::shared_ptr<RenderNode>;

/// Holds the mirror lock and keeps the scene alive until that is released. Destroying a scene waits
/// for its update thread, which may be waiting for the mirror lock.
class RenderSceneGraph::UpdateLock {
public:
    explicit UpdateLock(RenderSceneGraph& graph) : lock_(graph.mirrorMutex_) {
        scene_ = graph.attachedScene();
    }

    bool hasScene() const { return scene_ != nullptr; }

private:
    boost::shared_ptr<scene::SceneManager> scene_;
    const std::lock_guard<std::recursive_mutex> lock_;
};

RenderSceneGraph::RenderSceneGraph(boost::shared_ptr<core::event::EventManager> eventManager,
                                   boost::shared_ptr<fx::FXManager> fxManager, std::string name)
    : EventBase(eventManager), name_(std::move(name)), fxManager_(fxManager),
      pipeline_(boost::make_shared<fx::FXPipeline>(eventManager)),
      lightManager_(boost::make_shared<light::LightManager>(eventManager, fxManager)),
      volumeFactory_(boost::make_shared<BoxBoundingVolumeFactory>()),
      nodes_(std::make_unique<detail::NodeIndex>()),
      geometries_(std::make_unique<detail::GeometryCache>()),
      renderers_(std::make_unique<detail::RendererList>()),
      stagingQueue_(std::make_unique<detail::WorkQueue>()),
      renderQueue_(std::make_unique<detail::WorkQueue>()),
      eventQueue_(std::make_unique<detail::WorkQueue>()) {
    core::logger::setUpLogger(logger_, core::logger::logs::renderSceneGraph);
    root_.set(makeEmptyRoot());
    registerHandlers();
}

RenderSceneGraph::~RenderSceneGraph() {
    EventBase::setEventManager({});
}

// The two updates

bool RenderSceneGraph::update() {
    const UpdateLock lock(*this);
    renderers_->dropReleased();

    // Taken before the queue, so that a commit during this update counts for the next one.
    const bool committed = committed_.exchange(false);
    if (!committed && isIdle())
        return true;

    drain(*renderQueue_);
    if (const auto effects = fxManager_.get())
        effects->update();
    const bool treeChanged = updateTree();
    renderers_->update();
    lightManager_->update();
    if (treeChanged)
        geometries_->dropUnreachable();
    return committed;
}

bool RenderSceneGraph::isIdle() {
    const auto effects = fxManager_.get();
    if (!effects || effects->needUpdate())
        return false;
    const auto resources = effects->getResourceManager();
    if (resources && resources->needsProcessing())
        return false;
    return renderQueue_->isEmpty() && !root_.get()->needsUpdate() && !renderers_->needsUpdate() &&
           !lightManager_->needsUpdate();
}

bool RenderSceneGraph::updateTree() {
    const NodePtr root = root_.get();
    const bool changed = root->updateChildren();
    if (changed) {
        generateRenderNodesMap(root);
        followReturnedNodes();
        updateRenderers();
        lightManager_->invalidateShadowMaps();
    }
    root->updateBoundingVolumes();
    return changed;
}

bool RenderSceneGraph::isReadOnly() {
    return true;
}

bool RenderSceneGraph::update(boost::posix_time::time_duration) {
    if (eventQueue_->isEmpty())
        return false;
    const UpdateLock lock(*this);
    if (lock.hasScene())
        drain(*eventQueue_);
    return false;
}

void RenderSceneGraph::drain(detail::WorkQueue& queue) {
    for (const auto& work : queue.takeAll()) {
        try {
            work();
        } catch (const std::exception& error) {
            logger_ << std::string("[EXCEPTION] Could not apply a scene change: ") + error.what();
        }
    }
}

// Managers and settings

boost::shared_ptr<scene::SceneManager> RenderSceneGraph::attachedScene() {
    return sceneManager_.get().lock();
}

void RenderSceneGraph::setFXManager(boost::shared_ptr<fx::FXManager> fxManager) {
    if (!fxManager) {
        logger_ << "[WARN] Unable to set invalid(NULL) FXManager to RenderScene.";
        return;
    }
    fxManager_.set(fxManager);
    lightManager_->setFXManager(fxManager);
    fxManager->addSemanticHandler(lightManager_);
}

void RenderSceneGraph::setEventManager(boost::shared_ptr<core::event::EventManager> eventManager) {
    EventBase::setEventManager(eventManager);
    lightManager_->setEventManager(eventManager);
    if (const auto pipeline = pipeline_.get())
        pipeline->setEventManager(eventManager);
}

void RenderSceneGraph::setFXPipeline(boost::shared_ptr<fx::FXPipeline> pipeline) {
    pipeline_.set(pipeline);
    if (pipeline)
        pipeline->setEventManager(getEventManager());
}

boost::shared_ptr<fx::FXPipeline> RenderSceneGraph::getFXPipeline() {
    return pipeline_.get();
}

boost::shared_ptr<light::LightManager> RenderSceneGraph::getLightManager() {
    return lightManager_;
}

std::string RenderSceneGraph::getSurrounding() {
    return surrounding_.get();
}

void RenderSceneGraph::setSurrounding(std::string fileName) {
    surrounding_.set(std::move(fileName));
}

scene::UpAxis RenderSceneGraph::getUpAxis() {
    const auto sceneManager = attachedScene();
    return sceneManager ? sceneManager->getUpAxis() : scene::UpAxis::Y;
}

boost::shared_ptr<scene::Octree> RenderSceneGraph::getOctree() {
    return nullptr;
}

boost::shared_ptr<IBoundingVolumeFactory> RenderSceneGraph::getBoundingVolumeFactory() {
    return volumeFactory_;
}

// Cameras

boost::shared_ptr<camera::ICamera> RenderSceneGraph::getCameraInstanceByID(std::string id) {
    for (const auto& camera : cameras_.get()) {
        if (camera->getCameraInstanceID() == id)
            return camera;
    }
    return nullptr;
}

unsigned RenderSceneGraph::getCameraCount() {
    return static_cast<unsigned>(cameras_.get().size());
}

boost::shared_ptr<camera::ICamera> RenderSceneGraph::getCameraAt(unsigned index) {
    const auto cameras = cameras_.get();
    return index < cameras.size() ? cameras[index] : nullptr;
}

// Renderers

boost::shared_ptr<renderer::IRenderer> RenderSceneGraph::createRenderer(bool depth) {
    const auto keep = [this](auto made) {
        const std::lock_guard lock(mirrorMutex_);
        renderers_->add(made);
        return made;
    };
    const auto effects = fxManager_.get();
    if (depth)
        return keep(boost::make_shared<renderer::RendererSceneDepth>(shared_from_this(), effects));
    return keep(boost::make_shared<renderer::RendererScene>(shared_from_this(), effects));
}

void RenderSceneGraph::releaseRenderer(const boost::shared_ptr<renderer::IRenderer>& renderer) {
    const std::lock_guard lock(mirrorMutex_);
    renderers_->release(renderer);
}

boost::shared_ptr<renderer::RendererScene> RenderSceneGraph::getRendererAt(unsigned index) {
    const std::lock_guard lock(mirrorMutex_);
    return renderers_->sceneRendererAt(index);
}

unsigned RenderSceneGraph::getRenderersCount() {
    const std::lock_guard lock(mirrorMutex_);
    return renderers_->sceneRendererCount();
}

void RenderSceneGraph::updateRenderers() {
    const std::lock_guard lock(mirrorMutex_);
    renderers_->processSceneUpdate();
}

// Nodes

NodePtr RenderSceneGraph::makeEmptyRoot() {
    return boost::make_shared<RenderNode>("", std::set<std::string>(), Eigen::Affine3f::Identity(),
                                          volumeFactory_->createBV({}));
}

NodePtr RenderSceneGraph::getRootRenderNode() {
    return root_.get();
}

void RenderSceneGraph::setRootNode(boost::shared_ptr<scene::Node> node) {
    if (!node) {
        logger_ << "[WARN] Could not set RenderSceneGraph Root Node: Invalid Scene Node Ref.";
        return;
    }
    const std::lock_guard lock(mirrorMutex_);
    const NodePtr root = mirrorOf(node);
    if (!root) {
        logger_ << "[WARN] Could not set RenderSceneGraph Root Node: No RenderNode for SceneNode " +
                       node->getID();
        return;
    }
    root_.set(root);
    updateRenderers();
    lightManager_->invalidateShadowMaps();
}

NodePtr RenderSceneGraph::getRenderNodeById(std::string id) {
    const NodePtr root = root_.get();
    if (id.empty() || (!root->needsUpdate() && nodes_->wasBuiltFrom(root)))
        return nodes_->findByID(id);

    // Until the next update the node map and the drawn tree may differ.
    NodePtr found;
    visitSubtree(root, [&](const NodePtr& node) {
        if (!found && node->getNodeID() == id)
            found = node;
        return !found;
    });
    return found;
}

NodePtr RenderSceneGraph::findJoint(const std::string& name) {
    const NodePtr joint = findNodeBySID(name);
    return joint ? joint : findNodeByID(name);
}

NodePtr RenderSceneGraph::findNodeByID(std::string id) {
    return nodes_->findByID(id);
}

NodePtr RenderSceneGraph::findNodeBySID(std::string sid) {
    return nodes_->findBySID(sid);
}

NodePtr RenderSceneGraph::mirrorOf(const boost::shared_ptr<scene::Node>& node) {
    if (!node)
        return nullptr;
    const NodePtr mirror = nodes_->findMirror(*node);
    return mirror ? mirror : findNodeByID(node->getID());
}

void RenderSceneGraph::generateRenderNodesMap(NodePtr node) {
    if (node == root_.get()) {
        nodes_->rebuild(node);
        return;
    }
    visitSubtree(node, [this](const NodePtr& descendant) {
        nodes_->insert(descendant);
        return true;
    });
}

void RenderSceneGraph::clear() {
    const std::lock_guard lock(mirrorMutex_);
    nodes_->rebuild({});
    geometries_->clear();
    cameras_.set({});
    lightManager_->clear();
}

} // namespace kestrane::engine::scenegraph
