#include <kestrane/engine/logic/CameraInputHandler.h>

#include <kestrane/core/event/EventNames.h>
#include <kestrane/engine/logic/LogicManager.h>
#include <kestrane/engine/logic/detail/ParentFrame.h>
#include <kestrane/scene/SceneManager.h>
#include <kestrane/scene/view/CameraInstance.h>

#include <cmath>

namespace kestrane::engine::logic {

using core::event::Event;

namespace {

constexpr float radiansPerDegree = 0.0174532924f;

/// The share of the field of view that a framed radius takes. Half would leave no margin.
constexpr float framedShare = 0.45f;

/// Places a camera's node so that it looks at `target` from `distance`, both in the world.
void standBack(scene::Node& node, const Eigen::Vector3f& target, float distance) {
    const Eigen::Vector3f backwards = node.getCombinedTransformations().col(2).head<3>();
    node.setTranslation(detail::worldToParentOf(node) *
                        Eigen::Vector3f(target + distance * backwards.normalized()));
}

} // namespace

CameraInputHandler::CameraInputHandler(boost::shared_ptr<LogicManager> logicManager)
    : EventBase(logicManager ? logicManager->getEventManager() : nullptr),
      logicManager_(logicManager) {
    EventBase::registerHandler(core::event::names::activeCamera,
                               [this](Event event) { handleActiveCamera(std::move(event)); });
    EventBase::registerHandler(core::event::names::objectSelected,
                               [this](Event event) { handleObjectSelected(std::move(event)); });
}

// The event handlers are not copied: those of `other` are bound to it, and may outlive it here.
CameraInputHandler::CameraInputHandler(const CameraInputHandler& other)
    : CameraInputHandler(other.logicManager_.lock()) {
    *this = other;
}

CameraInputHandler& CameraInputHandler::operator=(const CameraInputHandler& other) {
    InputActionHandler::operator=(other);
    logicManager_ = other.logicManager_;
    pendingCameraID_ = other.pendingCameraID_;
    pendingNodeID_ = other.pendingNodeID_;
    cameraInstance_ = other.cameraInstance_;
    selectedNode_ = other.selectedNode_;
    mode_ = other.mode_;
    zoomRequested_ = other.zoomRequested_;
    settings_ = other.settings_;
    return *this;
}

CameraInputHandler::~CameraInputHandler() {
    EventBase::setEventManager(nullptr);
}

void CameraInputHandler::attach() {
    const auto logicManager = logicManager_.lock();
    if (!logicManager)
        return;

    const auto isForeign = [&](const boost::shared_ptr<scene::Node>& node) {
        return !node || node->getSceneManager() != logicManager->getSceneManager();
    };
    if (const auto instance = cameraInstance_.get();
        instance && isForeign(instance->getParentNode()))
        cameraInstance_.set(nullptr);
    if (isForeign(selectedNode_.get()))
        selectedNode_.set(nullptr);
}

bool CameraInputHandler::processEvent(input::KeyStates& keys, int& modifiers,
                                      input::ButtonStates buttons, Eigen::Vector2i& position,
                                      input::WheelAmounts wheel) {
    return InputActionHandler::processEvent(keys, modifiers, std::move(buttons), position,
                                            std::move(wheel));
}

void CameraInputHandler::setActiveMode(boost::shared_ptr<ICameraMode> mode) {
    if (!mode)
        return;

    // Kept until its actions are cleared, since the input thread may be inside one of them.
    const auto previous = mode_.get();
    if (previous)
        previous->detach();
    mode_.set(mode);
    clearAllActions();
    mode->attach(shared_from_this());
}

void CameraInputHandler::setSettings(std::map<CameraSettings, boost::any> settings) {
    settings_.with([&](Settings& stored) {
        for (const auto& [key, value] : settings) {
            if (key == TranslationSpeed)
                stored.translationSpeed = boost::any_cast<float>(value);
            else if (key == RotationSpeed)
                stored.rotationSpeed = boost::any_cast<float>(value);
            else if (key == UpAxis)
                stored.upAxis = boost::any_cast<scene::UpAxis>(value);
        }
    });
}

boost::any CameraInputHandler::getSettings(CameraSettings key) const {
    const Settings settings = settings_.get();
    switch (key) {
    case TranslationSpeed:
        return settings.translationSpeed;
    case RotationSpeed:
        return settings.rotationSpeed;
    case UpAxis:
        return settings.upAxis;
    }
    return {};
}

boost::shared_ptr<scene::CameraInstance> CameraInputHandler::getActiveCameraInstance() const {
    return cameraInstance_.get();
}

boost::shared_ptr<scene::Camera> CameraInputHandler::getActiveCamera() const {
    const auto instance = cameraInstance_.get();
    return instance ? instance->getCamera() : nullptr;
}

void CameraInputHandler::handleActiveCamera(Event event) {
    pendingCameraID_.set(event.data().getArg(1));
}

void CameraInputHandler::handleObjectSelected(Event event) {
    pendingNodeID_.set(event.data().getArg(1));
}

bool CameraInputHandler::update(boost::posix_time::time_duration elapsed) {
    const auto logicManager = logicManager_.lock();
    if (!logicManager)
        return false;
    resolvePendingIDs(logicManager->getSceneManager().get());

    const auto mode = mode_.get();
    if (!mode || !cameraInstance_.get())
        return false;
    if (!zoomRequested_.exchange(false))
        return mode->update(elapsed);
    frameSelection();
    return true;
}

void CameraInputHandler::resolvePendingIDs(const scene::SceneManager* sceneManager) {
    const std::string cameraID = pendingCameraID_.exchange({});
    const std::string nodeID = pendingNodeID_.exchange({});
    if (!sceneManager)
        return;

    if (!cameraID.empty())
        if (auto instance = sceneManager->getCameraInstanceBySID(cameraID))
            cameraInstance_.set(std::move(instance));
    if (!nodeID.empty())
        if (auto node = sceneManager->getNodeByID(nodeID))
            selectedNode_.set(std::move(node));
}

void CameraInputHandler::frameSelection() {
    const auto selected = selectedNode_.get();
    const auto node = cameraInstance_.get()->getParentNode();
    const auto camera = getActiveCamera();
    if (!selected || !node || !camera)
        return;

    const Eigen::Vector3f centre = selected->getBVCenter();
    const float radius = (selected->getBVMax() - centre).norm();
    const float distance = radius / std::tan(camera->getYFov() * radiansPerDegree * framedShare);
    switch (camera->getCameraType()) {
    case scene::Camera::Type::Perspective:
        standBack(*node, centre, distance);
        break;
    case scene::Camera::Type::Orthographic:
        standBack(*node, centre, std::abs(distance));
        camera->setYFov(2 * radius);
        break;
    }
}

} // namespace kestrane::engine::logic
