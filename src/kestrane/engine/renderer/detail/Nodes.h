#pragma once

#include <kestrane/engine/camera/Frustum.h>
#include <kestrane/engine/scenegraph/BoxBoundingVolume.h>
#include <kestrane/engine/scenegraph/RenderNode.h>
#include <kestrane/scene/LayerNames.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <tuple>
#include <typeinfo>
#include <unordered_map>
#include <vector>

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

/// The material that a node's first primitive is drawn with; empty when it has none.
inline std::string firstMaterialOf(const scenegraph::RenderNode& node) {
    const auto drawables = node.getDrawables();
    if (!drawables || drawables->empty() || drawables->front().materialIDs.empty())
        return {};
    return drawables->front().materialIDs.front();
}

/// Puts the nodes that share a material next to each other, the materials in the order in which
/// they are first met, and keeps the order of the nodes of each material.
///
/// The software rasteriser copies a fragment program's values for every draw that changes them,
/// and most draws of a scene change only the node's matrices when they keep the material. Where
/// opaque nodes overlap, the nearest still covers the others; only surfaces at the very same depth
/// may show another of them than before.
inline void groupByMaterial(std::vector<NodePtr>& nodes) {
    std::unordered_map<std::string, std::size_t> rankOf;
    std::vector<std::pair<std::size_t, NodePtr>> ranked;
    ranked.reserve(nodes.size());
    for (NodePtr& node : nodes) {
        const std::size_t rank =
            rankOf.try_emplace(firstMaterialOf(*node), rankOf.size()).first->second;
        ranked.emplace_back(rank, std::move(node));
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& one, const auto& other) { return one.first < other.first; });
    for (std::size_t i = 0; i < nodes.size(); ++i)
        nodes[i] = std::move(ranked[i].second);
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

using DrawablesPtr = boost::shared_ptr<const scenegraph::RenderNode::Drawables>;

/// What a renderer keeps of a node that it draws in every frame: its drawables, its place and its
/// box, as they were at the node's revision.
///
/// Nodes, their boxes and their drawables lie all over the heap, and each node guards them with a
/// lock. A frame that draws from these reads one word of each node, and the rest only of the nodes
/// that moved or changed since the frame before.
struct KeptNode {
    static constexpr std::uint64_t never = ~std::uint64_t{0};

    scenegraph::RenderNode* node = nullptr;
    std::uint64_t revision = never;
    DrawablesPtr drawables;
    Eigen::Affine3f world = Eigen::Affine3f::Identity();
    Eigen::Affine3f worldInverse = Eigen::Affine3f::Identity();
    Eigen::AlignedBox3f box;
    bool hasBox = false; ///< A node without a box is never culled.
    /// A skinned node is drawn where its joints are, which its revision does not follow: it is
    /// drawn from the node itself, and never culled.
    bool skinned = false;

    void refresh() {
        // Read first, so that a change made meanwhile shows as a later revision.
        const std::uint64_t now = node->getRevision();
        drawables = node->getDrawables();
        std::tie(world, worldInverse) = node->getCombinedTransformAndInverse();
        const auto* volume = boxOf(*node);
        hasBox = volume != nullptr;
        if (hasBox)
            box = Eigen::AlignedBox3f(volume->getMin(), volume->getMax());
        skinned = node->getNumberOfJoints() > 0 || node->getBindShapeMatrix() != nullptr;
        revision = now;
    }
};

/// One kept node for each node of a list, in the same order.
inline std::vector<KeptNode> keptNodesOf(const std::vector<NodePtr>& nodes) {
    std::vector<KeptNode> kept(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i)
        kept[i].node = nodes[i].get();
    return kept;
}

/// Without a frustum, or a box, nothing is culled.
inline bool isCulled(const camera::Frustum* frustum, const scenegraph::RenderNode& node) {
    const auto* box = frustum ? boxOf(node) : nullptr;
    return box && frustum->excludes(*box);
}

/// A skinned mesh may have been carried far from its box, so it is never culled.
inline bool isCulled(const camera::Frustum* frustum, const KeptNode& node) {
    return frustum && !node.skinned && node.hasBox && frustum->excludes(node.box);
}

/// Calls `visit` with each kept node that `frustum` does not cull, brought up to date first where
/// its node changed, and with what `prepare` made of it.
///
/// A draw runs more of the driver's code than the instruction cache holds, and so each draw would
/// find the renderer's code gone again. The nodes are therefore brought up to date, culled and
/// prepared a run at a time, before the run is drawn.
template <typename Prepare, typename Visit>
void forEachVisibleKeptNode(std::vector<KeptNode>& kept, const camera::Frustum* frustum,
                            Prepare prepare, Visit visit) {
    using Drawables = scenegraph::RenderNode::Drawables;
    using Prepared = decltype(prepare(kept.front()));
    constexpr std::size_t run = 32;
    constexpr std::size_t lead = 4;
    std::array<KeptNode*, run> visible;
    std::array<Prepared, run> prepared;
    for (std::size_t first = 0; first < kept.size(); first += run) {
        const std::size_t end = std::min(first + run, kept.size());
        std::size_t count = 0;
        for (std::size_t i = first; i < end; ++i) {
            if (i + lead < kept.size())
                kept[i + lead].node->prefetchRevision();
            KeptNode& next = kept[i];
            if (next.revision != next.node->getRevision())
                next.refresh();
            if (!isCulled(frustum, next)) {
                prefetch(next.drawables.get(), sizeof(Drawables));
                prepared[count] = prepare(next);
                visible[count++] = &next;
            }
        }
        // Each step reaches what the step before fetched: the list of the node's drawables, then
        // the first drawable, then its material IDs.
        for (std::size_t i = 0; i < count; ++i) {
            if (i + 2 < count)
                if (const Drawables* ahead = visible[i + 2]->drawables.get();
                    ahead && !ahead->empty())
                    prefetch(ahead->data(), sizeof(scenegraph::RenderNode::Drawable));
            if (i + 1 < count)
                if (const Drawables* ahead = visible[i + 1]->drawables.get();
                    ahead && !ahead->empty())
                    prefetch(ahead->front().materialIDs.data(), sizeof(std::string));
            visit(*visible[i], prepared[i]);
        }
    }
}

} // namespace kestrane::engine::renderer::detail
