#include <kestrane/engine/window/StereoSideBySide.h>

#include <kestrane/engine/camera/CameraDecoratorStereo.h>
#include <kestrane/engine/fx/FXRenderTarget.h>
#include <kestrane/engine/renderer/detail/ScreenQuad.h>

namespace kestrane::engine::window {

StereoSideBySide::StereoSideBySide() : StereoModeBase(0.5f) {}

void StereoSideBySide::setCamera(boost::shared_ptr<camera::ICamera> camera) {
    if (mode_ == bothEyes || mode_ == leftEyeTwice)
        makeEyeCameras(camera, mode_);
}

void StereoSideBySide::setCameraMode(StereoCameraMode mode) {
    if (std::exchange(mode_, mode) != mode)
        setCamera(left.camera->getDecoratee());
}

void StereoSideBySide::render() {
    if (finalOutputs.empty())
        return;
    if (finalOutputs.front()->isTexture())
        for (const auto& output : finalOutputs)
            output->attach();

    renderer::detail::ScreenQuad leftHalf, rightHalf;
    leftHalf.right = 0;
    rightHalf.left = 0;
    leftHalf.show(left.outputs.front()->getTextureID());
    rightHalf.show(right.outputs.front()->getTextureID());
}

} // namespace kestrane::engine::window
