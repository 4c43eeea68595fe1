#pragma once

#include <kestrane/engine/fx/IIndexedSemantic.h>
#include <kestrane/engine/window/StereoModeBase.h>

#include <boost/weak_ptr.hpp>

namespace kestrane::engine::fx {
class FXMaterial;
}

namespace kestrane::engine::window {

/// Interleaves the eyes for an autostereoscopic display, with "../Shaders/tridelity.cgfx".
///
/// The effect gets the eyes' pictures by the semantics "kestrane_stereo_left" and
/// "kestrane_stereo_right", and their size by "viewport_pixel_size".
class KESTRANE_ENGINE_API StereoTridelity : public StereoModeBase, public fx::IIndexedSemantic {
public:
    StereoTridelity();

    std::vector<std::string> getKnownSemantics() override;
    bool handle(fx::FXMaterialParameter* parameter, std::string semantic) override;
    bool handleAt(fx::FXMaterialParameter& parameter, std::size_t index) override;

    /// The eye cameras stay, with their settings. An empty camera is ignored.
    void setCamera(boost::shared_ptr<camera::ICamera> camera) override;
    void setCameraMode(StereoCameraMode) override {}

    /// Also sets the stereo aspect ratio back to 1.
    void setOutputs(std::vector<boost::shared_ptr<fx::FXRenderTarget>> outputs) override;

    void setFXManager(boost::shared_ptr<fx::FXManager> fxManager) override;

    /// Loads the effect whenever the effect manager lacks it. Draws nothing without a manager.
    void render() override;

protected:
    void drawAlignedQuad();

private:
    bool provideEffect();

    boost::shared_ptr<fx::FXManager> fxManager_;

    /// The manager's default material when the effect last failed to load. A cleared manager has a
    /// new one, so a broken effect is reported once for each clearing and not in every frame.
    boost::weak_ptr<fx::FXMaterial> failedWith_;
};

} // namespace kestrane::engine::window
