#pragma once

#include <kestrane/core/event/EventBase.h>
#include <kestrane/core/utils/Guarded.h>
#include <kestrane/engine/window/ILayout.h>

namespace kestrane::engine::window {

/// A layout with one main viewport, which fills the window and follows "ActiveCamera".
class KESTRANE_ENGINE_API LayoutBase : public ILayout, public core::event::EventBase {
public:
    void resize(Eigen::Vector2i size) override;

    /// Gives the main viewport the camera that was last asked for, as soon as the scene has it.
    void update() override;

    /// An empty scene is ignored.
    void setRenderScene(boost::shared_ptr<scenegraph::IRenderScene> scene) override;
    boost::shared_ptr<scenegraph::IRenderScene> getRenderScene() override;

    int getViewportCount() override;
    boost::shared_ptr<Viewport> getViewport(int index) override;
    void setActiveViewport(unsigned index) override;
    unsigned getActiveViewport() override;

    void setEventManager(boost::shared_ptr<core::event::EventManager> eventManager) override;

protected:
    /// Either may be empty. The derived class sets the event manager last in its constructor, and
    /// removes it first in its destructor.
    LayoutBase(boost::shared_ptr<scenegraph::IRenderScene> scene,
               boost::shared_ptr<Viewport> viewport);

    boost::shared_ptr<scenegraph::IRenderScene> renderScene;
    boost::shared_ptr<Viewport> mainViewport;

    /// 800 by 600 until the first resize().
    Eigen::Vector2i windowSize;

private:
    core::utils::Guarded<std::string> pendingCameraID_;
};

} // namespace kestrane::engine::window
