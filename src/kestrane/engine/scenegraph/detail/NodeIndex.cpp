#include <kestrane/engine/scenegraph/detail/NodeIndex.h>

#include <kestrane/scene/nodes/Node.h>

namespace kestrane::engine::scenegraph::detail {

using NodePtr = NodeIndex::NodePtr;

void NodeIndex::insert(const NodePtr& node) {
    const std::lock_guard lock(mutex_);
    contents_.byID[node->getNodeID()].push_back(node);
    noteChange();
}

void NodeIndex::rebuild(const NodePtr& root) {
    Contents contents;
    contents.builtFrom = root;
    visitSubtree(root, [&](const NodePtr& node) {
        contents.byID[node->getNodeID()].push_back(node);
        return true;
    });

    // The nodes that left the tree die with the old contents, after the lock is released.
    const std::lock_guard lock(mutex_);
    std::swap(contents_, contents);
}

bool NodeIndex::wasBuiltFrom(const NodePtr& root) const {
    const std::lock_guard lock(mutex_);
    return contents_.builtFrom.owner_equals(root);
}

void NodeIndex::noteLink(const NodePtr& child, const NodePtr& parent) {
    const std::lock_guard lock(mutex_);
    contents_.futureParents[child.get()] = parent;
    noteChange();
}

void NodeIndex::noteUnlink(const NodePtr& child) {
    const std::lock_guard lock(mutex_);
    contents_.unlinked.insert(child.get());
    noteChange();
}

NodePtr NodeIndex::findByID(const std::string& id) const {
    const std::lock_guard lock(mutex_);
    const Namesakes& nodes = namesakes(id);
    if (id.empty() || nodes.empty())
        return nullptr;
    if (nodes.size() > 1) {
        for (const NodePtr& node : nodes) {
            if (!isLeaving(node))
                return node;
        }
    }
    return nodes.front();
}

NodePtr NodeIndex::findBySID(const std::string& sid) {
    const std::lock_guard lock(mutex_);
    if (!contents_.bySID)
        indexSIDs();
    const auto found = contents_.bySID->find(sid);
    return found != contents_.bySID->end() ? found->second : nullptr;
}

NodePtr NodeIndex::findMirror(const scene::Node& sceneNode) const {
    const std::string id = sceneNode.getID();
    const std::lock_guard lock(mutex_);
    for (const NodePtr& node : namesakes(id)) {
        if (node->getSceneNode().get() == &sceneNode && !isLeaving(node))
            return node;
    }
    return nullptr;
}

NodePtr NodeIndex::findChild(const NodePtr& parent, const std::string& id,
                             const scene::Node* sceneNode) const {
    const std::lock_guard lock(mutex_);
    for (const NodePtr& node : namesakes(id)) {
        if ((!sceneNode || node->getSceneNode().get() == sceneNode) && parentOf(*node) == parent &&
            contents_.unlinked.count(node.get()) == 0)
            return node;
    }
    return nullptr;
}

std::vector<NodePtr> NodeIndex::allNodes() const {
    const std::lock_guard lock(mutex_);
    std::vector<NodePtr> all;
    for (const auto& [id, nodes] : contents_.byID)
        all.insert(all.end(), nodes.begin(), nodes.end());
    return all;
}

const NodeIndex::Namesakes& NodeIndex::namesakes(const std::string& id) const {
    static const Namesakes none;
    const auto found = contents_.byID.find(id);
    return found != contents_.byID.end() ? found->second : none;
}

NodePtr NodeIndex::parentOf(const RenderNode& node) const {
    const auto found = contents_.futureParents.find(&node);
    return found != contents_.futureParents.end() ? found->second : node.getParent();
}

bool NodeIndex::isLeaving(NodePtr node) const {
    if (contents_.unlinked.empty())
        return false;
    for (; node; node = parentOf(*node)) {
        if (contents_.unlinked.count(node.get()) != 0)
            return true;
    }
    return false;
}

void NodeIndex::indexSIDs() {
    auto& bySID = contents_.bySID.emplace();
    const auto rank = [this](const NodePtr& node) {
        return std::pair(isLeaving(node), node->getNodeID());
    };
    for (const auto& [id, nodes] : contents_.byID) {
        for (const NodePtr& node : nodes) {
            std::string sid = node->getSceneNode() ? node->getSceneNode()->getSID() : "";
            if (sid.empty())
                continue;
            NodePtr& best = bySID[std::move(sid)];
            if (!best || rank(node) < rank(best))
                best = node;
        }
    }
}

void NodeIndex::noteChange() {
    contents_.bySID.reset();
    contents_.builtFrom.reset();
}

} // namespace kestrane::engine::scenegraph::detail
