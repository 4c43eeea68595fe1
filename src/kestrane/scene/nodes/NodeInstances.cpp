#include <kestrane/scene/nodes/Node.h>

#include <kestrane/core/event/EventNames.h>
#include <kestrane/scene/detail/Edit.h>
#include <kestrane/scene/detail/Lists.h>
#include <kestrane/scene/detail/NodeData.h>
#include <kestrane/scene/detail/SceneData.h>
#include <kestrane/scene/geometry/IMeshPrimitive.h>
#include <kestrane/scene/geometry/Mesh.h>
#include <kestrane/scene/nodes/InstanceController.h>
#include <kestrane/scene/nodes/InstanceGeometry.h>

#include <boost/make_shared.hpp>

namespace kestrane::scene {

using namespace detail;
namespace names = core::event::names;

namespace {

/// Counts the node's geometry instances and then those of its controller instances.
boost::shared_ptr<InstanceGeometry> instanceAt(const NodeData& node, unsigned geometryIndex) {
    if (geometryIndex < node.geometries.size())
        return node.geometries[geometryIndex];
    const auto controller = itemAt(node.controllers, geometryIndex - node.geometries.size());
    return controller ? controller->getInstanceGeometry() : nullptr;
}

std::vector<boost::shared_ptr<IMeshPrimitive>>
primitivesOf(const boost::shared_ptr<InstanceGeometry>& instance) {
    const auto* mesh =
        instance ? dynamic_cast<const Mesh*>(instance->getGeometry().get()) : nullptr;
    return mesh ? mesh->getMeshPrimitives() : std::vector<boost::shared_ptr<IMeshPrimitive>>();
}

} // namespace

bool Node::addInstanceGeometry(boost::shared_ptr<InstanceGeometry> instance) {
    if (!instance)
        return false;
    const std::lock_guard lock(modelMutex());
    ++instance->timesAdded_;
    data_->geometries.push_back(std::move(instance));
    data_->markBoundsStale();
    return true;
}

unsigned Node::getInstanceGeometryCount() const {
    const std::lock_guard lock(modelMutex());
    return countOf(data_->geometries);
}

boost::shared_ptr<InstanceGeometry> Node::getInstanceGeometry(unsigned index) const {
    const std::lock_guard lock(modelMutex());
    return itemAt(data_->geometries, index);
}

std::vector<boost::shared_ptr<InstanceGeometry>> Node::getInstancedGeometries() const {
    return guardedCopy(data_->geometries);
}

bool Node::addInstanceController(boost::shared_ptr<InstanceController> instance) {
    if (!instance)
        return false;
    const std::lock_guard lock(modelMutex());
    if (const auto& instanceGeometry = instance->getInstanceGeometry())
        ++instanceGeometry->timesAdded_;
    data_->controllers.push_back(std::move(instance));
    data_->markBoundsStale();
    return true;
}

unsigned Node::getInstanceControllerCount() const {
    const std::lock_guard lock(modelMutex());
    return countOf(data_->controllers);
}

boost::shared_ptr<InstanceController> Node::getInstanceController(unsigned index) const {
    const std::lock_guard lock(modelMutex());
    return itemAt(data_->controllers, index);
}

std::vector<boost::shared_ptr<InstanceController>> Node::getInstancedControllers() const {
    return guardedCopy(data_->controllers);
}

bool Node::setMaterial(unsigned geometryIndex, unsigned primitiveIndex,
                       boost::shared_ptr<Material> material) {
    Edit edit;
    const auto primitives = primitivesOf(instanceAt(*data_, geometryIndex));
    if (!material || primitiveIndex >= primitives.size())
        return false;

    const std::string symbol = primitives[primitiveIndex]->getMaterialSymbol();
    ownInstanceAt(geometryIndex)->bind(symbol, material);
    for (std::size_t i = 0; i < primitives.size(); ++i)
        if (primitives[i]->getMaterialSymbol() == symbol)
            data_->raise(edit, names::nodeMaterialChanged,
                         payload(std::to_string(geometryIndex), std::to_string(i),
                                 material->getMaterialID()));
    return true;
}

// An instance that is used elsewhere too is first replaced by a copy, so that the others keep their
// materials.
boost::shared_ptr<InstanceGeometry> Node::ownInstanceAt(unsigned geometryIndex) {
    boost::shared_ptr<InstanceGeometry> current = instanceAt(*data_, geometryIndex);
    if (current->timesAdded_ == 1)
        return current;

    auto copy =
        boost::make_shared<InstanceGeometry>(current->getGeometry(), current->getMaterialMap());
    copy->timesAdded_ = 1;
    --current->timesAdded_;
    if (geometryIndex < data_->geometries.size()) {
        data_->geometries[geometryIndex] = copy;
    } else {
        auto& controller = data_->controllers[geometryIndex - data_->geometries.size()];
        auto replacement =
            boost::make_shared<InstanceController>(copy, controller->getController());
        replacement->setSkeletons(controller->getSkeletons());
        controller = std::move(replacement);
    }
    return copy;
}

bool Node::addInstanceLight(boost::shared_ptr<Light> light) {
    Edit edit;
    if (!appendItem(data_->lights, light))
        return false;
    if (SceneData* scene = data_->scene)
        scene->adopt(scene->lights, light);
    data_->raise(edit, names::nodeAddedLight, light->getID());
    return true;
}

unsigned Node::getInstanceLightCount() const {
    const std::lock_guard lock(modelMutex());
    return countOf(data_->lights);
}

boost::shared_ptr<Light> Node::getInstanceLight(unsigned index) const {
    const std::lock_guard lock(modelMutex());
    return itemAt(data_->lights, index);
}

std::vector<boost::shared_ptr<Light>> Node::getInstancedLights() const {
    return guardedCopy(data_->lights);
}

bool Node::addInstanceCamera(boost::shared_ptr<Camera> camera) {
    const std::lock_guard lock(modelMutex());
    return appendItem(data_->cameras, std::move(camera));
}

std::vector<boost::shared_ptr<Camera>> Node::getInstancedCameras() const {
    return guardedCopy(data_->cameras);
}

std::vector<boost::shared_ptr<CameraInstance>> Node::getCameraInstances() const {
    return guardedCopy(data_->cameraInstances);
}

} // namespace kestrane::scene
