#pragma once

#include <kestrane/engine/Export.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace kestrane::core::event {
class EventManager;
}

namespace kestrane::scene {
class Node;
class SceneManager;
} // namespace kestrane::scene

namespace kestrane::engine::camera {
class ICamera;
}

namespace kestrane::engine::fx {
class FXManager;
class FXPipeline;
} // namespace kestrane::engine::fx

namespace kestrane::engine::renderer {
class IRenderer;
}

namespace kestrane::engine::scenegraph {

/// A scene as layouts, viewports and lights see it: something with cameras that renderers draw.
class KESTRANE_ENGINE_API IRenderScene {
public:
    /// Mirrors the scene of `sceneManager` in place of any earlier one. Needs the GL context.
    virtual void attach(boost::shared_ptr<scene::SceneManager> sceneManager) = 0;

    /// Carries out the waiting changes. Render thread, once per frame.
    virtual bool update() = 0;

    /// Draws only the subtree of `node` from now on.
    virtual void setRootNode(boost::shared_ptr<scene::Node> node) = 0;

    virtual void setFXManager(boost::shared_ptr<fx::FXManager> fxManager) = 0;
    virtual void setEventManager(boost::shared_ptr<core::event::EventManager> eventManager) = 0;
    virtual void setFXPipeline(boost::shared_ptr<fx::FXPipeline> pipeline) = 0;
    virtual boost::shared_ptr<fx::FXPipeline> getFXPipeline() = 0;

    /// The first camera with this camera instance ID, if any.
    virtual boost::shared_ptr<camera::ICamera> getCameraInstanceByID(std::string id) = 0;
    virtual unsigned getCameraCount() = 0;
    virtual boost::shared_ptr<camera::ICamera> getCameraAt(unsigned index) = 0;

    /// A new scene renderer or depth renderer, which update() keeps in step with the scene.
    virtual boost::shared_ptr<renderer::IRenderer> createRenderer(bool depth) = 0;

protected:
    ~IRenderScene() = default;
};

} // namespace kestrane::engine::scenegraph
