#include <kestrane/collada/COLLADAWriter.h>

#include <kestrane/collada/detail/Values.h>

#include <map>
#include <string_view>

namespace kestrane::collada {

namespace {

/// The inputs that the schema demands of a skin, with the parameters of a source for each.
struct SkinInput {
    const char* semantic;
    const char* parameter;
    const char* type;
    int stride;
};

constexpr SkinInput joint{scene::Skin::jointSemantic, "JOINT", "Name", 1};
constexpr SkinInput inverseBindMatrix{scene::Skin::inverseBindMatrixSemantic, "TRANSFORM",
                                      "float4x4", 16};
constexpr SkinInput weight{scene::Skin::weightSemantic, "WEIGHT", "float", 1};

/// The schema wants three sources in a skin.
constexpr std::size_t sourcesOfASkin = 3;

const char* arrayFor(std::string_view type) {
    if (type == "IDREF")
        return "IDREF_array";
    return type == "Name" ? "Name_array" : "float_array";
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

    // An input that the skin lacks, but the schema demands, names an empty source, which the
    // joints and the weights share.
    std::size_t sources = skin->getStreams().size();
    std::map<std::string_view, std::string> emptySources;
    const auto sourceFor = [&](const SkinInput& input, const Shared<scene::Stream>& stream) {
        if (stream)
            return '#' + stream->id;
        auto [entry, isNew] = emptySources.try_emplace(input.semantic);
        if (isNew) {
            entry->second = writeEmptySource(element, input.parameter, input.type, input.stride);
            ++sources;
        }
        return '#' + entry->second;
    };

    daeElement* joints = document_->add(element, "joints");
    for (const SkinInput& input : {joint, inverseBindMatrix})
        document_->add(joints, "input",
                       {{"semantic", input.semantic},
                        {"source", sourceFor(input, skin->getJointsInput(input.semantic))}});

    daeElement* weights = document_->add(element, "vertex_weights",
                                         {{"count", std::to_string(skin->getVCount().size())}});
    for (const auto& [input, offset] : {std::pair{joint, "0"}, std::pair{weight, "1"}})
        document_->add(weights, "input",
                       {{"offset", offset},
                        {"semantic", input.semantic},
                        {"source", sourceFor(input, skin->getVertexWeightsInput(input.semantic))}});
    using Weights = domSkin::domVertex_weights;
    addIntegers<Weights::domVcount>(*document_, weights, "vcount", skin->getVCount().begin(),
                                    skin->getVCount().end());
    addIntegers<Weights::domV>(*document_, weights, "v", skin->getV().begin(), skin->getV().end());

    for (; sources < sourcesOfASkin; ++sources)
        writeEmptySource(element, nullptr, "float", 1);
}

void COLLADAWriter::writeControllerMorph(const Manager&, domController* parent,
                                         const Shared<scene::Morph>& morph) {
    daeElement* element =
        document_->add(parent, "morph", {{"source", urlOf(morph->getSourceGeometry())}});
    daeElement* targets = document_->add(element, "targets");

    // The scene keeps no targets, but the schema demands their two lists.
    for (const auto& [semantic, type] :
         {std::pair{"MORPH_TARGET", "IDREF"}, std::pair{"MORPH_WEIGHT", "float"}})
        document_->add(targets, "input",
                       {{"semantic", semantic},
                        {"source", '#' + writeEmptySource(element, semantic, type, 1)}});
}

std::string COLLADAWriter::writeEmptySource(daeElement* parent, const char* parameter,
                                            const char* type, int stride) {
    scene::Stream stream(generateID(), stride, false);
    if (parameter)
        stream.params.emplace_back(parameter, type);
    const std::string arrayID = generateID();
    daeElement* source = document_->add(parent, "source", {{"id", stream.id}});
    document_->add(source, arrayFor(type), {{"id", arrayID}, {"count", "0"}});
    addAccessor(*document_, source, stream, arrayID);
    return stream.id;
}

} // namespace kestrane::collada
