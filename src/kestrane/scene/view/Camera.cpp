#include <kestrane/scene/view/Camera.h>

#include <kestrane/core/event/EventNames.h>

namespace kestrane::scene {

Camera::Camera(const boost::shared_ptr<SceneManager>& sceneManager, Type type, std::string id,
               std::string name)
    : SceneObject(sceneManager, std::move(id), std::move(name)), type_(type) {}

void Camera::setYFov(float yFov) {
    yFov_ = yFov;
    announce(core::event::names::cameraUpdated);
}

void Camera::setZNear(float zNear) {
    zNear_ = zNear;
    announce(core::event::names::cameraUpdated);
}

void Camera::setZFar(float zFar) {
    zFar_ = zFar;
    announce(core::event::names::cameraUpdated);
}

void Camera::setGivenOptics(std::optional<GivenOptics> optics) {
    const std::lock_guard lock(opticsMutex_);
    givenOptics_ = std::move(optics);
}

std::optional<Camera::GivenOptics> Camera::getGivenOptics() const {
    const std::lock_guard lock(opticsMutex_);
    return givenOptics_;
}

} // namespace kestrane::scene
