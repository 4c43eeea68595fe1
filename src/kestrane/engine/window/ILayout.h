#pragma once

#include <kestrane/engine/Export.h>

#include <Eigen/Core>
#include <boost/shared_ptr.hpp>

#include <string>

namespace kestrane::core::event {
class EventManager;
}

namespace kestrane::engine::scenegraph {
class IRenderScene;
}

namespace kestrane::engine::window {

class Viewport;

/// Arranges the viewports of a window.
///
/// Positions and sizes are in pixels, from the bottom left. Render thread, except for the picks.
class KESTRANE_ENGINE_API ILayout {
public:
    /// Creates the GL objects, once there is a context.
    virtual void init() = 0;
    virtual void resize(Eigen::Vector2i size) = 0;

    /// Once per frame, after the render scenes have been updated.
    virtual void update() = 0;
    virtual void render() = 0;

    virtual void setRenderScene(boost::shared_ptr<scenegraph::IRenderScene> scene) = 0;
    virtual boost::shared_ptr<scenegraph::IRenderScene> getRenderScene() = 0;
    virtual void setGizmoRenderScene(boost::shared_ptr<scenegraph::IRenderScene> scene) = 0;
    virtual boost::shared_ptr<scenegraph::IRenderScene> getGizmoRenderScene() = 0;

    virtual int getViewportCount() = 0;
    virtual boost::shared_ptr<Viewport> getViewport(int index) = 0;
    virtual boost::shared_ptr<Viewport> getViewportAtPosition(Eigen::Vector2i position) = 0;
    virtual void setActiveViewport(unsigned index) = 0;
    virtual unsigned getActiveViewport() = 0;
    virtual const boost::shared_ptr<Viewport> getActiveViewportPtr() = 0;

    /// Asks what lies at a pixel. The next render() answers with "ObjectPicked". Any thread.
    virtual void pickGizmos(int x, int y, std::string purpose) = 0;
    virtual void pickScene(int x, int y, std::string purpose) = 0;

    virtual void setEventManager(boost::shared_ptr<core::event::EventManager> eventManager) = 0;

protected:
    ~ILayout() = default;
};

} // namespace kestrane::engine::window
