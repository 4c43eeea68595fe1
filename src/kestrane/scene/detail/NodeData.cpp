#include <kestrane/scene/detail/NodeData.h>

#include <kestrane/scene/animation/Controller.h>
#include <kestrane/scene/detail/Bounds.h>
#include <kestrane/scene/detail/Edit.h>
#include <kestrane/scene/detail/Lists.h>
#include <kestrane/scene/detail/SceneData.h>
#include <kestrane/scene/geometry/IGeometry.h>
#include <kestrane/scene/nodes/InstanceController.h>
#include <kestrane/scene/nodes/InstanceGeometry.h>
#include <kestrane/scene/nodes/LayerManager.h>

namespace kestrane::scene::detail {

void SubtreeWalk::advance(bool descend) {
    if (descend && !current_->children().empty())
        path_.emplace_back(current_, 0);
    while (!path_.empty() && path_.back().second == path_.back().first->children().size())
        path_.pop_back();

    current_ = nullptr;
    if (!path_.empty()) {
        auto& [ancestor, nextChild] = path_.back();
        current_ = &NodeData::of(*ancestor->children()[nextChild++]);
    }
}

bool NodeData::contains(const NodeData& other) {
    if (other.scene != scene)
        return false;

    // A descendant lies fewer levels down than the subtree has nodes. Counting them off while
    // climbing keeps this short whether a tree is built from the top or from the bottom.
    SubtreeWalk count(*this);
    for (const NodeData* above = &other; above && count.current(); above = above->parent) {
        if (above == this)
            return true;
        count.advance();
    }
    return false;
}

const std::vector<boost::shared_ptr<Node>>& NodeData::children() {
    if (gaps_ > 0)
        closeGaps();
    return children_;
}

boost::shared_ptr<Node> NodeData::childAt(std::size_t index) {
    if (gaps_ != leadingGaps_)
        closeGaps();
    return itemAt(children_, leadingGaps_ + index);
}

void NodeData::link(boost::shared_ptr<Node> child) {
    NodeData& linked = of(*child);
    linked.position_ = children_.size();
    children_.push_back(std::move(child));
    linked.parent = this;
    linked.markMoved();
}

void NodeData::unlink(NodeData& child) {
    child.markMoved();
    child.parent = nullptr;
    children_[child.position_].reset();
    ++gaps_;

    // Gaps at the end close at once, so that children removed from the back are never copied.
    for (; !children_.empty() && !children_.back(); --gaps_)
        children_.pop_back();
    leadingGaps_ = std::min(leadingGaps_, children_.size());
    while (leadingGaps_ < children_.size() && !children_[leadingGaps_])
        ++leadingGaps_;
    if (gaps_ > children_.size() / 2)
        closeGaps();
}

void NodeData::closeGaps() {
    children_ = withoutEmpty(std::move(children_));
    gaps_ = 0;
    leadingGaps_ = 0;
    for (std::size_t position = 0; position < children_.size(); ++position)
        of(*children_[position]).position_ = position;
}

void NodeData::markMoved() {
    for (SubtreeWalk walk(*this); NodeData* below = walk.current();) {
        below->boundsStale_ = true;
        walk.advance(!std::exchange(below->worldStale_, true));
    }
    if (parent)
        parent->markBoundsStale();
}

void NodeData::markBoundsStale() {
    for (NodeData* above = this; above && !above->boundsStale_; above = above->parent)
        above->boundsStale_ = true;
}

const Eigen::AffineCompact3d& NodeData::worldMatrix() {
    if (!worldStale_)
        return world_;
    // The stale nodes above are worked out from the top down; most often there are none.
    if (parent && parent->worldStale_) {
        std::vector<NodeData*> stale;
        for (NodeData* above = parent; above && above->worldStale_; above = above->parent)
            stale.push_back(above);
        for (; !stale.empty(); stale.pop_back())
            stale.back()->updateWorld();
    }
    updateWorld();
    return world_;
}

void NodeData::updateWorld() {
    const Eigen::AffineCompact3d local(placement.matrix().topRows<3>());
    world_ = parent ? parent->world_ * local : local;
    worldStale_ = false;
}

const Eigen::AlignedBox3d& NodeData::worldBounds() {
    const std::uint64_t revision = geometryRevision();
    std::vector<NodeData*> stale;
    for (SubtreeWalk walk(*this); NodeData* below = walk.current();) {
        const bool isStale = below->boundsStale_ || below->boundsRevision_ != revision;
        if (isStale)
            stale.push_back(below);
        walk.advance(isStale);
    }

    // In order, parents come before their children, whose world matrices build on theirs.
    for (NodeData* next : stale)
        next->worldMatrix();

    // In reverse, children come before their parents.
    for (; !stale.empty(); stale.pop_back()) {
        NodeData& next = *stale.back();
        next.bounds_ = transformed(next.ownBounds(), next.world_);
        for (const auto& child : next.children())
            next.bounds_.extend(of(*child).bounds_);
        next.boundsStale_ = false;
        next.boundsRevision_ = revision;
    }
    return bounds_;
}

Eigen::AlignedBox3d NodeData::ownBounds() const {
    Eigen::AlignedBox3d box;
    for (const auto& instance : geometries)
        if (instance->getGeometry())
            box.extend(boxOf(*instance->getGeometry()));
    for (const auto& instance : controllers)
        if (instance->getController())
            box.extend(boxOf(*instance->getController()));
    return box;
}

bool NodeData::isAddressable() const {
    if (!scene)
        return false;
    // Every move asks, and looking the id up is dearer than the move itself.
    if (addressableAt != scene->nodesByID.stamp()) {
        addressable = scene->nodesByID.find(id) == this;
        addressableAt = scene->nodesByID.stamp();
    }
    return addressable;
}

void NodeData::raise(Edit& edit, const char* eventName, const std::string& arguments) const {
    if (isAddressable())
        edit.raise(*scene, eventName, payload(id, arguments));
}

void NodeData::useLayersOf(const boost::shared_ptr<LayerManager>& manager) {
    if (manager == layerManager)
        return;
    std::set<int> renumbered;
    for (const int layer : layers)
        renumbered.insert(manager->addLayer(layerManager->getLayerName(layer)));
    layers = std::move(renumbered);
    layerManager = manager;
}

} // namespace kestrane::scene::detail
