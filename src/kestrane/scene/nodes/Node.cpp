#include <kestrane/scene/nodes/Node.h>

#include <kestrane/core/event/EventNames.h>
#include <kestrane/scene/SceneManager.h>
#include <kestrane/scene/detail/Edit.h>
#include <kestrane/scene/detail/Lists.h>
#include <kestrane/scene/detail/NodeData.h>
#include <kestrane/scene/detail/SceneData.h>
#include <kestrane/scene/nodes/LayerManager.h>

#include <boost/make_shared.hpp>

namespace kestrane::scene {

using namespace detail;
namespace names = core::event::names;
namespace arguments = core::event::arguments;

namespace {

bool join(Edit& edit, NodeData& node, int layer) {
    if (!node.layers.insert(layer).second)
        return false;
    node.raise(edit, names::nodeAddedLayer, node.layerManager->getLayerName(layer));
    return true;
}

bool leave(Edit& edit, NodeData& node, int layer) {
    if (node.layers.erase(layer) == 0)
        return false;
    node.raise(edit, names::nodeRemovedLayer, node.layerManager->getLayerName(layer));
    return true;
}

} // namespace

Node::Node(const boost::shared_ptr<SceneManager>& sceneManager)
    : data_(std::make_unique<NodeData>(*this)) {
    data_->madeFor = sceneManager;
    if (sceneManager)
        data_->layerManager = sceneManager->getLayerManager();
}

Node::~Node() {
    std::vector<boost::shared_ptr<Node>> children;
    {
        const std::lock_guard lock(modelMutex());
        children = data_->children();
        for (const auto& child : children)
            data_->unlink(*child->data_);
    }
    releaseChildren(std::move(children));
}

boost::shared_ptr<SceneManager> Node::getSceneManager() const {
    const std::lock_guard lock(modelMutex());
    return data_->scene ? data_->scene->manager.weak_from_this().lock() : data_->madeFor.lock();
}

void Node::setID(std::string id) {
    const std::lock_guard lock(modelMutex());
    if (!data_->scene)
        data_->id = std::move(id);
    else if (id != data_->id)
        data_->scene->setID(*data_, std::move(id));
}

std::string Node::getID() const {
    return guardedCopy(data_->id);
}

void Node::setSID(std::string sid) {
    guardedAssign(data_->sid, std::move(sid));
}

std::string Node::getSID() const {
    return guardedCopy(data_->sid);
}

void Node::setName(std::string name) {
    const std::lock_guard lock(modelMutex());
    if (!data_->scene)
        data_->name = std::move(name);
    else if (name != data_->name)
        data_->scene->setName(*data_, std::move(name));
}

std::string Node::getName() const {
    return guardedCopy(data_->name);
}

void Node::setType(std::string type) {
    guardedAssign(data_->type, std::move(type));
}

std::string Node::getType() const {
    return guardedCopy(data_->type);
}

bool Node::addNode(boost::shared_ptr<Node> child) {
    if (!child)
        return false;

    Edit edit;
    NodeData& added = *child->data_;
    if (added.parent || added.scene || added.contains(*data_))
        return false;
    data_->link(std::move(child));

    if (SceneData* scene = data_->scene) {
        const auto cameraInstances = scene->enter(added);
        if (data_->isAddressable() && added.isAddressable())
            edit.raise(*scene, names::sceneTopologyUpdate,
                       payload(arguments::nodeAdded, data_->id, added.id));
        for (const auto& instance : cameraInstances)
            edit.raise(*scene, names::sceneNewCamera, instance->getSID());
    }
    return true;
}

bool Node::removeNode(boost::shared_ptr<Node> child) {
    if (!child)
        return false;

    Edit edit;
    NodeData& removed = *child->data_;
    if (removed.parent != data_.get())
        return false;
    data_->unlink(removed);

    if (SceneData* scene = data_->scene) {
        if (data_->isAddressable())
            edit.raise(*scene, names::sceneTopologyUpdate,
                       payload(arguments::nodeRemoved, data_->id, removed.id));
        scene->leave(removed);
    }
    return true;
}

boost::shared_ptr<Node> Node::getParent() const {
    const std::lock_guard lock(modelMutex());
    return data_->parent ? data_->parent->node.weak_from_this().lock() : boost::shared_ptr<Node>();
}

unsigned Node::getChildCount() const {
    const std::lock_guard lock(modelMutex());
    return static_cast<unsigned>(data_->childCount());
}

boost::shared_ptr<Node> Node::getChildNode(unsigned index) const {
    const std::lock_guard lock(modelMutex());
    return data_->childAt(index);
}

std::vector<boost::shared_ptr<Node>> Node::getChildren() const {
    const std::lock_guard lock(modelMutex());
    return data_->children();
}

bool Node::addToLayer(int layer) {
    Edit edit;
    return data_->layerManager && data_->layerManager->hasLayer(layer) && join(edit, *data_, layer);
}

bool Node::addToLayer(const std::string& name) {
    Edit edit;
    if (!data_->layerManager)
        data_->layerManager = boost::make_shared<LayerManager>();
    return join(edit, *data_, data_->layerManager->addLayer(name));
}

bool Node::removeFromLayer(int layer) {
    Edit edit;
    return leave(edit, *data_, layer);
}

bool Node::removeFromLayer(const std::string& name) {
    Edit edit;
    const auto layer = data_->layerManager ? data_->layerManager->findLayer(name) : std::nullopt;
    return layer && leave(edit, *data_, *layer);
}

std::set<int> Node::getLayers() const {
    return guardedCopy(data_->layers);
}

std::set<std::string> Node::getLayersNames() const {
    const std::lock_guard lock(modelMutex());
    std::set<std::string> layerNames;
    for (const int layer : data_->layers)
        layerNames.insert(data_->layerManager->getLayerName(layer));
    return layerNames;
}

} // namespace kestrane::scene
