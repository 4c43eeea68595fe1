// RenderSceneGraph: building the mirror of a scene.

#include <kestrane/engine/scenegraph/RenderSceneGraph.h>

#include <kestrane/core/event/EventNames.h>
#include <kestrane/engine/camera/OrthographicCamera.h>
#include <kestrane/engine/camera/PerspectiveCamera.h>
#include <kestrane/engine/fx/BuiltInEffects.h>
#include <kestrane/engine/fx/FXManager.h>
#include <kestrane/engine/light/LightManager.h>
#include <kestrane/engine/light/RenderLight.h>
#include <kestrane/engine/scenegraph/RenderGeometryGeneric.h>
#include <kestrane/engine/scenegraph/detail/GeometryCache.h>
#include <kestrane/engine/scenegraph/detail/NodeIndex.h>
#include <kestrane/engine/scenegraph/detail/SceneMaterials.h>
#include <kestrane/engine/scenegraph/detail/SkinBinder.h>
#include <kestrane/engine/scenegraph/detail/WorkQueue.h>
#include <kestrane/scene/Scene.h>

#include <boost/make_shared.hpp>

namespace kestrane::engine::scenegraph {

using NodePtr = boost::shared_ptr<RenderNode>;

namespace {

boost::shared_ptr<camera::ICamera> makeCamera(const scene::CameraInstance& instance,
                                              const NodePtr& node) {
    const auto& optics = instance.getCamera();
    switch (optics->getCameraType()) {
    case scene::Camera::Type::Perspective:
        return boost::make_shared<camera::PerspectiveCamera>(optics, node, instance.getSID());
    case scene::Camera::Type::Orthographic:
        return boost::make_shared<camera::OrthographicCamera>(optics, node, instance.getSID());
    }
    return nullptr;
}

} // namespace

void RenderSceneGraph::attach(boost::shared_ptr<scene::SceneManager> sceneManager) {
    if (!sceneManager)
        return;

    // Leaving a scene, or destroying it, waits for its update thread, and that may be waiting for
    // the mirror lock. So `previous` is left before the lock is taken and outlives it.
    const auto previous = attachedScene();
    if (previous && previous != sceneManager)
        previous->removeSceneController(shared_from_this());

    const scene::SceneLock sceneLock(*sceneManager);
    const std::lock_guard lock(mirrorMutex_);
    sceneManager_.set(sceneManager);
    followedScene_.store(sceneManager.get(), std::memory_order_release);
    attachEffects();
    clear();
    eventQueue_->takeAll();
    mirrorScene(*sceneManager);

    lightManager_->init(shared_from_this());
    if (const auto effects = fxManager_.get())
        effects->addSemanticHandler(lightManager_);
    updateRenderers();
}

void RenderSceneGraph::mirrorScene(scene::SceneManager& sceneManager) {
    if (const auto sceneRoot = sceneManager.getRoot()) {
        const NodePtr root = traverseForAttach(sceneRoot, {});
        // Linking places every node but this one.
        root->updateTransformations(sceneRoot->getTransformations());
        root_.set(root);
    } else {
        logger_ << "[WARN] The scene has no root node. There is nothing to draw.";
        root_.set(makeEmptyRoot());
    }
    renderQueue_->push([this] { endAttach(); });

    for (unsigned i = 0; i < sceneManager.getCameraInstanceCount(); ++i)
        attachCameraInstance(sceneManager.getCameraInstanceAt(i));
    if (const auto surrounding = sceneManager.getSurrounding())
        setSurrounding(surrounding->getFilename());
}

void RenderSceneGraph::endAttach() {
    triggerEvent(core::event::Event(core::event::names::sceneAttached, ""));
}

void RenderSceneGraph::attachEffects() {
    const auto sceneManager = attachedScene();
    const auto effects = fxManager_.get();
    if (!sceneManager || !effects)
        return;
    answeredMaterialRequests_ = materialRequests_;
    detail::registerMaterials(*sceneManager, *effects, logger_);
    lightManager_->invalidateShadowMaps();
}

// Nodes

NodePtr RenderSceneGraph::traverseForAttach(boost::shared_ptr<scene::Node> node, NodePtr) {
    NodePtr top;
    std::vector<std::pair<boost::shared_ptr<scene::Node>, NodePtr>> waiting{{node, nullptr}};
    while (!waiting.empty()) {
        const auto [sceneNode, parent] = std::move(waiting.back());
        waiting.pop_back();

        const NodePtr mirror = attachNode(sceneNode, {});
        if (parent)
            parent->addChild(mirror);
        else
            top = mirror;
        for (const auto& light : sceneNode->getInstancedLights())
            processLight(light, mirror);

        const auto children = sceneNode->getChildren();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            waiting.emplace_back(*child, mirror);
    }
    return top;
}

NodePtr RenderSceneGraph::attachNode(boost::shared_ptr<scene::Node> node, NodePtr parent) {
    const NodePtr mirror = createRenderNode(node, std::move(parent));

    // Held weakly: nothing is uploaded for a scene that is replaced before its first frame.
    renderQueue_->push([this, node, weak = boost::weak_ptr<RenderNode>(mirror)] {
        if (const NodePtr alive = weak.lock())
            buildGeometries(alive, *node);
    });
    return mirror;
}

NodePtr RenderSceneGraph::createRenderNode(boost::shared_ptr<scene::Node> node, NodePtr parent) {
    const auto mirror = boost::make_shared<RenderNode>(node, volumeFactory_->createBV(node));
    if (parent)
        parent->addChild(mirror);
    nodes_->insert(mirror);
    return mirror;
}

// Geometries

void RenderSceneGraph::buildGeometries(const NodePtr& node, const scene::Node& sceneNode) {
    auto instances = sceneNode.getInstancedGeometries();
    auto controllers = sceneNode.getInstancedControllers();
    if (instances.empty() && controllers.empty())
        return;

    // A mesh may have changed since the node's box was taken from it.
    node->setBoundingVolume(volumeFactory_->createBV(node->getSceneNode()));
    processNodeGeometry(node, std::move(instances));
    if (!controllers.empty())
        processNodeController(node, std::move(controllers));
}

void RenderSceneGraph::processNodeGeometry(
    NodePtr node, std::vector<boost::shared_ptr<scene::InstanceGeometry>> instances) {
    for (const auto& instance : instances) {
        // Events and picks count a node's instances, so one without geometry keeps its place.
        if (instance && instance->getGeometry())
            node->addGeometry(geometries_->obtain(instance->getGeometry()),
                              materialIDsOf(*instance));
        else
            node->addGeometry(boost::make_shared<RenderGeometryGeneric>(), {});
    }
}

std::vector<std::string> RenderSceneGraph::materialIDsOf(const scene::InstanceGeometry& instance) {
    const auto* mesh = dynamic_cast<const scene::Mesh*>(instance.getGeometry().get());
    if (!mesh || mesh->getType() != scene::IGeometry::Type::Mesh)
        return {};

    std::vector<std::string> ids;
    for (const auto& primitive : mesh->getMeshPrimitives()) {
        const auto material = instance.getMaterial(primitive->getMaterialSymbol());
        if (!material)
            logger_
                << "[WARN] Found mismatch primitive symbol and material. Using default material.";
        ids.push_back(material ? material->getMaterialID() : fx::builtin::defaultMaterial);
    }

    // A point cloud is drawn without a material.
    if (ids.empty())
        ids.emplace_back();
    return ids;
}

void RenderSceneGraph::processNodeController(
    NodePtr node, std::vector<boost::shared_ptr<scene::InstanceController>> instances) {
    detail::SkinBinder binder([this](const std::string& name, bool isID) {
        const NodePtr byID = isID ? findNodeByID(name) : nullptr;
        return byID ? byID : findJoint(name);
    });
    for (const auto& instance : instances) {
        const auto& shown = instance->getInstanceGeometry();
        if (const auto skinned = shown ? skinnedGeometryOf(*instance, binder) : nullptr)
            node->addGeometry(skinned, materialIDsOf(*shown));
        else
            processNodeGeometry(node, {shown});
    }
    binder.applyTo(*node);
}

boost::shared_ptr<IRenderGeometry>
RenderSceneGraph::skinnedGeometryOf(const scene::InstanceController& instance,
                                    detail::SkinBinder& binder) {
    const auto& controller = instance.getController();
    const auto skin = controller ? controller->getSkin() : nullptr;
    if (!skin)
        return nullptr;
    const auto places = binder.add(*skin);
    if (!places) {
        logger_ << "[WARN] Leaving out the skin of controller " + controller->getID() +
                       ": its arrays do not agree.";
        return nullptr;
    }

    // The skin's influences follow the vertices of its own mesh, and of no other.
    const auto& source = instance.getInstanceGeometry()->getGeometry();
    if (!source || source != controller->getSourceGeometry())
        return nullptr;
    return geometries_->obtain(source, {controller, *places}, [&] {
        const detail::SkinStreams streams = detail::SkinBinder::streamsOf(*skin, *places);
        return std::vector{streams.weights, streams.joints};
    });
}

// Lights and cameras

void RenderSceneGraph::processLight(boost::shared_ptr<scene::Light> light, NodePtr node) {
    addLight(light, node);
    logger_ << "[INFO] Instanced light: " + light->getID();
}

void RenderSceneGraph::addLight(const boost::shared_ptr<scene::Light>& light, const NodePtr& node) {
    const auto renderLight = boost::make_shared<light::RenderLight>(light);
    renderLight->attachToNode(node);
    lightManager_->addLight(renderLight);
}

void RenderSceneGraph::attachCameraInstance(boost::shared_ptr<scene::CameraInstance> instance) {
    if (!instance || !instance->getCamera())
        return;
    const auto camera = makeCamera(*instance, mirrorOf(instance->getParentNode()));
    if (!camera)
        return;

    const std::lock_guard lock(mirrorMutex_);
    auto cameras = cameras_.get();
    cameras.push_back(camera);
    cameras_.set(std::move(cameras));
    logger_ << "[INFO] Added Render Camera (Instance): " + camera->getCameraInstanceID();
}

} // namespace kestrane::engine::scenegraph
