#pragma once

#include <kestrane/engine/window/StereoModeBase.h>

namespace kestrane::engine::window {

/// Squeezes the left eye's picture into the left half of the view, the right eye's into the right.
class KESTRANE_ENGINE_API StereoSideBySide : public StereoModeBase {
public:
    StereoSideBySide();

    std::vector<std::string> getKnownSemantics() override { return {}; }
    bool handle(fx::FXMaterialParameter*, std::string) override { return false; }

    /// Both make new eye cameras, so separation, aspect ratio and convergence start afresh.
    void setCamera(boost::shared_ptr<camera::ICamera> camera) override;
    void setCameraMode(StereoCameraMode mode) override;

    void setFXManager(boost::shared_ptr<fx::FXManager>) override {}
    void render() override;

private:
    StereoCameraMode mode_ = bothEyes;
};

} // namespace kestrane::engine::window
