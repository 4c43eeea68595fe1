#pragma once

#include <kestrane/engine/resource/GLObject.h>
#include <kestrane/engine/window/LayoutBase.h>

namespace kestrane::engine::window {

/// One viewport that fills the window, with the gizmos drawn over the scene.
///
/// It draws into the viewport's colour target, not into the window: the host presents that texture.
class KESTRANE_ENGINE_API LayoutSingle : public LayoutBase {
public:
    /// Makes no GL call.
    LayoutSingle(boost::shared_ptr<core::event::EventManager> eventManager,
                 boost::shared_ptr<scenegraph::IRenderScene> scene);
    ~LayoutSingle() override;

    void init() override;
    void render() override;

    /// Gives the viewport a new scene renderer and the scene's pipeline. Ignores an empty scene.
    void setRenderScene(boost::shared_ptr<scenegraph::IRenderScene> scene) override;

    /// Its layer "gizmos" is drawn and its layer "pick" is picked. An empty scene shows no gizmos.
    void setGizmoRenderScene(boost::shared_ptr<scenegraph::IRenderScene> scene) override;
    boost::shared_ptr<scenegraph::IRenderScene> getGizmoRenderScene() override;

    boost::shared_ptr<Viewport> getViewportAtPosition(Eigen::Vector2i position) override;
    const boost::shared_ptr<Viewport> getActiveViewportPtr() override;

    void pickGizmos(int x, int y, std::string purpose) override;
    void pickScene(int x, int y, std::string purpose) override;

private:
    boost::shared_ptr<scenegraph::IRenderScene> gizmoScene_;
    resource::GLFramebuffer framebuffer_;
};

} // namespace kestrane::engine::window
