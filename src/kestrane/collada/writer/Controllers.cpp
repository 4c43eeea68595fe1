#include <kestrane/collada/COLLADAWriter.h>

#include <kestrane/collada/detail/Values.h>

#include <boost/make_shared.hpp>

namespace kestrane::collada {

namespace {

/// Null, with nothing added, without a stream.
daeElement* addInput(io::Document& document, daeElement* parent, const char* semantic,
                     const Shared<scene::Stream>& stream) {
    return stream
               ? document.add(parent, "input", {{"semantic", semantic}, {"source", urlOf(stream)}})
               : nullptr;
}

void addVertexWeights(io::Document& document, const scene::Skin& skin, daeElement* parent) {
    using Element = domSkin::domVertex_weights;
    daeElement* weights = document.add(parent, "vertex_weights",
                                       {{"count", std::to_string(skin.getVCount().size())}});
    for (const auto& [semantic, offset] :
         {std::pair{scene::Skin::jointSemantic, "0"}, std::pair{scene::Skin::weightSemantic, "1"}})
        if (daeElement* input =
                addInput(document, weights, semantic, skin.getVertexWeightsInput(semantic)))
            input->setAttribute("offset", offset);
    addIntegers<Element::domVcount>(document, weights, "vcount", skin.getVCount().begin(),
                                    skin.getVCount().end());
    addIntegers<Element::domV>(document, weights, "v", skin.getV().begin(), skin.getV().end());
}

} // namespace

void COLLADAWriter::writeLibraryControllers(const Manager& manager) {
    const auto controllers = manager->getControllersLibrary();
    if (controllers.empty())
        return;
    daeElement* library = addLibrary("library_controllers");
    for (const auto& controller : controllers) {
        auto* element =
            daeSafeCast<domController>(addNamed(*document_, library, "controller", *controller));
        if (controller->getSkin())
            writeControllerSkin(manager, element, controller->getSkin());
        else if (controller->getMorph())
            writeControllerMorph(manager, element, controller->getMorph());
    }
}

void COLLADAWriter::writeControllerSkin(const Manager&, domController* parent,
                                        const Shared<scene::Skin>& skin) {
    daeElement* element =
        document_->add(parent, "skin", {{"source", urlOf(skin->getSourceGeometry())}});
    document_->addNumbers(element, "bind_shape_matrix", numbersOf(skin->getBindShapeMatrix()));
    writeStreams(skin->getStreams(), element);

    daeElement* joints = document_->add(element, "joints");
    for (const char* semantic :
         {scene::Skin::jointSemantic, scene::Skin::inverseBindMatrixSemantic})
        addInput(*document_, joints, semantic, skin->getJointsInput(semantic));
    addVertexWeights(*document_, *skin, element);
}

void COLLADAWriter::writeControllerMorph(const Manager&, domController* parent,
                                         const Shared<scene::Morph>& morph) {
    daeElement* element =
        document_->add(parent, "morph", {{"source", urlOf(morph->getSourceGeometry())}});
    daeElement* targets = document_->add(element, "targets");

    // The scene keeps no targets, but the schema demands their two lists.
    const auto addEmptyList = [&](const char* semantic, const char* array, const char* type) {
        const auto stream = boost::make_shared<scene::Stream>(generateID(), 1, false);
        stream->params.emplace_back(semantic, type);
        const std::string arrayID = generateID();
        daeElement* source = document_->add(element, "source", {{"id", stream->id}});
        document_->add(source, array, {{"id", arrayID}, {"count", "0"}});
        addAccessor(*document_, source, *stream, arrayID);
        addInput(*document_, targets, semantic, stream);
    };
    addEmptyList("MORPH_TARGET", "IDREF_array", "IDREF");
    addEmptyList("MORPH_WEIGHT", "float_array", "float");
}

} // namespace kestrane::collada
