#pragma once

#include <kestrane/scene/Forward.h>
#include <kestrane/scene/detail/Placement.h>
#include <kestrane/scene/nodes/Node.h>

#include <Eigen/Geometry>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kestrane::scene::detail {

class Edit;

/// All that a node holds. Every field and operation needs the model's lock.
///
/// World matrices and bounds are computed when asked for. A stale matrix implies stale matrices
/// below it and stale bounds; stale bounds imply stale bounds above. So marking stops at the first
/// node that is marked already.
struct NodeData {
    explicit NodeData(Node& owner) : node(owner) {}

    static NodeData& of(const Node& node) { return *node.data_; }

    /// Whether `other` is this node or lies below it.
    bool contains(const NodeData& other);

    const std::vector<boost::shared_ptr<Node>>& children();

    /// These two read past the gaps that children removed from the front leave, without closing
    /// them, so that removing the first child again and again takes linear time.
    std::size_t childCount() const { return children_.size() - gaps_; }
    boost::shared_ptr<Node> childAt(std::size_t index);
    void link(boost::shared_ptr<Node> child);

    /// Takes constant time on average: a gap among the children is closed when they are next read,
    /// and one at their end at once. The caller must keep the child alive.
    void unlink(NodeData& child);

    /// Marks what depends on the node's local matrix, or on who its parent is.
    void markMoved();
    void markBoundsStale();
    const Eigen::AffineCompact3d& worldMatrix();

    /// Around the geometry of the subtree; empty if there is none.
    const Eigen::AlignedBox3d& worldBounds();

    /// Whether an event can name the node: it is in a scene, and is the one found by its id.
    bool isAddressable() const;

    /// Raises an event whose first argument is the node's id, if the node is addressable.
    void raise(Edit& edit, const char* eventName, const std::string& arguments) const;

    /// Takes the node's layers over to `manager`, by their names.
    void useLayersOf(const boost::shared_ptr<LayerManager>& manager);

    Node& node;
    boost::weak_ptr<SceneManager> madeFor;
    SceneData* scene = nullptr; ///< Set while the node is in that scene's tree.
    NodeData* parent = nullptr;

    std::string id;
    std::string sid;
    std::string name;
    std::string type = Node::nodeType;
    std::uint64_t idSerial = 0; ///< Of the node's entries in the scene's indices.
    std::uint64_t nameSerial = 0;
    /// The last answer of isAddressable(), which holds while the scene's ids keep this stamp.
    mutable bool addressable = false;
    mutable std::uint64_t addressableAt = 0;

    boost::shared_ptr<LayerManager> layerManager;
    std::set<int> layers;

    std::vector<boost::shared_ptr<ITransformation>> transformations;
    Placement placement;

    std::vector<boost::shared_ptr<InstanceGeometry>> geometries;
    std::vector<boost::shared_ptr<InstanceController>> controllers;
    std::vector<boost::shared_ptr<Light>> lights;
    std::vector<boost::shared_ptr<Camera>> cameras;
    std::vector<boost::shared_ptr<CameraInstance>> cameraInstances;

private:
    void closeGaps();
    void updateWorld(); ///< From the parent's world matrix, which must be up to date.
    Eigen::AlignedBox3d ownBounds() const;

    std::vector<boost::shared_ptr<Node>> children_;
    std::size_t gaps_ = 0;        ///< Empty pointers among the children.
    std::size_t leadingGaps_ = 0; ///< Those of them before the first child.
    std::size_t position_ = 0;    ///< Among the parent's children.

    Eigen::AffineCompact3d world_ = Eigen::AffineCompact3d::Identity();
    Eigen::AlignedBox3d bounds_;
    std::uint64_t boundsRevision_ = 0;
    bool worldStale_ = true;
    bool boundsStale_ = true;
};

/// Walks a subtree without recursion, parents first and children in order.
class SubtreeWalk {
public:
    explicit SubtreeWalk(NodeData& top) : current_(&top) {}

    /// Null once the walk is over.
    NodeData* current() const { return current_; }

    /// Goes to the next node, passing over the children of this one unless `descend` is set.
    void advance(bool descend = true);

private:
    NodeData* current_;
    std::vector<std::pair<NodeData*, std::size_t>> path_; ///< Each ancestor and its next child.
};

} // namespace kestrane::scene::detail
