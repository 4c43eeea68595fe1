#pragma once

#include <kestrane/core/utils/Guarded.h>
#include <kestrane/engine/Export.h>

#include <Eigen/Core>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <string>
#include <vector>

namespace kestrane::engine::camera {
class ICamera;
}

namespace kestrane::engine::fx {
class FXManager;
class FXPipeline;
class FXRenderTarget;
} // namespace kestrane::engine::fx

namespace kestrane::engine::renderer {
class IRenderer;
}

namespace kestrane::engine::window {

class IStereoMode;

/// Who asked, in the fifth argument of "ObjectPicked".
inline constexpr char scenePickTag[] = "WindowViewport";
inline constexpr char gizmoPickTag[] = "GizmosViewport";

/// One view of a scene: the scene, its post-processing and the gizmos, for one eye or for two.
///
/// Owned by a layout. Any thread may pick, and read the camera, the position and the size; the rest
/// belongs to the render thread.
class KESTRANE_ENGINE_API Viewport {
public:
    /// The switches of the scene renderer.
    enum ViewportState : int {
        wireframe = 0,
        highlight = 1,
        drawBV = 2,
        pointSmooth = 3,
        drawSurrounding = 4,
        drawSkeletonJoints = 5,
    };

    /// 800 by 600 at the origin, without targets. Makes no GL call.
    explicit Viewport(boost::shared_ptr<renderer::IRenderer> sceneRenderer);
    virtual ~Viewport();

    /// Draws one frame. Without a camera it only clears; without targets or area it does nothing.
    void render();

    /// Resizes the targets, the pipeline and the renderers with it.
    void resize(Eigen::Vector2i size);
    Eigen::Vector2i getSize() const { return size_.get(); }

    /// Where the view lies in the window, for picks. The targets are not moved.
    void setPosition(Eigen::Vector2i position);
    Eigen::Vector2i getPosition() const { return position_.get(); }

    /// Asks what lies at a window pixel. The next render() answers with "ObjectPicked".
    void pickScene(int x, int y, std::string purpose);
    void pickGizmos(int x, int y, std::string purpose);

    /// Refuses an empty camera.
    bool setCamera(boost::shared_ptr<camera::ICamera> camera);
    boost::shared_ptr<camera::ICamera> getCamera() const { return camera_.get(); }

    /// Also gets a depth renderer from its scene. The graph lets go of renderers that are replaced.
    void setSceneRenderer(boost::shared_ptr<renderer::IRenderer> renderer);
    boost::shared_ptr<renderer::IRenderer> getSceneRenderer() const { return sceneRenderer_.get(); }

    /// An empty renderer shows no gizmos.
    void setGizmosRenderer(boost::shared_ptr<renderer::IRenderer> renderer);
    boost::shared_ptr<renderer::IRenderer> getGizmosRenderer() const {
        return gizmoRenderer_.get();
    }

    /// An empty pointer stands for a pipeline without stages.
    void setFXPipeline(boost::shared_ptr<fx::FXPipeline> pipeline);

    /// An empty mode turns stereo off.
    void setStereoMode(boost::shared_ptr<IStereoMode> mode);
    boost::shared_ptr<IStereoMode> getStereoMode() const { return stereoMode_; }

    /// Textures, or a window region. Ignored without `colour`; makes a depth target if need be.
    void setRenderTargets(boost::shared_ptr<fx::FXRenderTarget> colour,
                          boost::shared_ptr<fx::FXRenderTarget> depth);
    boost::shared_ptr<fx::FXRenderTarget> getColorRenderTarget() const;
    boost::shared_ptr<fx::FXRenderTarget> getDepthRenderTarget() const;

    /// The framebuffer through which all textures are drawn. The caller keeps it alive.
    void setFBO(unsigned framebuffer) { framebuffer_ = framebuffer; }

    void setClearColor(Eigen::Vector4f colour) { clearColour_ = colour; }
    Eigen::Vector4f getClearColor() const { return clearColour_; }
    void setClearDepth(float depth) { clearDepth_ = depth; }
    float getClearDepth() const { return clearDepth_; }

    /// A picture, first row at the top, that replaces clearing, of the depth too. 0 for none.
    void setClearTexture(unsigned texture) { clearTexture_ = texture; }

    void setPointSize(float size);
    float getPointSize() const;

    /// A state that ViewportState does not name is ignored, and reads as false.
    void setState(ViewportState state, bool on);
    bool getState(ViewportState state) const;
    void enable(ViewportState state) { setState(state, true); }
    void disable(ViewportState state) { setState(state, false); }

protected:
    /// Sets the position, the render size, the clearing and the pipeline to their defaults.
    void initViewport();

    /// Clears the bound framebuffer.
    void clear();

    /// Draws the view from one camera.
    void internalRender(boost::shared_ptr<camera::ICamera> camera,
                        std::vector<boost::shared_ptr<fx::FXRenderTarget>>& outputs);

private:
    /// Frames a camera that the scene made for a document without one, for the shape of the first
    /// picture that shows it.
    void frameNewCamera(const boost::shared_ptr<camera::ICamera>& camera);

    void renderStereo();
    void renderThroughPipeline(const boost::shared_ptr<renderer::IRenderer>& sceneRenderer,
                               const boost::shared_ptr<camera::ICamera>& camera,
                               const std::vector<boost::shared_ptr<fx::FXRenderTarget>>& outputs);
    void giveStereoModeItsEffects();
    boost::shared_ptr<fx::FXManager> getFXManager() const;
    void setOnRenderers(const char* state, const Eigen::Vector2i& value);

    core::utils::Guarded<boost::shared_ptr<camera::ICamera>> camera_;
    core::utils::Guarded<boost::shared_ptr<renderer::IRenderer>> sceneRenderer_;
    core::utils::Guarded<boost::shared_ptr<renderer::IRenderer>> gizmoRenderer_;
    boost::shared_ptr<renderer::IRenderer> depthRenderer_;
    boost::shared_ptr<fx::FXPipeline> pipeline_;
    boost::shared_ptr<IStereoMode> stereoMode_;
    /// The camera that frameNewCamera last looked at. Render thread.
    boost::weak_ptr<camera::ICamera> framedCamera_;

    core::utils::Guarded<Eigen::Vector2i> position_;
    core::utils::Guarded<Eigen::Vector2i> size_;
    /// The size, or what the stereo mode makes of it.
    Eigen::Vector2i renderSize_;

    Eigen::Vector4f clearColour_;
    float clearDepth_;
    unsigned clearTexture_;

    /// Colour, then depth; or none.
    std::vector<boost::shared_ptr<fx::FXRenderTarget>> outputs_;
    unsigned framebuffer_ = 0;
};

} // namespace kestrane::engine::window
