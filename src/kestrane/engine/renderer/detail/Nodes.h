#pragma once

#include <kestrane/engine/camera/Frustum.h>
#include <kestrane/engine/scenegraph/BoxBoundingVolume.h>
#include <kestrane/engine/scenegraph/RenderNode.h>
#include <kestrane/scene/LayerNames.h>

#include <algorithm>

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
    return dynamic_cast<const scenegraph::BoxBoundingVolume*>(node.getBoundingVolume().get());
}

/// Without a frustum, or a box, nothing is culled.
inline bool isCulled(const camera::Frustum* frustum, const scenegraph::RenderNode& node) {
    const auto* box = frustum ? boxOf(node) : nullptr;
    return box && frustum->contains(*box) == camera::Frustum::outside;
}

} // namespace kestrane::engine::renderer::detail
