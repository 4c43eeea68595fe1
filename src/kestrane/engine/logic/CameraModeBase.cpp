#include <kestrane/engine/logic/CameraModeBase.h>

#include <kestrane/engine/logic/CameraInputHandler.h>
#include <kestrane/scene/nodes/Node.h>
#include <kestrane/scene/view/Camera.h>
#include <kestrane/scene/view/CameraInstance.h>

#include <Eigen/Geometry>
#include <boost/make_shared.hpp>

namespace kestrane::engine::logic {

using input::MouseInputAction;

void CameraModeBase::attach(boost::shared_ptr<CameraInputHandler> handler) {
    handler_.set(handler);
}

void CameraModeBase::detach() {
    handler_.set({});
}

// The input actions

boost::shared_ptr<MouseInputAction>
CameraModeBase::addMouseAction(const char* name, input::mouse::Buttons button,
                               input::keyboard::Modifiers modifiers,
                               MouseInputAction::Callback activate) {
    const auto action = boost::make_shared<MouseInputAction>(MouseInputAction{
        name, button, modifiers, std::move(activate), [this](auto...) { return noOp(); }});
    if (const auto handler = getHandler())
        handler->addMouseInputAction(action);
    return action;
}

CameraModeBase::MouseActions
CameraModeBase::addNavigationActions(MouseInputAction::Callback onWheel) {
    using input::keyboard::Control;
    return {addMouseAction(rotateActionName, input::mouse::Left, Control,
                           [this](auto delta, auto...) { return helperMouseRotate(delta); }),
            addMouseAction(panActionName, input::mouse::Middle, Control,
                           [this](auto delta, auto...) { return helperMousePan(delta); }),
            addMouseAction(zoomActionName, input::mouse::Right, Control,
                           [this](auto delta, auto...) { return helperMouseZoom(delta); }),
            addMouseAction(zoomActionName, input::mouse::Wheel, Control, std::move(onWheel))};
}

bool CameraModeBase::helperMouseRotate(Eigen::Vector2i delta, Eigen::Vector2i) {
    const Eigen::Vector2f pixels = delta.cast<float>();
    motion_.with([&](MouseMotion& motion) { motion.rotation = {-pixels.y(), pixels.x()}; });
    return true;
}

bool CameraModeBase::helperMousePan(Eigen::Vector2i delta) {
    motion_.with([&](MouseMotion& motion) { motion.pan = -delta.cast<float>(); });
    return true;
}

bool CameraModeBase::helperMouseZoom(Eigen::Vector2i delta, Eigen::Vector2i) {
    motion_.with([&](MouseMotion& motion) { motion.zoom = -static_cast<float>(delta.y()); });
    return true;
}

bool CameraModeBase::addWheelZoom(const input::WheelAmounts& wheel, float zoomPerStep) {
    if (const auto first = wheel.find(0); first != wheel.end())
        motion_.with([&](MouseMotion& motion) {
            motion.zoom += zoomPerStep * static_cast<float>(first->second);
        });
    return true;
}

// Updating

bool CameraModeBase::applyPanAndZoom(const Eigen::Vector2f& pan, float zoom, float speed) {
    if (!pan.isZero(0))
        translate(pan.x(), pan.y(), 0, speed);
    if (zoom != 0)
        translate(0, 0, zoom, speed);
    return !pan.isZero(0) || zoom != 0;
}

CameraModeBase::Settings CameraModeBase::readSettings() const {
    const auto handler = getHandler();
    if (!handler)
        return {};
    return {boost::any_cast<float>(handler->getSettings(CameraInputHandler::TranslationSpeed)),
            boost::any_cast<float>(handler->getSettings(CameraInputHandler::RotationSpeed)),
            boost::any_cast<scene::UpAxis>(handler->getSettings(CameraInputHandler::UpAxis))};
}

boost::shared_ptr<scene::Camera> CameraModeBase::getCamera() const {
    const auto handler = getHandler();
    return handler ? handler->getActiveCamera() : nullptr;
}

boost::shared_ptr<scene::Node> CameraModeBase::getCameraNode() const {
    const auto handler = getHandler();
    const auto instance = handler ? handler->getActiveCameraInstance() : nullptr;
    return instance ? instance->getParentNode() : nullptr;
}

void CameraModeBase::moveCamera(scene::Node& node, scene::Camera& camera,
                                const Eigen::Vector3f& step) {
    switch (camera.getCameraType()) {
    case scene::Camera::Type::Perspective:
        node.move(step.x(), step.y(), step.z());
        break;
    case scene::Camera::Type::Orthographic:
        node.move(step.x(), step.y(), 0);
        camera.setYFov(camera.getYFov() - step.z());
        break;
    }
}

void CameraModeBase::turnCamera(const Eigen::Vector3f& angles) const {
    const auto node = getCameraNode();
    if (!node)
        return;

    const auto about = [&](int axis) {
        return Eigen::AngleAxisf(angles[axis], Eigen::Vector3f::Unit(axis));
    };
    const Eigen::Quaternionf current(Eigen::Matrix3f(node->getRotation().topLeftCorner<3, 3>()));
    const Eigen::Quaternionf turned = about(2) * about(1) * current * about(0);
    node->setRotation(Eigen::Affine3f(turned.normalized()).matrix());
}

} // namespace kestrane::engine::logic
