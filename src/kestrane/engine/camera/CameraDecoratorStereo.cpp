#include <kestrane/engine/camera/CameraDecoratorStereo.h>

namespace kestrane::engine::camera {

CameraDecoratorStereo::CameraDecoratorStereo(boost::shared_ptr<ICamera> decoratee, eyeEnum eye)
    : CameraDecorator(std::move(decoratee)), eye_(eye) {}

Eigen::Matrix4f CameraDecoratorStereo::getProjectionMatrix() {
    Eigen::Matrix4f projection = CameraDecorator::getProjectionMatrix();
    if (!getDecoratee())
        return projection;

    const float shift = eye_ == leftEye ? eyeSeparation_ : -eyeSeparation_;
    projection(0, 0) /= stereoAspectRatio_;
    projection(0, 2) += shift;
    projection(0, 3) = convergence_ * shift;
    return projection;
}

} // namespace kestrane::engine::camera
