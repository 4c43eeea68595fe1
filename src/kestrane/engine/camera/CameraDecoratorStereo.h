#pragma once

#include <kestrane/engine/camera/CameraDecorator.h>

namespace kestrane::engine::camera {

/// One eye of a stereo pair. Both eyes share the view; they differ only in their projection.
class KESTRANE_ENGINE_API CameraDecoratorStereo : public CameraDecorator {
public:
    enum eyeEnum { leftEye = 0, rightEye = 1 };

    CameraDecoratorStereo(boost::shared_ptr<ICamera> decoratee, eyeEnum eye);

    Eigen::Matrix4f getProjectionMatrix() override;

    /// How far the eye's picture is shifted at infinity, in device coordinates.
    float getEyeSeparation() const { return eyeSeparation_; }
    void setEyeSeparation(float separation) { eyeSeparation_ = separation; }

    /// Widens the view by this factor.
    float getStereoAspectRatio() const { return stereoAspectRatio_; }
    void setStereoAspectRatio(float ratio) { stereoAspectRatio_ = ratio; }

    /// The distance at which both eyes see the same.
    float getConvergence() const { return convergence_; }
    void setConvergence(float distance) { convergence_ = distance; }

private:
    eyeEnum eye_;
    float eyeSeparation_ = 0.05f;
    float stereoAspectRatio_ = 1.0f;
    float convergence_ = 8.0f;
};

} // namespace kestrane::engine::camera
