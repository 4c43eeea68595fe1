#include <kestrane/collada/COLLADAWriter.h>

#include <kestrane/collada/detail/Values.h>

namespace kestrane::collada {

namespace {

/// Without a material, no binding: the schema wants at least one in it.
void addBinding(io::Document& document, const scene::InstanceGeometry& instance,
                daeElement* parent) {
    daeElement* technique = nullptr;
    for (const auto& [symbol, material] : instance.getMaterialMap()) {
        if (!material)
            continue;
        if (!technique)
            technique = document.add(document.add(parent, "bind_material"), "technique_common");
        document.add(technique, "instance_material",
                     {{"symbol", symbol}, {"target", '#' + material->getMaterialID()}});
    }
}

} // namespace

void COLLADAWriter::writeSceneNode(const Manager& manager, const Shared<scene::Node>& node,
                                   daeElement* parent) {
    daeElement* element = document_->add(parent, "node",
                                         {{"id", node->getID()},
                                          {"sid", node->getSID()},
                                          {"name", node->getName()},
                                          {"layer", composeLayersAttribute(manager, node)},
                                          {"type", node->getType()}});
    writeNodeTransformations(manager, node, element);
    writeNodeInstanceGeometry(node, element);
    writeNodeInstanceCamera(manager, node, element);
    writeNodeInstanceController(manager, node, element);
    writeNodeInstanceLight(node, element);
    for (const auto& child : node->getChildren())
        writeSceneNode(manager, child, element);
}

std::string COLLADAWriter::composeLayersAttribute(const Manager& manager,
                                                  const Shared<scene::Node>& node) {
    std::string text;
    for (const int layer : node->getLayers())
        text += (text.empty() ? "" : " ") + manager->getLayerManager()->getLayerName(layer);
    return text;
}

void COLLADAWriter::writeNodeInstanceGeometry(const Shared<scene::Node>& node,
                                              daeElement* element) {
    for (const auto& instance : node->getInstancedGeometries())
        addBinding(*document_, *instance,
                   document_->add(element, "instance_geometry",
                                  {{"url", urlOf(instance->getGeometry())}}));
}

void COLLADAWriter::writeNodeInstanceCamera(const Manager&, const Shared<scene::Node>& node,
                                            daeElement* element) {
    for (const auto& instance : node->getCameraInstances())
        document_->add(element, "instance_camera",
                       {{"sid", instance->getSID()}, {"url", urlOf(instance->getCamera())}});
}

void COLLADAWriter::writeNodeInstanceController(const Manager&, const Shared<scene::Node>& node,
                                                daeElement* element) {
    for (const auto& instance : node->getInstancedControllers()) {
        daeElement* child = document_->add(element, "instance_controller",
                                           {{"url", urlOf(instance->getController())}});
        for (const std::string& skeleton : instance->getSkeletons())
            document_->addText(child, "skeleton", '#' + skeleton);
        if (instance->getInstanceGeometry())
            addBinding(*document_, *instance->getInstanceGeometry(), child);
    }
}

void COLLADAWriter::writeNodeInstanceLight(const Shared<scene::Node>& node, daeElement* element) {
    for (const auto& light : node->getInstancedLights())
        document_->add(element, "instance_light", {{"url", urlOf(light)}});
}

} // namespace kestrane::collada
