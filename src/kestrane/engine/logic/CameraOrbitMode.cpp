#include <kestrane/engine/logic/CameraOrbitMode.h>

#include <kestrane/engine/logic/CameraInputHandler.h>
#include <kestrane/engine/logic/detail/ParentFrame.h>
#include <kestrane/scene/view/Camera.h>

namespace kestrane::engine::logic {

namespace {

constexpr float zoomPerWheelStep = -10;

} // namespace

void CameraOrbitMode::attach(boost::shared_ptr<CameraInputHandler> handler) {
    CameraModeBase::attach(std::move(handler));
    actions_ = addNavigationActions(
        [this](auto, auto, auto wheel) { return helperMouseZoomWheel(wheel); });
}

void CameraOrbitMode::setPresentationMode(bool on) {
    presenting_.set(on);
    for (const auto& action : actions_)
        action->modifiers = on ? input::keyboard::NoModifier : input::keyboard::Control;
}

bool CameraOrbitMode::helperMouseZoomWheel(input::WheelAmounts wheel) {
    return addWheelZoom(wheel, zoomPerWheelStep);
}

bool CameraOrbitMode::update(boost::posix_time::time_duration) {
    followSelection();
    const Settings settings = readSettings();
    const MouseMotion mouse = takeMouseMotion();

    if (!mouse.rotation.isZero(0))
        rotate(mouse.rotation.x(), mouse.rotation.y(), 0, settings.rotationSpeed);
    const Eigen::Vector2f pan(presenting_.get() ? 0 : mouse.pan.x(), mouse.pan.y());
    applyPanAndZoom(pan, mouse.zoom, settings.translationSpeed);
    return !mouse.rotation.isZero(0) || !mouse.pan.isZero(0) || mouse.zoom != 0;
}

void CameraOrbitMode::followSelection() {
    const auto handler = getHandler();
    if (!handler)
        return;
    if (auto selected = handler->getSelectedNode(); selected != target_) {
        target_ = std::move(selected);
        pivotOffset_.setZero();
        refreshCentre();
    }
}

void CameraOrbitMode::refreshCentre() {
    if (target_)
        centre_ = target_->getBVCenter();
}

void CameraOrbitMode::translate(float x, float y, float z, float speed) {
    const auto node = getCameraNode();
    const auto camera = getCamera();
    if (!node || !camera)
        return;

    const Eigen::Vector3f step = Eigen::Vector3f(x, y, z) * speed;
    const Eigen::Vector3f start = node->getTranslation();
    const float startYFov = camera->getYFov();
    const bool perspective = camera->getCameraType() == scene::Camera::Type::Perspective;
    moveCamera(*node, *camera, step);

    if (isTooClose(node)) {
        node->setTranslation(start);
        if (!perspective)
            camera->setYFov(startYFov);
    } else if (perspective) {
        pivotOffset_ += step;
    }
}

void CameraOrbitMode::rotate(float x, float y, float, float speed) {
    const auto node = getCameraNode();
    const scene::UpAxis upAxis = readSettings().upAxis;
    if (!node || upAxis < scene::UpAxis::X || upAxis > scene::UpAxis::Z)
        return;

    const Eigen::Vector3f start = node->getTranslation();
    const Eigen::Matrix4f startRotation = node->getRotation();
    const Eigen::Vector3f upInOwnAxes = startRotation.row(static_cast<int>(upAxis)).head<3>();
    refreshCentre();
    const Eigen::Quaternionf turn = Eigen::AngleAxisf(y * speed, upInOwnAxes) *
                                    Eigen::AngleAxisf(x * speed, Eigen::Vector3f::UnitX());
    const Eigen::Vector3f centre = detail::worldToParentOf(*node) * pivot(upAxis);

    node->rotate(turn.normalized().toRotationMatrix());
    node->setTranslation(centre);
    node->move(0, 0, (start - centre).norm());

    if (isTooClose(node)) {
        node->setTranslation(start);
        node->setRotation(startRotation);
    }
}

Eigen::Vector3f CameraOrbitMode::pivot(scene::UpAxis upAxis) const {
    Eigen::Vector3f result = centre_;
    result[upAxis == scene::UpAxis::X ? 1 : 0] += pivotOffset_.x();
    result[static_cast<int>(upAxis)] += pivotOffset_.y();
    return result;
}

bool CameraOrbitMode::isTooClose(const boost::shared_ptr<scene::Node>& cameraNode) const {
    const auto camera = getCamera();
    return presenting_.get() && camera &&
           detectCameraNodeCollision(cameraNode, camera->getZNear(), target_);
}

bool CameraOrbitMode::detectCameraNodeCollision(boost::shared_ptr<scene::Node> cameraNode,
                                                float radius, boost::shared_ptr<scene::Node> node) {
    if (!cameraNode || !node)
        return false;
    const Eigen::AlignedBox3f box(node->getBVMin(), node->getBVMax());
    return box.squaredExteriorDistance(cameraNode->getBVCenter()) <= radius * radius;
}

} // namespace kestrane::engine::logic
