#pragma once

#include <kestrane/core/event/EventBase.h>
#include <kestrane/core/logger/Logger.h>
#include <kestrane/core/utils/Guarded.h>
#include <kestrane/engine/scenegraph/IBoundingVolumeFactory.h>
#include <kestrane/engine/scenegraph/IRenderScene.h>
#include <kestrane/engine/scenegraph/RenderNode.h>
#include <kestrane/scene/Forward.h>
#include <kestrane/scene/ISceneController.h>
#include <kestrane/scene/UpAxis.h>

#include <boost/enable_shared_from_this.hpp>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kestrane::engine::light {
class LightManager;
}

namespace kestrane::engine::renderer {
class RendererScene;
}

namespace kestrane::engine::scenegraph {

namespace detail {
class GeometryCache;
class NodeIndex;
class RendererList;
class SkinBinder;
class WorkQueue;
} // namespace detail

/// The render-side mirror of one scene: its node tree, geometries, cameras and lights, and the
/// renderers that draw them. Always held by shared pointer. The scene owns the graph as one of its
/// controllers, so the graph only observes the scene, and keeps its last state if the scene goes.
///
/// The graph follows the scene through its events. Their handlers only queue work: changes of
/// structure for the scene's update thread, and changes of state for the render thread, which
/// gets them with the next "SyncScene". Any thread may call the getters.
/// docs/architecture.md describes the queues and the locks.
class KESTRANE_ENGINE_API RenderSceneGraph
    : public IRenderScene,
      public core::event::EventBase,
      public scene::ISceneController,
      public boost::enable_shared_from_this<RenderSceneGraph> {
public:
    /// Either manager may be empty.
    RenderSceneGraph(boost::shared_ptr<core::event::EventManager> eventManager,
                     boost::shared_ptr<fx::FXManager> fxManager, std::string name);

    RenderSceneGraph(const RenderSceneGraph&) = delete;
    RenderSceneGraph& operator=(const RenderSceneGraph&) = delete;

    /// Builds nodes, lights and cameras at once. The next update() uploads the geometries and
    /// raises "SceneAttached". Called by SceneManager::addSceneController().
    void attach(boost::shared_ptr<scene::SceneManager> sceneManager) override;

    /// True if nothing was waiting, or if a "SyncScene" arrived since the last update.
    bool update() override;

    void setRootNode(boost::shared_ptr<scene::Node> node) override;
    void setFXManager(boost::shared_ptr<fx::FXManager> fxManager) override;
    void setEventManager(boost::shared_ptr<core::event::EventManager> eventManager) override;
    void setFXPipeline(boost::shared_ptr<fx::FXPipeline> pipeline) override;
    boost::shared_ptr<fx::FXPipeline> getFXPipeline() override;
    boost::shared_ptr<camera::ICamera> getCameraInstanceByID(std::string id) override;
    unsigned getCameraCount() override;
    boost::shared_ptr<camera::ICamera> getCameraAt(unsigned index) override;
    boost::shared_ptr<renderer::IRenderer> createRenderer(bool depth) override;

    /// Makes the render node of `node` and enters it in the node map. `parent` may be empty.
    virtual boost::shared_ptr<RenderNode> createRenderNode(boost::shared_ptr<scene::Node> node,
                                                           boost::shared_ptr<RenderNode> parent);

    /// Work that is still queued is dropped.
    ~RenderSceneGraph() override;

    bool isReadOnly() override;

    /// Carries out the queued changes of structure. Scene-update thread. Returns false.
    bool update(boost::posix_time::time_duration elapsed) override;

    /// Never empty.
    boost::shared_ptr<RenderNode> getRootRenderNode();

    /// The first node of the drawn tree, depth first, that has this ID.
    boost::shared_ptr<RenderNode> getRenderNodeById(std::string id);

    /// The render node that a skin means by `name`: an SID or, failing that, a node ID.
    boost::shared_ptr<RenderNode> findJoint(const std::string& name);

    boost::shared_ptr<light::LightManager> getLightManager();

    /// The scene renderers, in the order of their making. Depth renderers are not among them.
    boost::shared_ptr<renderer::RendererScene> getRendererAt(unsigned index);
    unsigned getRenderersCount();

    /// Lets the first update() in which nobody else holds `renderer` destroy it. Without this
    /// call, a renderer lives as long as the graph.
    void releaseRenderer(const boost::shared_ptr<renderer::IRenderer>& renderer);

    /// The file name of the image round the scene; empty if there is none.
    std::string getSurrounding();
    void setSurrounding(std::string fileName);

    /// Y while no scene is attached.
    scene::UpAxis getUpAxis();

    /// Always empty: the graph culls by its bounding volumes.
    boost::shared_ptr<scene::Octree> getOctree();

    boost::shared_ptr<IBoundingVolumeFactory> getBoundingVolumeFactory();

protected:
    // The mirror

    void updateRenderers();
    boost::shared_ptr<RenderNode> findNodeByID(std::string id);
    boost::shared_ptr<RenderNode> findNodeBySID(std::string sid);

    /// Enters the subtree of `node` in the node map, which is emptied first for the root.
    void generateRenderNodesMap(boost::shared_ptr<RenderNode> node);

    /// Forgets nodes, geometries, cameras and lights. Root, renderers and queues stay.
    void clear();

    // Attaching

    void attachEffects();

    /// Mirrors the subtree of `node`. Linking the result under `parent` is left to the caller.
    boost::shared_ptr<RenderNode> traverseForAttach(boost::shared_ptr<scene::Node> node,
                                                    boost::shared_ptr<RenderNode> parent);
    boost::shared_ptr<RenderNode> attachNode(boost::shared_ptr<scene::Node> node,
                                             boost::shared_ptr<RenderNode> parent);
    void processNodeGeometry(boost::shared_ptr<RenderNode> node,
                             std::vector<boost::shared_ptr<scene::InstanceGeometry>> instances);
    void processNodeController(boost::shared_ptr<RenderNode> node,
                               std::vector<boost::shared_ptr<scene::InstanceController>> instances);
    void processLight(boost::shared_ptr<scene::Light> light, boost::shared_ptr<RenderNode> node);
    void attachCameraInstance(boost::shared_ptr<scene::CameraInstance> instance);
    void endAttach();

    // Dispatch thread

    void handleGeometryTopologyUpdate(core::event::Event event);
    void handleSceneTopologyUpdate(core::event::Event event);
    void handleSceneUpdate(core::event::Event event);
    void handleSyncScene(core::event::Event event);
    void handleNodeTransformationUpdate(core::event::Event event);
    void handleNodeLayerAddedUpdate(core::event::Event event);
    void handleNodeLayerRemovedUpdate(core::event::Event event);
    void handleNodeLightAddedUpdate(core::event::Event event);
    void handleNodeMaterialChanged(core::event::Event event);
    void handleSceneNewCamera(core::event::Event event);
    void handleCameraUpdate(core::event::Event event);
    void handleLightUpdate(core::event::Event event);
    void handleSceneSurroundingUpdate(core::event::Event event);

    // Scene-update thread

    void processNodeAdded(std::string parentID, std::string childID);
    void processNodeRemoved(std::string parentID, std::string childID);
    void removeNode(std::string childID, boost::shared_ptr<RenderNode> parent);
    void processNodeMaterialChanged(const core::event::Event& event);
    void processNodeLightAdded(const core::event::Event& event);
    void processLightUpdate(const core::event::Event& event);
    void processCameraUpdate(const core::event::Event& event);
    void processSceneNewCamera(const core::event::Event& event);
    void processSceneSurroundingUpdate(const core::event::Event& event);

    /// Whether a node of `scene`, which is null when unknown, may have a mirror here, so that its
    /// moves are worth staging. Dispatch thread.
    virtual bool mayHoldNodeOf(const void* scene) const;

    // Render thread

    void processNodeTransformationUpdate(const core::event::Event& event);
    void moveNode(RenderNode& node, const Eigen::Matrix4f& local);
    void processNodeLayerAddedUpdate(const core::event::Event& event);
    void processNodeLayerRemovedUpdate(const core::event::Event& event);
    void processGeometryTopologyUpdate(const std::string& geometryID);

private:
    using EventWork = void (RenderSceneGraph::*)(const core::event::Event&);

    class UpdateLock;

    boost::shared_ptr<scene::SceneManager> attachedScene();

    void registerHandlers();
    void queueForScene(std::function<void()> work);
    void queueForScene(EventWork work, core::event::Event&& event);
    void stage(EventWork work, core::event::Event&& event);
    void drain(detail::WorkQueue& queue);

    bool isIdle();
    bool updateTree();
    void mirrorScene(scene::SceneManager& sceneManager);
    boost::shared_ptr<RenderNode> makeEmptyRoot();
    void buildGeometries(const boost::shared_ptr<RenderNode>& node, const scene::Node& sceneNode);
    std::vector<std::string> materialIDsOf(const scene::InstanceGeometry& instance);

    /// The source mesh of the instance with its skin's streams, shared by the nodes that place
    /// the skin's joints alike. Empty if it has no skin, or none that fits the mesh.
    boost::shared_ptr<IRenderGeometry> skinnedGeometryOf(const scene::InstanceController& instance,
                                                         detail::SkinBinder& binder);
    boost::shared_ptr<RenderNode> mirrorOf(const boost::shared_ptr<scene::Node>& node);
    void followReturnedNodes();
    void addLight(const boost::shared_ptr<scene::Light>& light,
                  const boost::shared_ptr<RenderNode>& node);
    void changeLayer(const core::event::Event& event, void (RenderNode::*change)(std::string));

    core::logger::Logger logger_;
    const std::string name_;

    /// Held by whoever changes the mirror: attach() and the two updates. Handlers never take it.
    std::recursive_mutex mirrorMutex_;

    core::utils::Guarded<boost::weak_ptr<scene::SceneManager>> sceneManager_;
    /// The attached scene, only to tell its moves from those of other scenes on the same events.
    /// Null until a scene is attached.
    std::atomic<const void*> followedScene_ = nullptr;
    core::utils::Guarded<boost::shared_ptr<fx::FXManager>> fxManager_;
    core::utils::Guarded<boost::shared_ptr<fx::FXPipeline>> pipeline_;
    core::utils::Guarded<boost::shared_ptr<RenderNode>> root_;
    core::utils::Guarded<std::vector<boost::shared_ptr<camera::ICamera>>> cameras_;
    core::utils::Guarded<std::string> surrounding_;

    const boost::shared_ptr<light::LightManager> lightManager_;
    const boost::shared_ptr<IBoundingVolumeFactory> volumeFactory_;
    const std::unique_ptr<detail::NodeIndex> nodes_;
    const std::unique_ptr<detail::GeometryCache> geometries_;
    const std::unique_ptr<detail::RendererList> renderers_;
    const std::unique_ptr<detail::WorkQueue> stagingQueue_;
    const std::unique_ptr<detail::WorkQueue> renderQueue_;
    const std::unique_ptr<detail::WorkQueue> eventQueue_;
    std::atomic<bool> committed_{false};
    std::atomic<std::size_t> materialRequests_{0};
    std::size_t answeredMaterialRequests_ = 0;
};

} // namespace kestrane::engine::scenegraph
