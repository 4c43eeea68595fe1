#include <kestrane/collada/COLLADAReader.h>

#include <kestrane/collada/detail/Elements.h>

namespace kestrane::collada {

namespace {

constexpr int matrixSize = 16;

/// Calls `use` with the semantic, the source id and the input of each input that has both.
template <typename Input, typename Use>
void readInputs(const ElementList<Input>& inputs, Use use) {
    for (Input* input : inputs) {
        std::string semantic = textOf(input->getSemantic());
        std::string source = referenceOf(*input, "source");
        if (!semantic.empty() && !source.empty())
            use(std::move(semantic), std::move(source), *input);
    }
}

scene::Morph::Method methodOf(domMorph& element) {
    return io::attributeOf(element, "method") == "RELATIVE" ? scene::Morph::Method::Relative
                                                            : scene::Morph::Method::Normalized;
}

/// Gives each skin whose source is the controller of a morph that controller.
void findMorphsThatSkinsDeform(const ElementList<domController>& elements,
                               const SharedList<scene::Controller>& controllers) {
    // A skin may deform a morph that comes after it, so the controllers are all read first.
    scene::Library<scene::Controller, &scene::Controller::getID> byID(controllers);
    for (domController* element : elements) {
        const auto controller = byID.find(textOf(element->getId()));
        const auto& skin = controller ? controller->getSkin() : nullptr;
        if (!element->getSkin() || !skin || skin->getSourceGeometry() ||
            skin->getSourceController())
            continue;
        const auto deformed = byID.find(referenceOf(*element->getSkin(), "source"));
        if (deformed && deformed->getMorph())
            skin->setSourceController(deformed);
    }
}

} // namespace

SharedList<scene::Controller>
COLLADAReader::processLibraryControllers(domLibrary_controllers* library, const Manager& manager) {
    if (!library)
        return {};
    const auto elements = elementsFrom(library, &domLibrary_controllers::getController_array);
    auto controllers = withoutDuplicates(
        readEach(elements,
                 [&](domController* element) { return processController(element, manager); }),
        logger_, "controller");
    findMorphsThatSkinsDeform(elements, controllers);
    return controllers;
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
        readInputs(joints->getInput_array(), [&](auto semantic, auto source, auto&) {
            skin->setJointsInput(semantic, std::move(source));
        });
    if (const auto weights = element->getVertex_weights()) {
        // The offsets say what the indices of <v> are: a save must write them as they were.
        readInputs(weights->getInput_array(), [&](auto semantic, auto source, auto& input) {
            skin->setVertexWeightsInput(semantic, std::move(source),
                                        static_cast<int>(input.getOffset()));
        });
        skin->setVCount(listOf<unsigned>(weights->getVcount()));
        skin->setV(listOf<int>(weights->getV()));
    }
    return skin;
}

Shared<scene::Morph> COLLADAReader::processMorph(domMorph* element, const Manager& manager) {
    auto morph = boost::make_shared<scene::Morph>(geometryOf(*element, "source", *manager));
    morph->setMethod(methodOf(*element));
    morph->setStreams(processMeshStreams(element->getSource_array()));
    if (const auto targets = element->getTargets())
        readInputs(targets->getInput_array(), [&](auto semantic, auto source, auto&) {
            morph->addTargetsInput(std::move(semantic), std::move(source));
        });
    return morph;
}

} // namespace kestrane::collada
