#pragma once

#include <kestrane/core/event/EventBase.h>
#include <kestrane/core/logger/Logger.h>
#include <kestrane/core/utils/Guarded.h>
#include <kestrane/engine/window/ILayout.h>
#include <kestrane/scene/Forward.h>

#include <string>
#include <vector>

namespace kestrane::engine::fx {
class FXManager;
class FXPipeline;
} // namespace kestrane::engine::fx

namespace kestrane::engine::logic {
class CameraInputHandler;
class GizmoInputHandler;
class ICameraMode;
class LogicManager;
class SelectionInputHandler;
} // namespace kestrane::engine::logic

namespace kestrane::engine::window {

/// One instance of the engine, for one drawable area of the host. docs/embedding.md tells its use.
///
/// Owned by the host, and used on the render thread with its own GL context current, up to and
/// including its destruction. Any thread may call the three virtual getters and the operations on
/// cameras and picking. The window keeps the attached scene alive.
class KESTRANE_ENGINE_API Window : public core::event::EventBase {
public:
    /// Makes no GL call. Without an event manager nothing responds until one is set.
    Window(boost::shared_ptr<core::event::EventManager> eventManager, std::string name);

    /// Leaves the scene, which is then free to be attached to another window.
    ~Window() override;

    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Moves all the window's parts to `eventManager`. The scene has to be moved as well.
    void setEventManager(boost::shared_ptr<core::event::EventManager> eventManager) override;

    /// Where the host sends its keyboard and mouse input.
    virtual boost::shared_ptr<logic::LogicManager> getLogicManager();
    virtual boost::shared_ptr<logic::CameraInputHandler> getCameraInputHandler();
    virtual boost::shared_ptr<ILayout> getLayout();

    /// Gives `layout` the event manager and the scenes that it lacks. After init(), the host has to
    /// initialise and resize it. Refuses an empty pointer.
    virtual bool setLayout(boost::shared_ptr<ILayout> layout);

    /// Loads GLEW and sets up the effects and the layout. Call it first; later calls do nothing.
    void init();

    /// Shows a scene in place of any earlier one, through its first camera and with its
    /// post-processing. The scene must use the window's event manager. Ignores an empty pointer.
    void attach(boost::shared_ptr<scene::SceneManager> sceneManager);

    /// Once per frame, in this order. The picture goes into the viewport's colour target.
    void update();
    void render();

    /// In pixels.
    void resize(Eigen::Vector2i size);

    // Cameras and picking

    /// Raises "ActiveCamera".
    void setActiveCamera(std::string cameraInstanceID);

    /// No input moves the camera until it has a mode. Ignores an empty pointer.
    void setCameraMode(boost::shared_ptr<logic::ICameraMode> mode);
    boost::shared_ptr<logic::ICameraMode> getCameraMode() const;

    /// Fills the view with the node that was selected last. Needs a camera mode.
    void zoomExtents();

    /// Whether clicks select; on at first.
    void setPicking(bool on);

    // The parts

    /// A new handler goes to the end of the chain, and starts work with the next attach(). An empty
    /// pointer removes the gizmos.
    void setGizmoInputHandler(boost::shared_ptr<logic::GizmoInputHandler> handler);
    boost::shared_ptr<logic::GizmoInputHandler> getGizmoInputHandler() const;

    /// Draws `scene` from now on. The next attach() fills it. Ignores an empty pointer.
    void setRenderScene(boost::shared_ptr<scenegraph::IRenderScene> scene);
    boost::shared_ptr<scenegraph::IRenderScene> getRenderScene() const { return renderScene_; }

    /// Further scenes, which update() updates after the main one. Empty pointers and indices out of
    /// range are ignored.
    void addAuxRenderScene(boost::shared_ptr<scenegraph::IRenderScene> scene);
    boost::shared_ptr<scenegraph::IRenderScene> getAuxRenderScene(unsigned index) const;
    void removeAuxRenderScene(unsigned index);
    void removeAuxRenderScene(boost::shared_ptr<scenegraph::IRenderScene> scene);

    boost::shared_ptr<fx::FXManager> getFXManager() const { return fxManager_; }

    /// Both are empty before attach().
    boost::shared_ptr<fx::FXPipeline> getFXPipeline() const { return pipeline_; }
    boost::shared_ptr<scene::SceneManager> getSceneManager() const { return sceneManager_; }

protected:
    /// The window listens to nothing itself. This warns if it has no event manager.
    void registerEventHandlers();

private:
    void createInputHandlers();
    void attachRenderScene(const boost::shared_ptr<scene::SceneManager>& previous);
    void fitCameraToScene();
    void createPipeline();

    const std::string name_;
    core::logger::Logger logger_;
    boost::shared_ptr<logic::LogicManager> logicManager_;
    boost::shared_ptr<logic::CameraInputHandler> cameraHandler_;
    boost::shared_ptr<logic::GizmoInputHandler> gizmoHandler_;
    boost::shared_ptr<logic::SelectionInputHandler> selectionHandler_;
    core::utils::Guarded<boost::shared_ptr<ILayout>> layout_;
    boost::shared_ptr<scene::SceneManager> sceneManager_;
    boost::shared_ptr<scenegraph::IRenderScene> renderScene_;

    /// The render scene that the scene updates, which setRenderScene() may since have replaced.
    boost::shared_ptr<scene::ISceneController> renderController_;

    std::vector<boost::shared_ptr<scenegraph::IRenderScene>> auxScenes_;
    boost::shared_ptr<fx::FXManager> fxManager_;
    boost::shared_ptr<fx::FXPipeline> pipeline_;
    bool initialised_ = false;
};

} // namespace kestrane::engine::window
