#pragma once

#include <kestrane/engine/scenegraph/IBoundingVolume.h>
#include <kestrane/engine/scenegraph/IRenderGeometry.h>

#include <Eigen/Geometry>
#include <boost/enable_shared_from_this.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrane::scene {
class Node;
}

namespace kestrane::engine::scenegraph {

class BoxBoundingVolume;

/// One node of the tree that the renderers draw. Always held by shared pointer.
///
/// A node owns its children and only observes its parent and its joints. Any thread may read the
/// ID, the links, the layers and the combined transform, change layers, geometries and materials,
/// and call the deferred operations. The rest belongs to the render thread, or to the thread that
/// builds a subtree which no other can reach yet. Nothing recurses, so a tree may be of any depth.
class KESTRANE_ENGINE_API RenderNode : public boost::enable_shared_from_this<RenderNode> {
public:
    /// A geometry with the material ID of each of its primitives.
    struct Drawable {
        boost::shared_ptr<IRenderGeometry> geometry;
        std::vector<std::string> materialIDs;
    };
    using Drawables = std::vector<Drawable>;

    /// The joints of a skin, each with its inverse bind matrix.
    using JointsMapping = std::vector<std::pair<boost::shared_ptr<RenderNode>, Eigen::Matrix4f>>;

    /// A node that mirrors no scene node.
    RenderNode(std::string id, std::set<std::string> layers, const Eigen::Affine3f& transform,
               boost::shared_ptr<IBoundingVolume> volume);

    /// Takes the ID, layers and local transform of `node`. The combined transform is the identity
    /// until the node is linked or transformed.
    RenderNode(boost::shared_ptr<scene::Node> node, boost::shared_ptr<IBoundingVolume> volume);

    virtual ~RenderNode();

    RenderNode(const RenderNode&) = delete;
    RenderNode& operator=(const RenderNode&) = delete;

    std::string getNodeID() const { return id_; }
    const boost::shared_ptr<scene::Node>& getSceneNode() const { return sceneNode_; }

    boost::shared_ptr<RenderNode> getParent() const;
    boost::shared_ptr<RenderNode> getChild(unsigned index) const;

    /// The first child with this node ID, if any.
    boost::shared_ptr<RenderNode> getChild(std::string id) const;
    int getChildCount() const;

    /// Appends `child`, without taking it from an earlier parent.
    void addChild(boost::shared_ptr<RenderNode> child);
    void removeChild(boost::shared_ptr<RenderNode> child);
    void removeChildren();

    /// The same, left to the next updateChildren(). For trees that are being drawn.
    void addChildDeferred(boost::shared_ptr<RenderNode> child);
    void removeChildDeferred(boost::shared_ptr<RenderNode> child);
    void removeChildrenDeferred();

    /// Runs the subtree's deferred operations, in the order of their calls. True if any node of
    /// the subtree was linked or unlinked since the last call.
    bool updateChildren();

    /// Whether updateChildren() or updateBoundingVolumes() has work to do. Any thread.
    bool needsUpdate() const;

    /// Sets the local transform. The descendants follow in the next updateBoundingVolumes().
    void updateTransformations(const Eigen::Matrix4f& local);

    /// From this node's frame to the world.
    Eigen::Affine3f getCombinedTransform() const;

    /// The combined transform and its inverse, which is worked out when first asked for after the
    /// node moved.
    std::pair<Eigen::Affine3f, Eigen::Affine3f> getCombinedTransformAndInverse() const;

    const boost::shared_ptr<IBoundingVolume>& getBoundingVolume() const { return volume_; }

    /// Moves on whenever the combined transform, the volume or the drawables change. Any thread.
    /// A renderer that keeps what it draws of a node reads this word of the node, and the rest
    /// only when it moved on.
    std::uint64_t getRevision() const { return revision_.load(std::memory_order_acquire); }
    /// Has the processor fetch the revision, for a renderer that will soon ask for it.
    void prefetchRevision() const { __builtin_prefetch(&revision_); }
    void setBoundingVolume(boost::shared_ptr<IBoundingVolume> volume);

    /// Has the next updateBoundingVolumes() recompute this subtree and its ancestors.
    void invalidateVolume();

    /// Recomputes the combined transforms and volumes of the subtree that are out of date.
    void updateBoundingVolumes();

    /// Appends `geometry` with one material ID for each of its primitives.
    void addGeometry(boost::shared_ptr<IRenderGeometry> geometry,
                     std::vector<std::string> materialIDs);
    void clearGeometries();
    std::vector<boost::shared_ptr<IRenderGeometry>> getGeometries() const;
    boost::shared_ptr<IRenderGeometry> getGeometryAt(unsigned index) const;
    unsigned getGeometryCount() const;
    std::vector<std::string> getMaterialsForGeometry(unsigned index) const;

    /// Does nothing if an index is out of range.
    void setNodeMaterial(std::string materialID, unsigned geometryIndex, unsigned primitiveIndex);

    /// The geometries and materials as they are now, never null. Later changes leave the result
    /// alone. Nothing is copied or allocated, so this is the form to draw from.
    boost::shared_ptr<const Drawables> getDrawables() const;

    void addToLayer(std::string layer);
    void removeFromLayer(std::string layer);
    bool inLayer(std::string_view layer) const;

    void setJointsMapping(JointsMapping mapping);

    /// A joint that no longer exists has an empty pointer.
    JointsMapping getJointsMapping() const;
    int getNumberOfJoints() const { return static_cast<int>(joints_.size()); }

    /// Sets each joint matrix to the joint's combined transform times its inverse bind matrix.
    void updateJointMatrices();

    /// The joint matrices, 16 column-major floats each. Empty until a mapping is set.
    const boost::shared_ptr<float[]>& getJoints() const { return jointMatrices_; }

    void setBindShapeMatrix(const Eigen::Matrix4f& matrix);

    /// 16 column-major floats. Empty until set.
    const boost::shared_ptr<float[]>& getBindShapeMatrix() const { return bindShapeMatrix_; }

protected:
    void setParent(boost::shared_ptr<RenderNode> parent);

    /// Marks this node and its ancestors as out of date.
    void invalidateParent();

    /// Marks this node and its descendants as out of date.
    void invalidateChildren();

private:
    struct Operation {
        enum class Kind { add, remove, removeAll } kind;
        boost::shared_ptr<RenderNode> child;
    };

    struct Joint {
        boost::weak_ptr<RenderNode> node;
        Eigen::Matrix4f inverseBind;
    };

    void raiseUpToRoot(std::atomic<bool> RenderNode::*flag);
    void defer(Operation operation);
    std::vector<Operation> takeOperations();
    void applyAtOnce(Operation operation);
    void apply(const std::vector<Operation>& operations);
    void link(const boost::shared_ptr<RenderNode>& child);
    void unlink(std::multiset<boost::shared_ptr<RenderNode>> leaving);
    void combineWith(const RenderNode* parent);
    void restartVolume(const RenderNode* parent);
    void growToContain(const RenderNode& child);
    void handOverChildren(std::vector<boost::shared_ptr<RenderNode>>& heirs);
    Drawables& editDrawables();
    void revise();

    // First, so that it shares the node's first cache line with nothing that changes often.
    std::atomic<std::uint64_t> revision_{0};
    const std::string id_;
    const boost::shared_ptr<scene::Node> sceneNode_;

    /// Guards the fields down to the next blank line. Nothing is called while it is held.
    mutable std::mutex mutex_;
    boost::shared_ptr<Drawables> drawables_;
    Eigen::Affine3f combined_;
    mutable Eigen::Affine3f combinedInverse_;
    mutable bool hasCombinedInverse_ = false;
    boost::weak_ptr<RenderNode> parent_;
    std::vector<boost::shared_ptr<RenderNode>> children_;
    std::vector<Operation> operations_;
    std::set<std::string, std::less<>> layers_;

    Eigen::Affine3f local_;
    boost::shared_ptr<IBoundingVolume> volume_;
    /// The volume, when it is a plain box: a parent grows by each child's on every move.
    BoxBoundingVolume* box_ = nullptr;
    std::vector<Joint> joints_;
    boost::shared_ptr<float[]> jointMatrices_;
    boost::shared_ptr<float[]> bindShapeMatrix_;

    // Each of these two is set on a node's ancestors whenever it is set on the node.
    std::atomic<bool> volumeDirty_{true};
    std::atomic<bool> linksPending_{false};

    bool descendantsDirty_ = false;
    bool treeChanged_ = false;
};

/// Calls `visit` with `root` and its descendants, parents first and children in order. The
/// children of a node are left out if `visit` returns false for it.
KESTRANE_ENGINE_API void
visitSubtree(const boost::shared_ptr<RenderNode>& root,
             const std::function<bool(const boost::shared_ptr<RenderNode>&)>& visit);

} // namespace kestrane::engine::scenegraph
