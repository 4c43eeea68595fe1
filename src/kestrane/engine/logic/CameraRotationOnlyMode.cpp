#include <kestrane/engine/logic/CameraRotationOnlyMode.h>

#include <kestrane/scene/view/Camera.h>

#include <algorithm>

namespace kestrane::engine::logic {

namespace {

constexpr float radiansPerPixel = 0.001f;
constexpr float degreesPerWheelStep = 1;
constexpr float narrowestYFov = 20;
constexpr float widestYFov = 60;

} // namespace

void CameraRotationOnlyMode::attach(boost::shared_ptr<CameraInputHandler> handler) {
    using input::keyboard::NoModifier;
    CameraModeBase::attach(std::move(handler));
    for (const auto button : {input::mouse::Left, input::mouse::Right})
        addMouseAction(rotateActionName, button, NoModifier,
                       [this](auto delta, auto...) { return helperMouseRotate(delta); });
    addMouseAction(zoomActionName, input::mouse::Wheel, NoModifier,
                   [this](auto, auto, auto wheel) { return helperMouseZoom(wheel); });
}

bool CameraRotationOnlyMode::helperMouseZoom(input::WheelAmounts wheel) {
    return addWheelZoom(wheel, degreesPerWheelStep);
}

bool CameraRotationOnlyMode::update(boost::posix_time::time_duration) {
    const MouseMotion mouse = takeMouseMotion();
    if (!mouse.rotation.isZero(0))
        rotate(mouse.rotation.x(), mouse.rotation.y(), 0, radiansPerPixel);
    if (const auto camera = getCamera(); camera && mouse.zoom != 0)
        camera->setYFov(std::clamp(camera->getYFov() - mouse.zoom, narrowestYFov, widestYFov));
    return !mouse.rotation.isZero(0) || mouse.zoom != 0;
}

void CameraRotationOnlyMode::rotate(float x, float y, float z, float speed) {
    turnCamera(Eigen::Vector3f(x, y, z) * speed);
}

void CameraRotationOnlyMode::translate(float, float, float, float) {}

} // namespace kestrane::engine::logic
