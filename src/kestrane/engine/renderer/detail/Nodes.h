#pragma once

#include <kestrane/engine/camera/Frustum.h>
#include <kestrane/engine/scenegraph/BoxBoundingVolume.h>
#include <kestrane/engine/scenegraph/RenderNode.h>
#include <kestrane/scene/LayerNames.h>

#include <algorithm>
#include <typeinfo>

namespace kestrane::engine::renderer::detail {

using NodePtr = boost::shared_ptr<scenegraph::RenderNode>;

/// Calls `visit`, in the order of the tree, with each node that has geometry and is not hidden.
template <typename Visit>
void visitVisibleNodes(const NodePtr& root, Visit visit) {
    if (!root)
        return;
    scenegraph::visitSubtree(root, [&](const NodePtr& node) {
        if (node->inLayer(scene::layers::hidden))
            return false;
        if (node->getGeometryCount() > 0)
            visit(node);
        return true;
    });
}

/// Whether a set of layers lets a node through. An empty set lets all through.
inline bool admits(const std::set<std::string>& layers, const scenegraph::RenderNode& node) {
    return layers.empty() || std::any_of(layers.begin(), layers.end(),
                                         [&](const auto& layer) { return node.inLayer(layer); });
}

/// Null when the node has no volume, or one of another kind.
inline const scenegraph::BoxBoundingVolume* boxOf(const scenegraph::RenderNode& node) {
    using Box = scenegraph::BoxBoundingVolume;
    const scenegraph::IBoundingVolume* volume = node.getBoundingVolume().get();
    // Asked for every node in every frame, and much cheaper than the cast.
    if (volume && typeid(*volume) == typeid(Box))
        return static_cast<const Box*>(volume);
    return dynamic_cast<const Box*>(volume);
}

inline void prefetch(const void* object, std::size_t size) {
    constexpr std::size_t cacheLine = 64;
    for (std::size_t offset = 0; object && offset < size; offset += cacheLine)
        __builtin_prefetch(static_cast<const char*>(object) + offset);
}

/// Calls `visit` with each node of a list.
///
/// Nodes and their boxes lie all over the heap, so they are fetched while earlier ones are drawn.
template <typename Visit>
void forEachNode(const std::vector<NodePtr>& nodes, Visit visit) {
    constexpr std::size_t lead = 2;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i + 2 * lead < nodes.size()) {
            prefetch(nodes[i + 2 * lead].get(), sizeof(scenegraph::RenderNode));
            prefetch(nodes[i + lead]->getBoundingVolume().get(),
                     sizeof(scenegraph::BoxBoundingVolume));
        }
        visit(*nodes[i]);
    }
}

/// Without a frustum, or a box, nothing is culled.
inline bool isCulled(const camera::Frustum* frustum, const scenegraph::RenderNode& node) {
    const auto* box = frustum ? boxOf(node) : nullptr;
    return box && frustum->contains(*box) == camera::Frustum::outside;
}

} // namespace kestrane::engine::renderer::detail
