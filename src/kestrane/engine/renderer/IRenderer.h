#pragma once

#include <kestrane/engine/Export.h>

#include <boost/any.hpp>
#include <boost/shared_ptr.hpp>

#include <set>
#include <string>
#include <vector>

namespace kestrane::engine::camera {
class ICamera;
}

namespace kestrane::engine::fx {
class FXManager;
}

namespace kestrane::engine::scenegraph {
class IRenderScene;
}

namespace kestrane::engine::renderer {

/// Draws a render scene from a camera. Render thread, unless an operation says otherwise.
class KESTRANE_ENGINE_API IRenderer {
public:
    /// Has the next update() collect the nodes again. Any thread.
    virtual void processSceneUpdate() = 0;

    /// Sets GL up on the first call, and collects the nodes when the scene or the layers changed.
    virtual void update() = 0;

    /// Draws into the current framebuffer.
    virtual void render(boost::shared_ptr<camera::ICamera> camera) = 0;

    virtual boost::shared_ptr<fx::FXManager> getFXManager() = 0;

    /// The scene is only observed: getRenderScene() is empty once it has gone.
    virtual void setRenderScene(boost::shared_ptr<scenegraph::IRenderScene> scene) = 0;
    virtual boost::shared_ptr<scenegraph::IRenderScene> getRenderScene() = 0;

    /// A node is drawn when it is in one of the render layers, or when there are none.
    virtual void setRenderLayers(const std::set<std::string>& layers) = 0;
    virtual void clearRenderLayers() = 0;
    virtual void addLayerToRender(const std::string& layer) = 0;
    virtual void removeLayerToRender(const std::string& layer) = 0;

    /// A node can be picked when it is in one of the pick layers, or when there are none.
    virtual void setPickLayers(const std::set<std::string>& layers) = 0;
    virtual void clearPickLayers() = 0;
    virtual void addLayerToPick(const std::string& layer) = 0;
    virtual void removeLayerToPick(const std::string& layer) = 0;

    /// Asks what lies at a window pixel, counted from the bottom left. Any thread.
    ///
    /// The next render() answers the latest request with "ObjectPicked".
    virtual void pick(int x, int y, std::string tag, std::string purpose) = 0;

    /// Named settings; see StateNames.h. A value of the wrong type throws boost::bad_any_cast.
    virtual boost::any getStateValue(std::string name) = 0;
    virtual void setStateValue(std::string name, boost::any value) = 0;
    virtual std::vector<std::string> getStateParametersList() = 0;

    /// The size of what is drawn, before culling.
    virtual unsigned getTriangleCount() = 0;
    virtual unsigned getVerticesCount() = 0;

protected:
    ~IRenderer() = default;
};

} // namespace kestrane::engine::renderer
