#include <kestrane/collada/COLLADAReader.h>

#include <kestrane/collada/detail/Elements.h>

#include <string_view>

namespace kestrane::collada {

Shared<scene::Node> COLLADAReader::processNode(domNode* element, const Manager& manager) {
    if (!element) {
        logger_.log("[WARN] Invalid node in processNode. Returning empty node");
        return {};
    }

    auto node = boost::make_shared<scene::Node>(manager);
    node->setID(idOrGenerated(element->getId()));
    node->setSID(textOf(element->getSid()));
    node->setName(textOf(element->getName()));
    const std::string type = io::attributeOf(*element, "type");
    node->setType(type.empty() ? scene::Node::nodeType : type);
    for (const char* layer : element->getLayer())
        node->addToLayer(manager->getLayerManager()->addLayer(layer));

    for (daeElement* child : element->getContents())
        if (auto transformation = processNodeTransform(*child))
            node->addTransformation(std::move(transformation));
    processNodeInstances(*element, node, manager);
    for (domNode* child : element->getNode_array())
        node->addNode(processNode(child, manager));
    return node;
}

void COLLADAReader::processNodeInstances(domNode& element, const Shared<scene::Node>& node,
                                         const Manager& manager) {
    // A line for each instance of a large document: made in one piece. The target is the id by
    // which the instanced record was found.
    const auto logAdded = [&](std::string_view kind, const std::string& target) {
        const std::string nodeID = node->getID();
        constexpr std::string_view added = "[INFO] Added instance of ", to = " to node ";
        std::string line;
        line.reserve(added.size() + kind.size() + 1 + target.size() + to.size() + nodeID.size());
        line.append(added).append(kind).append(" ").append(target).append(to).append(nodeID);
        logger_.log(std::move(line));
    };

    for (domInstance_camera* instance : element.getInstance_camera_array())
        processNodeInstanceCamera(instance, node, manager);
    for (domInstance_controller* instance : element.getInstance_controller_array())
        if (auto added = processNodeInstanceController(instance, manager);
            node->addInstanceController(added))
            logAdded("controller", added->getController()->getID());
    for (domInstance_geometry* instance : element.getInstance_geometry_array())
        if (auto added = processNodeInstanceGeometry(instance, manager);
            node->addInstanceGeometry(added))
            logAdded("geometry", added->getGeometry()->getID());
    for (domInstance_light* instance : element.getInstance_light_array())
        node->addInstanceLight(processNodeInstanceLight(instance, manager));
    for (domInstance_node* instance : element.getInstance_node_array())
        processNodeInstanceNode(instance);
}

void COLLADAReader::processNodeInstanceCamera(domInstance_camera* instance,
                                              const Shared<scene::Node>& node,
                                              const Manager& manager) {
    const auto camera = instance ? manager->getCameraByID(referenceOf(*instance, "url")) : nullptr;
    if (!camera)
        return;
    manager->addCameraInstance(
        boost::make_shared<scene::CameraInstance>(node, camera, idOrGenerated(instance->getSid())));
    node->addInstanceCamera(camera);
}

Shared<scene::InstanceController>
COLLADAReader::processNodeInstanceController(domInstance_controller* instance,
                                             const Manager& manager) {
    const auto controller =
        instance ? manager->getControllerById(referenceOf(*instance, "url")) : nullptr;
    if (!controller)
        return {};

    std::vector<std::string> skeletons;
    for (daeElement* skeleton : instance->getSkeleton_array())
        skeletons.push_back(fragmentOf(io::contentOf(*skeleton)));
    auto result = boost::make_shared<scene::InstanceController>(
        assembleInstanceGeometry(controller->getSourceGeometry(), instance->getBind_material(),
                                 manager),
        controller);
    result->setSkeletons(std::move(skeletons));
    return result;
}

Shared<scene::InstanceGeometry>
COLLADAReader::processNodeInstanceGeometry(domInstance_geometry* instance, const Manager& manager) {
    const auto geometry = instance ? geometryOf(*instance, "url", *manager) : nullptr;
    return geometry ? assembleInstanceGeometry(geometry, instance->getBind_material(), manager)
                    : nullptr;
}

Shared<scene::Light> COLLADAReader::processNodeInstanceLight(domInstance_light* instance,
                                                             const Manager& manager) {
    return instance ? manager->getLightByID(referenceOf(*instance, "url")) : nullptr;
}

void COLLADAReader::processNodeInstanceNode(domInstance_node*) {
    logger_.log("[WARN] Instance Node Processing not Implemented yet.");
}

} // namespace kestrane::collada
