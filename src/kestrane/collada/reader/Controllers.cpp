#include <kestrane/collada/COLLADAReader.h>

#include <kestrane/collada/detail/Elements.h>

namespace kestrane::collada {

namespace {

constexpr int matrixSize = 16;

template <typename Input>
void readInputs(const ElementList<Input>& inputs, scene::Skin& skin,
                void (scene::Skin::*set)(const std::string&, std::string)) {
    for (Input* input : inputs) {
        const std::string semantic = textOf(input->getSemantic());
        const std::string source = referenceOf(*input, "source");
        if (!semantic.empty() && !source.empty())
            (skin.*set)(semantic, source);
    }
}

} // namespace

SharedList<scene::Controller>
COLLADAReader::processLibraryControllers(domLibrary_controllers* library, const Manager& manager) {
    if (!library)
        return {};
    auto controllers =
        readEach(elementsFrom(library, &domLibrary_controllers::getController_array),
                 [&](domController* element) { return processController(element, manager); });
    return withoutDuplicates(std::move(controllers), logger_, "controller");
}

Shared<scene::Controller> COLLADAReader::processController(domController* element,
                                                           const Manager& manager) {
    if (!element->getSkin() && !element->getMorph()) {
        logger_.log("[WARNING] Found an invalid controller (no Skin and no Morph).");
        return {};
    }
    auto controller =
        boost::make_shared<scene::Controller>(textOf(element->getId()), textOf(element->getName()));
    if (element->getSkin())
        controller->setSkin(processSkin(element->getSkin(), manager));
    if (element->getMorph())
        controller->setMorph(processMorph(element->getMorph(), manager));
    return controller;
}

Shared<scene::Skin> COLLADAReader::processSkin(domSkin* element, const Manager& manager) {
    auto skin = boost::make_shared<scene::Skin>(geometryOf(*element, "source", *manager));
    if (const auto rows = listOf<float>(element->getBind_shape_matrix()); rows.size() >= matrixSize)
        skin->setBindShapeMatrix(Eigen::Matrix4f::Map(rows.data()).transpose());
    skin->setStreams(processMeshStreams(element->getSource_array()));
    if (const auto joints = element->getJoints())
        readInputs(joints->getInput_array(), *skin, &scene::Skin::setJointsInput);
    if (const auto weights = element->getVertex_weights()) {
        readInputs(weights->getInput_array(), *skin, &scene::Skin::setVertexWeightsInput);
        skin->setVCount(listOf<unsigned>(weights->getVcount()));
        skin->setV(listOf<int>(weights->getV()));
    }
    return skin;
}

Shared<scene::Morph> COLLADAReader::processMorph(domMorph* element, const Manager& manager) {
    return boost::make_shared<scene::Morph>(geometryOf(*element, "source", *manager));
}

} // namespace kestrane::collada
