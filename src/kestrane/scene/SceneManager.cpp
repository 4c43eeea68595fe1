#include <kestrane/scene/SceneManager.h>

#include <kestrane/core/event/EventNames.h>
#include <kestrane/scene/detail/Edit.h>
#include <kestrane/scene/detail/NodeData.h>
#include <kestrane/scene/detail/Outbox.h>
#include <kestrane/scene/detail/SceneData.h>
#include <kestrane/scene/detail/UpdateLoop.h>
#include <kestrane/scene/geometry/GeometryManager.h>

#include <boost/make_shared.hpp>

namespace kestrane::scene {

using namespace detail;

namespace {

boost::shared_ptr<Node> findNode(const NodeIndex& index, const std::string& key) {
    const std::lock_guard lock(modelMutex());
    const NodeData* found = index.find(key);
    return found ? found->node.shared_from_this() : boost::shared_ptr<Node>();
}

} // namespace

SceneManager::SceneManager(boost::shared_ptr<core::event::EventManager> eventManager,
                           UpdateMode mode)
    : data_(std::make_unique<SceneData>(*this)),
      loop_(std::make_shared<UpdateLoop>(data_->outbox, mode == UpdateMode::Threaded)) {
    setGeometryManager(boost::make_shared<GeometryManager>());
    setAnimationsLibrary({});
    setEventManager(std::move(eventManager));
}

SceneManager::~SceneManager() {
    loop_->stop();
}

void SceneManager::setEventManager(boost::shared_ptr<core::event::EventManager> eventManager) {
    // A scene with neither events nor controllers has no use for a thread.
    if (eventManager)
        loop_->start();
    data_->outbox->setEventManager(std::move(eventManager));
}

boost::shared_ptr<core::event::EventManager> SceneManager::getEventManager() const {
    return data_->outbox->getEventManager();
}

void SceneManager::lockScene() {
    loop_->lock();
}

void SceneManager::unlockScene() {
    loop_->unlock();
}

bool SceneManager::addSceneController(boost::shared_ptr<ISceneController> controller) {
    if (!controller)
        return false;
    loop_->add(controller, shared_from_this());
    return true;
}

bool SceneManager::removeSceneController(const boost::shared_ptr<ISceneController>& controller) {
    return loop_->remove(controller);
}

bool SceneManager::update(boost::posix_time::time_duration elapsed) {
    // A controller may release the scene.
    const std::shared_ptr<UpdateLoop> loop = loop_;
    return loop->update(elapsed);
}

void SceneManager::setSceneID(std::string id) {
    guardedAssign(data_->sceneID, std::move(id));
}

std::string SceneManager::getSceneID() const {
    return guardedCopy(data_->sceneID);
}

void SceneManager::setSceneName(std::string name) {
    guardedAssign(data_->sceneName, std::move(name));
}

std::string SceneManager::getSceneName() const {
    return guardedCopy(data_->sceneName);
}

void SceneManager::setExternalVisualScene(std::string url) {
    guardedAssign(data_->externalVisualScene, std::move(url));
}

std::string SceneManager::getExternalVisualScene() const {
    return guardedCopy(data_->externalVisualScene);
}

void SceneManager::setMeterUnit(float metres) {
    guardedAssign(data_->meterUnit, metres);
}

float SceneManager::getMeterUnit() const {
    return guardedCopy(data_->meterUnit);
}

void SceneManager::setUpAxis(UpAxis axis) {
    guardedAssign(data_->upAxis, axis);
}

UpAxis SceneManager::getUpAxis() const {
    return guardedCopy(data_->upAxis);
}

void SceneManager::setSurrounding(boost::shared_ptr<Image> image) {
    Edit edit;
    data_->surrounding = std::move(image);
    edit.raise(*data_, core::event::names::sceneSurroundingUpdate, {});
}

boost::shared_ptr<Image> SceneManager::getSurrounding() const {
    return guardedCopy(data_->surrounding);
}

boost::shared_ptr<LayerManager> SceneManager::getLayerManager() const {
    return data_->layerManager;
}

bool SceneManager::setRoot(boost::shared_ptr<Node> root) {
    if (!root)
        return false;

    std::vector<boost::shared_ptr<Node>> cameraNodes;
    const std::lock_guard lock(modelMutex());
    if (root == data_->root)
        return true;
    NodeData& top = NodeData::of(*root);
    if (top.parent || top.scene)
        return false;

    if (data_->root)
        data_->leave(NodeData::of(*data_->root));
    cameraNodes.swap(data_->camerasAwaitingRoot);
    for (const auto& cameraNode : cameraNodes) {
        const NodeData& camera = NodeData::of(*cameraNode);
        if (cameraNode != root && !camera.parent && !camera.scene &&
            !camera.cameraInstances.empty())
            top.link(cameraNode);
    }
    data_->enter(top);
    data_->root.swap(root);
    return true;
}

boost::shared_ptr<Node> SceneManager::getRoot() const {
    return guardedCopy(data_->root);
}

boost::shared_ptr<Node> SceneManager::getNodeByID(const std::string& id) const {
    return findNode(data_->nodesByID, id);
}

boost::shared_ptr<Node> SceneManager::getNodeByName(const std::string& name) const {
    return findNode(data_->nodesByName, name);
}

void SceneManager::setGeometryManager(boost::shared_ptr<GeometryManager> geometryManager) {
    const std::lock_guard lock(modelMutex());
    if (data_->geometryManager)
        data_->geometryManager->setOutbox({});
    if (geometryManager)
        geometryManager->setOutbox(data_->outbox);
    data_->geometryManager.swap(geometryManager);
}

boost::shared_ptr<GeometryManager> SceneManager::getGeometryManager() const {
    return guardedCopy(data_->geometryManager);
}

QuietScope::QuietScope(SceneManager& scene) : outbox_(scene.data_->outbox) {
    outbox_->mute();
}

QuietScope::~QuietScope() {
    outbox_->unmute();
}

} // namespace kestrane::scene
