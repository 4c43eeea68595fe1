#pragma once

#include <kestrane/engine/window/IStereoMode.h>

namespace kestrane::engine::camera {
class CameraDecoratorStereo;
}

namespace kestrane::engine::window {

/// What both stereo modes share: a camera and a pair of targets for each eye.
class KESTRANE_ENGINE_API StereoModeBase : public IStereoMode {
public:
    boost::shared_ptr<camera::ICamera> getLeftCamera() override;
    boost::shared_ptr<camera::ICamera> getRightCamera() override;

    /// An empty list is ignored.
    void setOutputs(std::vector<boost::shared_ptr<fx::FXRenderTarget>> outputs) override;
    std::vector<boost::shared_ptr<fx::FXRenderTarget>> getLeftOutputs() override;
    std::vector<boost::shared_ptr<fx::FXRenderTarget>> getRightOutputs() override;

    void setPosition(Eigen::Vector2i position) override;

    /// Returns `size`: an eye shows the whole view, however wide its targets are.
    Eigen::Vector2i resize(Eigen::Vector2i size) override;
    bool needsFullscreen() override;

    void setEyeSeparation(float separation) override;
    void setStereoAspectRatio(float ratio) override;
    void setConvergence(float distance) override;

    virtual ~StereoModeBase();

protected:
    struct Eye {
        boost::shared_ptr<camera::CameraDecoratorStereo> camera;
        /// Colour, then depth. Empty until setOutputs().
        std::vector<boost::shared_ptr<fx::FXRenderTarget>> outputs;
    };

    /// `eyeWidth` is the width of an eye's targets, as a fraction of the viewport's.
    explicit StereoModeBase(float eyeWidth);

    /// Replaces both eye cameras by new ones, with the default settings.
    void makeEyeCameras(const boost::shared_ptr<camera::ICamera>& camera, StereoCameraMode mode);

    Eye left;
    Eye right;
    std::vector<boost::shared_ptr<fx::FXRenderTarget>> finalOutputs;

private:
    float eyeWidth_;
};

} // namespace kestrane::engine::window
