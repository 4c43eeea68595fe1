#include <kestrane/scene/detail/SceneData.h>

#include <kestrane/scene/detail/Edit.h>
#include <kestrane/scene/detail/NodeData.h>
#include <kestrane/scene/detail/Outbox.h>
#include <kestrane/scene/nodes/LayerManager.h>

#include <boost/make_shared.hpp>

namespace kestrane::scene::detail {

SceneData::SceneData(SceneManager& owner)
    : manager(owner), outbox(boost::make_shared<Outbox>()),
      layerManager(boost::make_shared<LayerManager>()) {}

SceneData::~SceneData() {
    const std::lock_guard lock(modelMutex());
    if (root)
        for (SubtreeWalk walk(NodeData::of(*root)); walk.current(); walk.advance())
            walk.current()->scene = nullptr;
    replace(lights, {});
    replace(cameras, {});
}

std::vector<boost::shared_ptr<CameraInstance>> SceneData::enter(NodeData& top) {
    std::vector<boost::shared_ptr<CameraInstance>> instances;
    std::vector<NodeData*> withoutID;
    for (SubtreeWalk walk(top); NodeData* node = walk.current(); walk.advance()) {
        node->scene = this;
        node->idSerial = nodesByID.add(node->id, *node);
        node->nameSerial = nodesByName.add(node->name, *node);
        node->useLayersOf(layerManager);
        for (const auto& light : node->lights)
            adopt(lights, light);
        instances.insert(instances.end(), node->cameraInstances.begin(),
                         node->cameraInstances.end());
        if (node->id.empty())
            withoutID.push_back(node);
    }

    // Only now are all the ids known that a made-up one must avoid.
    for (NodeData* node : withoutID)
        setID(*node, {});
    for (const auto& instance : instances)
        list(instance);
    return instances;
}

void SceneData::leave(NodeData& top) {
    std::vector<boost::shared_ptr<CameraInstance>> instances;
    for (SubtreeWalk walk(top); NodeData* node = walk.current(); walk.advance()) {
        node->scene = nullptr;
        nodesByID.remove(node->id, node->idSerial);
        nodesByName.remove(node->name, node->nameSerial);
        instances.insert(instances.end(), node->cameraInstances.begin(),
                         node->cameraInstances.end());
    }
    unlist(instances);
}

void SceneData::setID(NodeData& node, std::string id) {
    nodesByID.remove(node.id, node.idSerial);
    node.id = id.empty() ? freeNodeID("node") : std::move(id);
    node.idSerial = nodesByID.add(node.id, node);
}

void SceneData::setName(NodeData& node, std::string name) {
    nodesByName.remove(node.name, node.nameSerial);
    node.name = std::move(name);
    node.nameSerial = nodesByName.add(node.name, node);
}

std::string SceneData::freeNodeID(const std::string& stem) {
    std::string id;
    do
        id = stem + std::to_string(++lastNodeNumber_);
    while (nodesByID.find(id));
    return id;
}

bool SceneData::list(const boost::shared_ptr<CameraInstance>& instance) {
    if (!listedInstances_.insert(instance.get()).second)
        return false;
    cameraInstances.append(instance);
    adopt(cameras, instance->getCamera());
    return true;
}

void SceneData::unlist(const std::vector<boost::shared_ptr<CameraInstance>>& instances) {
    if (instances.empty())
        return;
    for (const auto& instance : instances)
        listedInstances_.erase(instance.get());

    CameraInstanceLibrary remaining;
    for (const auto& instance : cameraInstances.items())
        if (listedInstances_.count(instance.get()))
            remaining.append(instance);
    cameraInstances = std::move(remaining);
}

} // namespace kestrane::scene::detail
