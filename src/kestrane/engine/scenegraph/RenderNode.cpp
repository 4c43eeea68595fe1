#include <kestrane/engine/scenegraph/RenderNode.h>

#include <kestrane/engine/scenegraph/BoxBoundingVolume.h>
#include <kestrane/scene/nodes/Node.h>

#include <boost/make_shared.hpp>

#include <algorithm>
#include <typeinfo>

namespace kestrane::engine::scenegraph {
namespace {

using NodePtr = boost::shared_ptr<RenderNode>;

constexpr std::size_t matrixFloats = 16;

/// A node on the way down from the root of a walk, and which of its children comes next.
struct Step {
    RenderNode* node;
    std::size_t nextChild = 0;
};

const boost::shared_ptr<RenderNode::Drawables>& noDrawables() {
    static const auto none = boost::make_shared<RenderNode::Drawables>();
    return none;
}

/// The volume if it is a box and nothing derived from one, which may grow in its own way.
BoxBoundingVolume* plainBox(const boost::shared_ptr<IBoundingVolume>& volume) {
    return volume && typeid(*volume) == typeid(BoxBoundingVolume)
               ? static_cast<BoxBoundingVolume*>(volume.get())
               : nullptr;
}

} // namespace

RenderNode::RenderNode(std::string id, std::set<std::string> layers,
                       const Eigen::Affine3f& transform, boost::shared_ptr<IBoundingVolume> volume)
    : id_(std::move(id)), drawables_(noDrawables()), combined_(transform),
      layers_(layers.begin(), layers.end()), local_(transform), volume_(std::move(volume)),
      box_(plainBox(volume_)) {}

RenderNode::RenderNode(boost::shared_ptr<scene::Node> node,
                       boost::shared_ptr<IBoundingVolume> volume)
    : id_(node ? node->getID() : std::string()), sceneNode_(std::move(node)),
      drawables_(noDrawables()), combined_(Eigen::Affine3f::Identity()),
      local_(Eigen::Affine3f::Identity()), volume_(std::move(volume)), box_(plainBox(volume_)) {
    if (!sceneNode_)
        return;
    const auto layers = sceneNode_->getLayersNames();
    layers_.insert(layers.begin(), layers.end());
    local_ = sceneNode_->getTransformations();
}

RenderNode::~RenderNode() {
    // Left to the members' destructors, a deep tree would unwind one call for each level.
    std::vector<NodePtr> orphans;
    handOverChildren(orphans);
    while (!orphans.empty()) {
        const NodePtr node = std::move(orphans.back());
        orphans.pop_back();
        if (node.use_count() == 1)
            node->handOverChildren(orphans);
    }
}

void RenderNode::handOverChildren(std::vector<NodePtr>& heirs) {
    const std::lock_guard lock(mutex_);
    std::move(children_.begin(), children_.end(), std::back_inserter(heirs));
    children_.clear();
    for (Operation& operation : operations_) {
        if (operation.child)
            heirs.push_back(std::move(operation.child));
    }
    operations_.clear();
}

// Links

NodePtr RenderNode::getParent() const {
    const std::lock_guard lock(mutex_);
    return parent_.lock();
}

NodePtr RenderNode::getChild(unsigned index) const {
    const std::lock_guard lock(mutex_);
    return index < children_.size() ? children_[index] : nullptr;
}

NodePtr RenderNode::getChild(std::string id) const {
    const std::lock_guard lock(mutex_);
    const auto found = std::find_if(children_.begin(), children_.end(),
                                    [&](const NodePtr& child) { return child->id_ == id; });
    return found != children_.end() ? *found : nullptr;
}

int RenderNode::getChildCount() const {
    const std::lock_guard lock(mutex_);
    return static_cast<int>(children_.size());
}

void RenderNode::addChild(NodePtr child) {
    if (child)
        applyAtOnce({Operation::Kind::add, std::move(child)});
}

void RenderNode::removeChild(NodePtr child) {
    if (child)
        applyAtOnce({Operation::Kind::remove, std::move(child)});
}

void RenderNode::removeChildren() {
    applyAtOnce({Operation::Kind::removeAll, {}});
}

void RenderNode::applyAtOnce(Operation operation) {
    apply({std::move(operation)});
    raiseUpToRoot(&RenderNode::linksPending_);
}

void RenderNode::apply(const std::vector<Operation>& operations) {
    if (operations.empty())
        return;

    // Removals that follow one another share one pass over the children.
    std::multiset<NodePtr> leaving;
    for (const auto& [kind, child] : operations) {
        switch (kind) {
        case Operation::Kind::add:
            unlink(std::exchange(leaving, {}));
            link(child);
            break;
        case Operation::Kind::remove:
            leaving.insert(child);
            break;
        case Operation::Kind::removeAll:
            unlink({children_.begin(), children_.end()});
            break;
        }
    }
    unlink(std::move(leaving));
    treeChanged_ = true;
    invalidateParent();
}

void RenderNode::link(const NodePtr& child) {
    child->setParent(shared_from_this());
    const std::lock_guard lock(mutex_);
    children_.push_back(child);
}

void RenderNode::unlink(std::multiset<NodePtr> leaving) {
    if (leaving.empty())
        return;
    std::vector<NodePtr> staying;
    staying.reserve(children_.size());
    for (const NodePtr& child : children_) {
        if (leaving.extract(child))
            child->setParent({});
        else
            staying.push_back(child);
    }
    const std::lock_guard lock(mutex_);
    children_.swap(staying);
}

void RenderNode::setParent(NodePtr parent) {
    {
        const std::lock_guard lock(mutex_);
        parent_ = parent;
    }
    combineWith(parent.get());
    invalidateVolume();
    if (volume_) {
        volume_->updateVolume(combined_.matrix());
        revise();
    }
}

void RenderNode::raiseUpToRoot(std::atomic<bool> RenderNode::*flag) {
    // Stopping at the first ancestor that has the flag keeps a batch of changes linear.
    this->*flag = true;
    NodePtr ancestor = getParent();
    while (ancestor && !(ancestor.get()->*flag).exchange(true))
        ancestor = ancestor->getParent();
}

// Deferred links

void RenderNode::addChildDeferred(NodePtr child) {
    if (child)
        defer({Operation::Kind::add, std::move(child)});
}

void RenderNode::removeChildDeferred(NodePtr child) {
    if (child)
        defer({Operation::Kind::remove, std::move(child)});
}

void RenderNode::removeChildrenDeferred() {
    defer({Operation::Kind::removeAll, {}});
}

void RenderNode::defer(Operation operation) {
    {
        const std::lock_guard lock(mutex_);
        operations_.push_back(std::move(operation));
    }
    raiseUpToRoot(&RenderNode::linksPending_);
}

std::vector<RenderNode::Operation> RenderNode::takeOperations() {
    const std::lock_guard lock(mutex_);
    return std::exchange(operations_, {});
}

bool RenderNode::updateChildren() {
    if (!linksPending_)
        return false;

    bool changed = false;
    std::vector<RenderNode*> waiting{this};
    while (!waiting.empty()) {
        RenderNode& node = *waiting.back();
        waiting.pop_back();

        // Cleared first, so that whatever another thread defers from here on raises it again.
        node.linksPending_ = false;
        node.apply(node.takeOperations());
        changed |= std::exchange(node.treeChanged_, false);
        for (auto child = node.children_.rbegin(); child != node.children_.rend(); ++child) {
            if ((*child)->linksPending_)
                waiting.push_back(child->get());
        }
    }
    return changed;
}

bool RenderNode::needsUpdate() const {
    return linksPending_ || volumeDirty_;
}

// Transforms and volumes

void RenderNode::updateTransformations(const Eigen::Matrix4f& local) {
    local_.matrix() = local;
    combineWith(getParent().get());
    invalidateVolume();
}

Eigen::Affine3f RenderNode::getCombinedTransform() const {
    const std::lock_guard lock(mutex_);
    return combined_;
}

std::pair<Eigen::Affine3f, Eigen::Affine3f> RenderNode::getCombinedTransformAndInverse() const {
    const std::lock_guard lock(mutex_);
    if (!hasCombinedInverse_) {
        combinedInverse_ = combined_.inverse();
        hasCombinedInverse_ = true;
    }
    return {combined_, combinedInverse_};
}

void RenderNode::combineWith(const RenderNode* parent) {
    Eigen::Affine3f combined = parent ? parent->combined_ * local_ : local_;
    combined.makeAffine();
    const std::lock_guard lock(mutex_);
    combined_ = combined;
    hasCombinedInverse_ = false;
    revise();
}

void RenderNode::revise() {
    revision_.fetch_add(1, std::memory_order_release);
}

void RenderNode::setBoundingVolume(boost::shared_ptr<IBoundingVolume> volume) {
    volume_ = std::move(volume);
    box_ = plainBox(volume_);
    revise();
    invalidateVolume();
}

void RenderNode::invalidateVolume() {
    invalidateParent();
    invalidateChildren();
}

void RenderNode::invalidateParent() {
    raiseUpToRoot(&RenderNode::volumeDirty_);
}

void RenderNode::invalidateChildren() {
    // The next update hands the mark down as it descends, so marking costs nothing now.
    volumeDirty_ = true;
    descendantsDirty_ = true;
}

void RenderNode::restartVolume(const RenderNode* parent) {
    if (parent)
        combineWith(parent);
    if (!volume_)
        return;
    volume_->reset();
    if (joints_.empty())
        volume_->updateVolume(combined_.matrix());
    else
        volume_->updateVolume(combined_.matrix() * joints_.front().inverseBind);
    // Its children grow it in the same update, before anyone draws it again.
    revise();
}

void RenderNode::growToContain(const RenderNode& child) {
    if (box_ && child.box_)
        box_->growToContainBox(*child.box_);
    else if (volume_ && child.volume_)
        volume_->growToContain(child.volume_);
}

void RenderNode::updateBoundingVolumes() {
    if (!volumeDirty_)
        return;

    restartVolume(getParent().get());
    std::vector<Step> path{{this}};
    while (!path.empty()) {
        RenderNode& node = *path.back().node;
        const std::size_t index = path.back().nextChild++;
        if (index == node.children_.size()) {
            node.descendantsDirty_ = false;
            node.volumeDirty_ = false;
            path.pop_back();
            if (!path.empty())
                path.back().node->growToContain(node);
            continue;
        }

        RenderNode& child = *node.children_[index];
        if (node.descendantsDirty_)
            child.invalidateChildren();
        if (child.volumeDirty_) {
            child.restartVolume(&node);
            path.push_back({&child});
        } else {
            node.growToContain(child);
        }
    }
}

// Geometries

RenderNode::Drawables& RenderNode::editDrawables() {
    // Someone else holds the present list, perhaps in the middle of drawing it.
    if (drawables_.use_count() > 1)
        drawables_ = boost::make_shared<Drawables>(*drawables_);
    revise();
    return *drawables_;
}

boost::shared_ptr<const RenderNode::Drawables> RenderNode::getDrawables() const {
    const std::lock_guard lock(mutex_);
    return drawables_;
}

void RenderNode::addGeometry(boost::shared_ptr<IRenderGeometry> geometry,
                             std::vector<std::string> materialIDs) {
    if (!geometry)
        return;
    const std::lock_guard lock(mutex_);
    editDrawables().push_back({std::move(geometry), std::move(materialIDs)});
}

void RenderNode::clearGeometries() {
    auto dropped = noDrawables();
    const std::lock_guard lock(mutex_);
    drawables_.swap(dropped);
    revise();
}

std::vector<boost::shared_ptr<IRenderGeometry>> RenderNode::getGeometries() const {
    const std::lock_guard lock(mutex_);
    std::vector<boost::shared_ptr<IRenderGeometry>> geometries;
    for (const Drawable& drawable : *drawables_)
        geometries.push_back(drawable.geometry);
    return geometries;
}

boost::shared_ptr<IRenderGeometry> RenderNode::getGeometryAt(unsigned index) const {
    const std::lock_guard lock(mutex_);
    return index < drawables_->size() ? (*drawables_)[index].geometry : nullptr;
}

unsigned RenderNode::getGeometryCount() const {
    const std::lock_guard lock(mutex_);
    return static_cast<unsigned>(drawables_->size());
}

std::vector<std::string> RenderNode::getMaterialsForGeometry(unsigned index) const {
    const std::lock_guard lock(mutex_);
    if (index >= drawables_->size())
        return {};
    return (*drawables_)[index].materialIDs;
}

void RenderNode::setNodeMaterial(std::string materialID, unsigned geometryIndex,
                                 unsigned primitiveIndex) {
    const std::lock_guard lock(mutex_);
    if (geometryIndex < drawables_->size() &&
        primitiveIndex < (*drawables_)[geometryIndex].materialIDs.size())
        editDrawables()[geometryIndex].materialIDs[primitiveIndex] = std::move(materialID);
}

// Layers

void RenderNode::addToLayer(std::string layer) {
    const std::lock_guard lock(mutex_);
    layers_.insert(std::move(layer));
}

void RenderNode::removeFromLayer(std::string layer) {
    const std::lock_guard lock(mutex_);
    layers_.erase(layer);
}

bool RenderNode::inLayer(std::string_view layer) const {
    const std::lock_guard lock(mutex_);
    return layers_.find(layer) != layers_.end();
}

// Skinning

void RenderNode::setJointsMapping(JointsMapping mapping) {
    // Held weakly, because a skinned mesh often hangs below one of its own joints.
    joints_.clear();
    for (const auto& [joint, inverseBind] : mapping)
        joints_.push_back({joint, inverseBind});
    jointMatrices_ = boost::make_shared<float[]>(matrixFloats * joints_.size());
    revise();
    invalidateParent();
}

RenderNode::JointsMapping RenderNode::getJointsMapping() const {
    JointsMapping mapping;
    for (const Joint& joint : joints_)
        mapping.emplace_back(joint.node.lock(), joint.inverseBind);
    return mapping;
}

void RenderNode::updateJointMatrices() {
    for (std::size_t i = 0; i < joints_.size(); ++i) {
        if (const NodePtr joint = joints_[i].node.lock())
            Eigen::Matrix4f::Map(jointMatrices_.get() + matrixFloats * i) =
                joint->getCombinedTransform().matrix() * joints_[i].inverseBind;
    }
}

void RenderNode::setBindShapeMatrix(const Eigen::Matrix4f& matrix) {
    bindShapeMatrix_ = boost::make_shared<float[]>(matrixFloats);
    Eigen::Matrix4f::Map(bindShapeMatrix_.get()) = matrix;
    revise();
}

void visitSubtree(const NodePtr& root, const std::function<bool(const NodePtr&)>& visit) {
    if (!root || !visit(root))
        return;
    std::vector<std::pair<NodePtr, unsigned>> path{{root, 0}};
    while (!path.empty()) {
        auto& [node, nextChild] = path.back();
        NodePtr child = node->getChild(nextChild++);
        if (!child)
            path.pop_back();
        else if (visit(child))
            path.emplace_back(std::move(child), 0);
    }
}

} // namespace kestrane::engine::scenegraph
