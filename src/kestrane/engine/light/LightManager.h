#pragma once

#include <kestrane/cg/cg.h>
#include <kestrane/core/event/EventBase.h>
#include <kestrane/core/utils/Guarded.h>
#include <kestrane/engine/fx/IIndexedSemantic.h>
#include <kestrane/engine/fx/ISemantic.h>
#include <kestrane/engine/resource/GLObject.h>

#include <boost/weak_ptr.hpp>

#include <atomic>
#include <mutex>

namespace kestrane::scene {
class Light;
}

namespace kestrane::engine::camera {
class ICamera;
}

namespace kestrane::engine::fx {
class FXManager;
}

namespace kestrane::engine::renderer {
class IRenderer;
}

namespace kestrane::engine::scenegraph {
class RenderNode;
class RenderSceneGraph;
} // namespace kestrane::engine::scenegraph

namespace kestrane::engine::light {

class RenderLight;

/// Writes the lights of a graph into the effects' shared light array and keeps their shadows fresh.
///
/// Owned by the graph. init(), update() and processNodeMoved() are for the render thread; the rest
/// may be called from any thread.
class KESTRANE_ENGINE_API LightManager : public core::event::EventBase,
                                         public fx::ISemantic,
                                         public fx::IIndexedSemantic {
public:
    LightManager(boost::shared_ptr<core::event::EventManager> eventManager,
                 boost::shared_ptr<fx::FXManager> fxManager);
    ~LightManager() override;

    /// Prepares to draw the shadows of `graph`. Until then update() does nothing.
    void init(boost::shared_ptr<scenegraph::RenderSceneGraph> graph);

    /// Writes the light array and draws the shadow maps that are stale.
    ///
    /// Ambient lights, and lights that have no node yet, take no place in the array.
    void update();

    /// Whether a light has changed or a shadow has gone stale since the last update().
    bool needsUpdate() const;

    /// Replaces the effect manager whose effects are lit. Render thread, after the graph has done
    /// so.
    void setFXManager(boost::shared_ptr<fx::FXManager> fxManager);

    void addLight(boost::shared_ptr<RenderLight> light);

    /// A light that leaves keeps its shadow map until the next update(), on the render thread.
    void removeLight(boost::shared_ptr<RenderLight> light);
    void clear();

    boost::shared_ptr<RenderLight> getLightAt(unsigned index);
    boost::shared_ptr<RenderLight> getLightByID(std::string id);
    unsigned getLightCount();

    /// Gives the instances of a scene light its present colour.
    void updateSceneLight(boost::shared_ptr<scene::Light> light);

    /// Marks the shadows that a node can affect, once its new transformation is in place.
    void processNodeMoved(scenegraph::RenderNode& node);

    /// Marks every shadow, once a change to the tree, its layers or its geometry is in place.
    void invalidateShadowMaps();

    /// The light semantics are claimed but not written: effects get them as shared parameters.
    std::vector<std::string> getKnownSemantics() override;
    bool handle(fx::FXMaterialParameter* parameter, std::string semantic) override;
    bool handleAt(fx::FXMaterialParameter& parameter, std::size_t index) override;

private:
    struct Entry {
        boost::shared_ptr<RenderLight> light;
        bool shadowIsStale = true;
    };

    void handleActiveCamera(const core::event::Event& event);
    void handleLayerChange(const core::event::Event& event);

    /// Marks the lights on that node; every light, if it carries neither one nor the viewer.
    void invalidateForCarrier(const std::string& nodeID);

    void releaseRemovedLights(cg::CGparameter lightArray);
    std::vector<Entry> takeLightsToWrite(std::size_t limit);
    void drawShadowMap(RenderLight& light);

    boost::shared_ptr<fx::FXManager> fxManager_;
    boost::shared_ptr<renderer::IRenderer> depthRenderer_;
    resource::GLFramebuffer framebuffer_;
    core::utils::Guarded<boost::weak_ptr<scenegraph::RenderSceneGraph>> graph_;
    core::utils::Guarded<boost::weak_ptr<camera::ICamera>> activeCamera_;
    std::atomic<bool> initialised_{false};
    std::atomic<bool> changed_{false};

    std::mutex mutex_;
    std::vector<Entry> entries_;
    /// The size of `entries_`, for a look without the lock.
    std::atomic<std::size_t> lightCount_{0};
    std::vector<boost::shared_ptr<RenderLight>> removed_;
};

} // namespace kestrane::engine::light
