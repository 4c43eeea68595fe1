#pragma once

#include <kestrane/engine/scenegraph/RenderNode.h>

#include <boost/container/small_vector.hpp>

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace kestrane::engine::scenegraph::detail {

/// The node map: finds the render nodes of one graph. Any thread.
///
/// The drawn tree lags behind the scene, since links and unlinks wait for the render thread. The
/// index is told of them as they are deferred, and answers for the tree as it is about to be. So a
/// node that was moved to another parent is found in its new place straight away.
class NodeIndex {
public:
    using NodePtr = boost::shared_ptr<RenderNode>;

    /// Of several nodes with one ID, the first to be inserted is found.
    void insert(const NodePtr& node);

    /// Holds exactly the tree of `root` afterwards, with no link or unlink waiting.
    void rebuild(const NodePtr& root);

    /// Whether nothing was inserted or deferred since rebuild() was called with `root`.
    bool wasBuiltFrom(const NodePtr& root) const;

    void noteLink(const NodePtr& child, const NodePtr& parent);
    void noteUnlink(const NodePtr& child);

    /// Nothing for an empty ID. A node on its way out is found only if no other has its ID.
    NodePtr findByID(const std::string& id) const;

    /// Of several nodes with one SID, that with the least ID.
    NodePtr findBySID(const std::string& sid);

    /// The render node of this very scene node, even if its ID is empty or not unique.
    NodePtr findMirror(const scene::Node& sceneNode) const;

    /// The first node with this ID that is or will be a child of `parent`, and is not about to be
    /// unlinked. If `sceneNode` is given, the node must mirror it.
    NodePtr findChild(const NodePtr& parent, const std::string& id,
                      const scene::Node* sceneNode = nullptr) const;

    std::vector<NodePtr> allNodes() const;

private:
    using Namesakes = boost::container::small_vector<NodePtr, 1>;

    struct Contents {
        std::unordered_map<std::string, Namesakes> byID;
        std::optional<std::unordered_map<std::string, NodePtr>> bySID;
        std::unordered_map<const RenderNode*, NodePtr> futureParents;
        std::unordered_set<const RenderNode*> unlinked;
        boost::weak_ptr<RenderNode> builtFrom;
    };

    const Namesakes& namesakes(const std::string& id) const;
    NodePtr parentOf(const RenderNode& node) const;
    bool isLeaving(NodePtr node) const;
    void indexSIDs();
    void noteChange();

    mutable std::mutex mutex_;
    Contents contents_;
};

} // namespace kestrane::engine::scenegraph::detail
