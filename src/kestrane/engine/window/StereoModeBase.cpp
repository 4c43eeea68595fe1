#include <kestrane/engine/window/StereoModeBase.h>

#include <kestrane/engine/camera/CameraDecoratorStereo.h>
#include <kestrane/engine/window/detail/Targets.h>

#include <boost/make_shared.hpp>

namespace kestrane::engine::window {

using camera::CameraDecoratorStereo;
using camera::ICamera;

StereoModeBase::StereoModeBase(float eyeWidth) : eyeWidth_(eyeWidth) {
    makeEyeCameras(nullptr, bothEyes);
}

StereoModeBase::~StereoModeBase() = default;

boost::shared_ptr<ICamera> StereoModeBase::getLeftCamera() {
    return left.camera;
}

boost::shared_ptr<ICamera> StereoModeBase::getRightCamera() {
    return right.camera;
}

void StereoModeBase::setOutputs(fx::FXRenderTargets outputs) {
    if (outputs.empty())
        return;
    finalOutputs = std::move(outputs);
    for (Eye* eye : {&left, &right})
        eye->outputs = {detail::makeColourTarget(eyeWidth_), detail::makeDepthTarget(eyeWidth_)};
    StereoModeBase::resize(finalOutputs.front()->getSize());
}

fx::FXRenderTargets StereoModeBase::getLeftOutputs() {
    return left.outputs;
}

fx::FXRenderTargets StereoModeBase::getRightOutputs() {
    return right.outputs;
}

void StereoModeBase::setPosition(Eigen::Vector2i position) {
    for (const Eye* eye : {&left, &right})
        for (const auto& target : eye->outputs)
            target->setPosition(position);
}

Eigen::Vector2i StereoModeBase::resize(Eigen::Vector2i size) {
    for (const Eye* eye : {&left, &right})
        for (const auto& target : eye->outputs)
            target->resize(size);
    return size;
}

bool StereoModeBase::needsFullscreen() {
    return true;
}

void StereoModeBase::setEyeSeparation(float separation) {
    left.camera->setEyeSeparation(separation);
    right.camera->setEyeSeparation(separation);
}

void StereoModeBase::setStereoAspectRatio(float ratio) {
    left.camera->setStereoAspectRatio(ratio);
    right.camera->setStereoAspectRatio(ratio);
}

void StereoModeBase::setConvergence(float distance) {
    left.camera->setConvergence(distance);
    right.camera->setConvergence(distance);
}

void StereoModeBase::makeEyeCameras(const boost::shared_ptr<ICamera>& camera,
                                    StereoCameraMode mode) {
    constexpr auto firstEye = CameraDecoratorStereo::leftEye;
    const auto secondEye = mode == bothEyes ? CameraDecoratorStereo::rightEye : firstEye;
    left.camera = boost::make_shared<CameraDecoratorStereo>(camera, firstEye);
    right.camera = boost::make_shared<CameraDecoratorStereo>(camera, secondEye);
}

} // namespace kestrane::engine::window
