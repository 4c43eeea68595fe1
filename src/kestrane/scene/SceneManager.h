#pragma once

#include <kestrane/scene/Forward.h>
#include <kestrane/scene/UpAxis.h>
#include <kestrane/scene/view/Camera.h>

#include <boost/date_time/posix_time/posix_time_duration.hpp>
#include <boost/enable_shared_from_this.hpp>

#include <memory>
#include <string>
#include <vector>

namespace kestrane::scene {

/// Owns one scene: its node tree, its libraries and the controllers that follow it.
///
/// Always held by a shared pointer. Any thread may call any operation, and only lockScene(),
/// addSceneController() and update() wait for the scene's lock. A lookup that finds nothing gives
/// an empty pointer. An operation that returns false has changed nothing. A `set` operation
/// replaces a whole library and leaves out empty pointers; an `add` operation refuses an empty
/// pointer and an id that is empty or taken.
class KESTRANE_SCENE_API SceneManager : public boost::enable_shared_from_this<SceneManager> {
public:
    enum class UpdateMode {
        Threaded, ///< A thread of the manager updates the scene about every 10 ms.
        Manual    ///< The host calls update().
    };

    /// Without an event manager the scene raises no events.
    explicit SceneManager(boost::shared_ptr<core::event::EventManager> eventManager = {},
                          UpdateMode mode = UpdateMode::Threaded);
    ~SceneManager();

    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void setEventManager(boost::shared_ptr<core::event::EventManager> eventManager);
    boost::shared_ptr<core::event::EventManager> getEventManager() const;

    // Controllers and updates

    /// Holds off updates, and other threads that lock the scene. Re-entrant. See SceneLock.
    void lockScene();

    /// Undoes one lockScene() of the calling thread.
    void unlockScene();

    /// Attaches `controller` at once and updates it from then on. One that is added again is
    /// attached again, and keeps its place. The scene keeps the controller alive, so one that
    /// keeps the scene alive in turn has to be removed.
    bool addSceneController(boost::shared_ptr<ISceneController> controller);

    /// Once this returns the controller is not called again, and no other thread is inside it.
    bool removeSceneController(const boost::shared_ptr<ISceneController>& controller);

    /// Updates the controllers in the order they were added. If one of them reports a change, or
    /// the scene was edited since the last update, raises "SyncScene" and returns true.
    bool update(boost::posix_time::time_duration elapsed);

    // The scene as a whole

    void setSceneID(std::string id);
    std::string getSceneID() const;
    void setSceneName(std::string name);
    std::string getSceneName() const;

    /// The URL of a visual scene in another document that the scene's document instanced, as it
    /// was read; empty when there is none. The scene neither opens nor follows it: its tree stays
    /// its own, and a save writes the URL again only while that tree has no nodes.
    void setExternalVisualScene(std::string url);
    std::string getExternalVisualScene() const;

    /// The length of one unit in metres; 1 at first.
    void setMeterUnit(float metres);
    float getMeterUnit() const;

    /// Y at first.
    void setUpAxis(UpAxis axis);
    UpAxis getUpAxis() const;

    /// The image around the scene, or none. Raises "SceneSurroundingUpdate".
    void setSurrounding(boost::shared_ptr<Image> image);
    boost::shared_ptr<Image> getSurrounding() const;

    boost::shared_ptr<LayerManager> getLayerManager() const;

    // Nodes

    /// Replaces the whole tree. Refuses a node that has a parent or is another scene's root.
    /// Raises nothing: a window shows the new tree once the scene is attached again.
    bool setRoot(boost::shared_ptr<Node> root);

    /// Empty until a root is set.
    boost::shared_ptr<Node> getRoot() const;

    /// Of the nodes in the tree that have this id or name, the one that has had it longest.
    boost::shared_ptr<Node> getNodeByID(const std::string& id) const;
    boost::shared_ptr<Node> getNodeByName(const std::string& name) const;

    // Geometry and controllers

    /// A new scene has a geometry manager without geometries. An empty pointer removes it.
    void setGeometryManager(boost::shared_ptr<GeometryManager> geometryManager);
    boost::shared_ptr<GeometryManager> getGeometryManager() const;

    void setControllersLibrary(std::vector<boost::shared_ptr<Controller>> controllers);
    std::vector<boost::shared_ptr<Controller>> getControllersLibrary() const;
    boost::shared_ptr<Controller> getControllerById(const std::string& id) const;

    // Images, effects and materials

    void setImageLibrary(std::vector<boost::shared_ptr<Image>> images);
    bool addImage(boost::shared_ptr<Image> image);
    std::vector<boost::shared_ptr<Image>> getImageLibrary() const;
    unsigned getImageCount() const;
    boost::shared_ptr<Image> getImageAt(unsigned index) const;
    boost::shared_ptr<Image> getImageByID(const std::string& id) const;

    void setEffectLibrary(std::vector<boost::shared_ptr<Effect>> effects);
    bool addEffect(boost::shared_ptr<Effect> effect);
    std::vector<boost::shared_ptr<Effect>> getEffectLibrary() const;

    /// These three raise "SceneUpdate" with "MaterialList", on which a window reads the effects
    /// and materials again.
    void setMaterialList(std::vector<boost::shared_ptr<Material>> materials);
    bool addMaterial(boost::shared_ptr<Material> material);
    bool removeMaterial(const boost::shared_ptr<Material>& material);

    std::vector<boost::shared_ptr<Material>> getMaterialList() const;
    boost::shared_ptr<Material> getMaterialWithID(const std::string& id) const;

    // Lights

    void setLightLibrary(std::vector<boost::shared_ptr<Light>> lights);
    bool addLight(boost::shared_ptr<Light> light);
    std::vector<boost::shared_ptr<Light>> getLightLibrary() const;
    boost::shared_ptr<Light> getLightByID(const std::string& id) const;

    // Cameras

    /// Also drops the instances of cameras that the new library does not have.
    void setCameraLibrary(std::vector<boost::shared_ptr<Camera>> cameras);
    std::vector<boost::shared_ptr<Camera>> getCameraLibrary() const;
    unsigned getCameraCount() const;
    boost::shared_ptr<Camera> getCameraAt(unsigned index) const;
    boost::shared_ptr<Camera> getCameraByID(const std::string& id) const;

    /// Lists `instance`, and its camera if the library has none of that id. Raises
    /// "SceneNewCamera" as soon as the instance's node is in the tree. The instance leaves the
    /// list when its node leaves the tree, and comes back with it.
    bool addCameraInstance(boost::shared_ptr<CameraInstance> instance);
    unsigned getCameraInstanceCount() const;
    boost::shared_ptr<CameraInstance> getCameraInstanceAt(unsigned index) const;
    boost::shared_ptr<CameraInstance> getCameraInstanceBySID(const std::string& sid) const;

    /// Adds a camera that stands upright and shows the whole scene, with a node under the root
    /// and an instance. Without a root, the node joins the next one that is set. An `id` that is
    /// empty or taken is replaced by a free one. Returns the instance's SID.
    std::string createNewCamera(Camera::Type type, std::string id, std::string name);

    /// Frames a camera that createNewCamera made, which frames for a square picture, again for a
    /// picture `aspectRatio` times as wide as it is high: the picture that it is first drawn in.
    /// Only the first call for a camera counts, and only while neither its optics nor its node's
    /// transformations have changed since it was made. True if it moved or changed the camera.
    bool frameNewCamera(const boost::shared_ptr<Camera>& camera, float aspectRatio);

    // Evaluators

    bool addEvaluator(boost::shared_ptr<Evaluator> evaluator);
    void clearEvaluators();
    unsigned getEvaluatorsCount() const;
    boost::shared_ptr<Evaluator> getEvaluatorAt(unsigned index) const;

    // Animations and physics: records that are kept, not played or simulated

    /// The animations must be complete: their channels are indexed now.
    void setAnimationsLibrary(std::vector<boost::shared_ptr<Animation>> animations);
    std::vector<boost::shared_ptr<Animation>> getAnimationsLibrary() const;
    boost::shared_ptr<AnimationManager> getAnimationManager() const;

    void setPhysicsMaterialLibrary(std::vector<boost::shared_ptr<PhysicsMaterial>> materials);
    std::vector<boost::shared_ptr<PhysicsMaterial>> getPhysicsMaterialLibrary() const;
    boost::shared_ptr<PhysicsMaterial> getPhysicsMaterialById(const std::string& id) const;

    void setPhysicsModelLibrary(std::vector<boost::shared_ptr<PhysicsModel>> models);
    std::vector<boost::shared_ptr<PhysicsModel>> getPhysicsModelLibrary() const;
    boost::shared_ptr<PhysicsModel> getPhysicsModelById(const std::string& id) const;

    void setPhysicsSceneLibrary(std::vector<boost::shared_ptr<PhysicsScene>> scenes);
    std::vector<boost::shared_ptr<PhysicsScene>> getPhysicsSceneLibrary() const;
    boost::shared_ptr<PhysicsScene> getPhysicsSceneById(const std::string& id) const;

    /// Unlike the libraries, this list keeps its empty pointers.
    void setInstancedPhysicsScenes(std::vector<boost::shared_ptr<PhysicsScene>> scenes);
    std::vector<boost::shared_ptr<PhysicsScene>> getInstancedPhysicsScenes() const;

private:
    friend class QuietScope;

    const std::unique_ptr<detail::SceneData> data_;
    const std::shared_ptr<detail::UpdateLoop> loop_;
};

/// Holds a scene's lock for as long as it lives.
class KESTRANE_SCENE_API SceneLock {
public:
    explicit SceneLock(SceneManager& scene) : scene_(scene) { scene_.lockScene(); }
    ~SceneLock() { scene_.unlockScene(); }

    SceneLock(const SceneLock&) = delete;
    SceneLock& operator=(const SceneLock&) = delete;

private:
    SceneManager& scene_;
};

/// Keeps a scene from raising events for as long as it lives. For readers that fill a scene.
class KESTRANE_SCENE_API QuietScope {
public:
    explicit QuietScope(SceneManager& scene);
    ~QuietScope();

    QuietScope(const QuietScope&) = delete;
    QuietScope& operator=(const QuietScope&) = delete;

private:
    const boost::shared_ptr<detail::Outbox> outbox_;
};

} // namespace kestrane::scene
