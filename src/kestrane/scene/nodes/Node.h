#pragma once

#include <kestrane/scene/Forward.h>

#include <Eigen/Core>
#include <boost/enable_shared_from_this.hpp>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kestrane::scene {

/// A place in the scene's tree, with what is instanced there.
///
/// A node owns its children, and points to its parent and its scene weakly. Any thread may call
/// any operation, and none waits for the scene's lock. Edits raise events only while the node is
/// in a scene's tree. An operation that returns false has changed nothing, and an index out of
/// range gives an empty pointer.
class KESTRANE_SCENE_API Node : public boost::enable_shared_from_this<Node> {
public:
    /// The values of getType().
    static constexpr const char* nodeType = "NODE";
    static constexpr const char* jointType = "JOINT";

    /// A node that is not yet in any tree. `sceneManager`, which may be empty, names its layers.
    explicit Node(const boost::shared_ptr<SceneManager>& sceneManager = {});
    ~Node();

    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    /// The scene whose tree holds the node, or else the one it was made for. May be empty.
    boost::shared_ptr<SceneManager> getSceneManager() const;

    // Identity

    /// Events name a node by its id, so set it before the node enters a scene. A node that enters
    /// without one is given one.
    void setID(std::string id);
    std::string getID() const;
    void setSID(std::string sid);
    std::string getSID() const;
    void setName(std::string name);
    std::string getName() const;
    void setType(std::string type);
    std::string getType() const;

    // The tree

    /// Appends `child`. Refuses one that has a parent, is a scene's root, or has this node in its
    /// subtree. Raises "SceneTopologyUpdate", as removeNode() does.
    bool addNode(boost::shared_ptr<Node> child);
    bool removeNode(boost::shared_ptr<Node> child);

    boost::shared_ptr<Node> getParent() const;
    unsigned getChildCount() const;
    boost::shared_ptr<Node> getChildNode(unsigned index) const;

    /// All the children at one moment.
    std::vector<boost::shared_ptr<Node>> getChildren() const;

    // Layers. Joining raises "NodeAddedLayer", and leaving "NodeRemovedLayer".

    /// `layer` is an id from the scene's layer manager. False for one that it does not know, and
    /// if the node was in the layer already.
    bool addToLayer(int layer);
    bool addToLayer(const std::string& name);
    bool removeFromLayer(int layer);
    bool removeFromLayer(const std::string& name);
    std::set<int> getLayers() const;
    std::set<std::string> getLayersNames() const;

    // Placement. Each edit raises "NodeTransformationUpdate". All but addTransformation() refuse
    // numbers that are not finite, and those that take a rotation refuse a singular matrix.

    /// Appends `transformation` to the list, and multiplies the local matrix by it on the right.
    bool addTransformation(boost::shared_ptr<ITransformation> transformation);

    /// What addTransformation() was given, in order. The other edits leave this list alone.
    std::vector<boost::shared_ptr<ITransformation>> getOriginalTransformations() const;

    /// The local matrix: from the node's frame to its parent's.
    Eigen::Matrix4f getTransformations() const;
    bool setTransformations(const Eigen::Matrix4f& local);

    /// The world matrix: from the node's frame to the scene's.
    Eigen::Matrix4f getCombinedTransformations() const;

    /// The product of the rotations from the root down to this node.
    Eigen::Matrix4f getCombinedRotations() const;

    /// Translation * rotation * scale is the local matrix, unless that shears or projects. A
    /// mirrored node has a proper rotation and one negative scale factor.
    Eigen::Vector3f getTranslation() const;
    Eigen::Matrix4f getRotation() const;
    Eigen::Vector3f getScale() const;

    /// Each of these replaces one of the three and keeps the other two. Of `rotation` only the
    /// upper left 3x3 block counts. Setting the scale removes any shear.
    bool setTranslation(const Eigen::Vector3f& translation);
    bool setRotation(const Eigen::Matrix4f& rotation);
    bool setScale(const Eigen::Vector3f& scale);

    /// Moves along the node's own rotated axes, in the units of its parent.
    bool move(float x, float y, float z);

    /// Moves the node's origin to the point `offset` of its own frame, so its scale counts.
    bool move(const Eigen::Vector3f& offset);

    /// Turns the node about its origin. `rotation` is given in the node's own rotated axes.
    bool rotate(const Eigen::Matrix3f& rotation);

    /// The same as rotate().
    bool addRotation(const Eigen::Matrix3f& rotation);

    // The world box around the geometry of the whole subtree. Without geometry, all three are the
    // node's world position. They are always finite.

    Eigen::Vector3f getBVMin() const;
    Eigen::Vector3f getBVMax() const;
    Eigen::Vector3f getBVCenter() const;

    // Instances. No event tells of a new geometry or controller instance: add them before the
    // node enters a scene that is being shown.

    bool addInstanceGeometry(boost::shared_ptr<InstanceGeometry> instance);
    unsigned getInstanceGeometryCount() const;
    boost::shared_ptr<InstanceGeometry> getInstanceGeometry(unsigned index) const;
    std::vector<boost::shared_ptr<InstanceGeometry>> getInstancedGeometries() const;

    bool addInstanceController(boost::shared_ptr<InstanceController> instance);
    unsigned getInstanceControllerCount() const;
    boost::shared_ptr<InstanceController> getInstanceController(unsigned index) const;
    std::vector<boost::shared_ptr<InstanceController>> getInstancedControllers() const;

    /// Binds `material`, which should be in the scene's material list, to a primitive's symbol on
    /// this node alone. `geometryIndex` counts the geometry instances and then the controller
    /// instances. Raises "NodeMaterialChanged" for each primitive that has the symbol.
    bool setMaterial(unsigned geometryIndex, unsigned primitiveIndex,
                     boost::shared_ptr<Material> material);

    /// Raises "NodeAddedLight". The light joins the scene's library if that has none of its id.
    bool addInstanceLight(boost::shared_ptr<Light> light);
    unsigned getInstanceLightCount() const;
    boost::shared_ptr<Light> getInstanceLight(unsigned index) const;
    std::vector<boost::shared_ptr<Light>> getInstancedLights() const;

    /// Notes that the node carries `camera`. What a window looks through is a CameraInstance.
    bool addInstanceCamera(boost::shared_ptr<Camera> camera);
    std::vector<boost::shared_ptr<Camera>> getInstancedCameras() const;

    /// The instances that SceneManager::addCameraInstance() was given for this node, in order.
    std::vector<boost::shared_ptr<CameraInstance>> getCameraInstances() const;

private:
    friend struct detail::NodeData;

    boost::shared_ptr<InstanceGeometry> ownInstanceAt(unsigned geometryIndex);

    const std::unique_ptr<detail::NodeData> data_;
};

} // namespace kestrane::scene
