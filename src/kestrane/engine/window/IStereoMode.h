#pragma once

#include <kestrane/engine/fx/ISemantic.h>

#include <Eigen/Core>
#include <boost/shared_ptr.hpp>

#include <vector>

namespace kestrane::engine::camera {
class ICamera;
}

namespace kestrane::engine::fx {
class FXManager;
class FXRenderTarget;
} // namespace kestrane::engine::fx

namespace kestrane::engine::window {

/// Splits a viewport's camera into two eyes, and joins their pictures again.
///
/// A host makes a mode and gives it to Viewport::setStereoMode(). Render thread.
class KESTRANE_ENGINE_API IStereoMode : public fx::ISemantic {
public:
    enum StereoCameraMode : int { leftEyeTwice = 0, bothEyes = 1 };

    virtual void setCamera(boost::shared_ptr<camera::ICamera> camera) = 0;
    virtual void setCameraMode(StereoCameraMode mode) = 0;
    virtual boost::shared_ptr<camera::ICamera> getLeftCamera() = 0;
    virtual boost::shared_ptr<camera::ICamera> getRightCamera() = 0;

    /// Takes the viewport's targets, and makes a colour and a depth target for each eye.
    virtual void setOutputs(std::vector<boost::shared_ptr<fx::FXRenderTarget>> outputs) = 0;
    virtual std::vector<boost::shared_ptr<fx::FXRenderTarget>> getLeftOutputs() = 0;
    virtual std::vector<boost::shared_ptr<fx::FXRenderTarget>> getRightOutputs() = 0;

    virtual void setPosition(Eigen::Vector2i position) = 0;

    /// Takes the size of the viewport and returns the size that the renderers are to assume.
    virtual Eigen::Vector2i resize(Eigen::Vector2i size) = 0;
    virtual bool needsFullscreen() = 0;

    /// See CameraDecoratorStereo.
    virtual void setEyeSeparation(float separation) = 0;
    virtual void setStereoAspectRatio(float ratio) = 0;
    virtual void setConvergence(float distance) = 0;

    virtual void setFXManager(boost::shared_ptr<fx::FXManager> fxManager) = 0;

    /// Joins the eyes' pictures in the bound framebuffer.
    virtual void render() = 0;

protected:
    ~IStereoMode() = default;
};

using StereoCameraMode = IStereoMode::StereoCameraMode;

} // namespace kestrane::engine::window
