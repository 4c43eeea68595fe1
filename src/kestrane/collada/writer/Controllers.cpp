#include <kestrane/collada/COLLADAWriter.h>

#include <kestrane/collada/detail/Values.h>

#include <boost/make_shared.hpp>

#include <algorithm>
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

/// The schema wants three sources in a skin, and two in a morph.
constexpr std::size_t sourcesOfASkin = 3;
constexpr std::size_t sourcesOfAMorph = 2;

const char* arrayFor(std::string_view type) {
    if (type == "IDREF")
        return "IDREF_array";
    return type == "Name" ? "Name_array" : "float_array";
}

/// The offset and semantic of each input of the weights, by offset, with those of the two that the
/// schema demands and the skin lacks. One that joins the other takes its offset, since another
/// offset would change what the indices of <v> are.
std::vector<std::pair<int, std::string>> weightsInputsOf(const scene::Skin& skin) {
    std::vector<std::pair<int, std::string>> inputs;
    for (std::string& semantic : skin.getVertexWeightsSemantics())
        inputs.emplace_back(skin.getVertexWeightsOffset(semantic), std::move(semantic));
    const int jointOffset = skin.getVertexWeightsOffset(joint.semantic);
    const int weightOffset = skin.getVertexWeightsOffset(weight.semantic);
    if (jointOffset < 0)
        inputs.emplace_back(weightOffset < 0 ? 0 : weightOffset, joint.semantic);
    if (weightOffset < 0)
        inputs.emplace_back(jointOffset < 0 ? 1 : jointOffset, weight.semantic);
    std::sort(inputs.begin(), inputs.end());
    return inputs;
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
    const std::string source = skin->getSourceGeometry() || !skin->getSourceController()
                                   ? urlOf(skin->getSourceGeometry())
                                   : urlOf(skin->getSourceController());
    daeElement* element = document_->add(parent, "skin", {{"source", source}});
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
    const bool hasWeights = skin->getVertexWeightsOffset(weight.semantic) >= 0;
    for (const auto& [offset, semantic] : weightsInputsOf(*skin)) {
        const SkinInput input = semantic == joint.semantic ? joint
                                : semantic == weight.semantic
                                    ? weight
                                    : SkinInput{semantic.c_str(), nullptr, "float", 1};
        const std::string source = semantic == weight.semantic && !hasWeights
                                       ? '#' + writeWeightsOfOne(*skin, element, sources)
                                       : sourceFor(input, skin->getVertexWeightsInput(semantic));
        document_->add(
            weights, "input",
            {{"offset", std::to_string(offset)}, {"semantic", semantic}, {"source", source}});
    }
    using Weights = domSkin::domVertex_weights;
    addIntegers<Weights::domVcount>(*document_, weights, "vcount", skin->getVCount().begin(),
                                    skin->getVCount().end());
    addIntegers<Weights::domV>(*document_, weights, "v", skin->getV().begin(), skin->getV().end());

    for (; sources < sourcesOfASkin; ++sources)
        writeEmptySource(element, nullptr, "float", 1);
}

std::string COLLADAWriter::writeWeightsOfOne(const scene::Skin& skin, daeElement* parent,
                                             std::size_t& sources) {
    ++sources;
    const auto joints = skin.getVertexWeightsInput(joint.semantic);
    if (!joints || joints->count <= 0)
        return writeEmptySource(parent, weight.parameter, weight.type, weight.stride);
    auto ones = boost::make_shared<scene::Stream>("", weight.stride, false);
    ones->count = joints->count;
    ones->params.emplace_back(weight.parameter, weight.type);
    ones->data.assign(static_cast<std::size_t>(joints->count), 1.0f);
    writeStreams({ones}, parent);
    return ones->id;
}

void COLLADAWriter::writeControllerMorph(const Manager&, domController* parent,
                                         const Shared<scene::Morph>& morph) {
    const bool relative = morph->getMethod() == scene::Morph::Method::Relative;
    daeElement* element = document_->add(parent, "morph",
                                         {{"method", relative ? "RELATIVE" : "NORMALIZED"},
                                          {"source", urlOf(morph->getSourceGeometry())}});
    writeStreams(morph->getStreams(), element);

    // An input that names no stream of the morph, and each of the two that the schema demands but
    // the morph lacks, names an empty source.
    std::size_t sources = morph->getStreams().size();
    std::vector<scene::Morph::Input> inputs = morph->getTargetsInputs();
    for (const char* semantic : {scene::Morph::targetSemantic, scene::Morph::weightSemantic})
        if (std::none_of(inputs.begin(), inputs.end(),
                         [&](const auto& input) { return input.first == semantic; }))
            inputs.emplace_back(semantic, "");
    daeElement* targets = document_->add(element, "targets");
    for (const auto& [semantic, streamID] : inputs) {
        std::string source = streamID;
        if (!morph->getStream(streamID)) {
            const bool isTarget = semantic == scene::Morph::targetSemantic;
            source = writeEmptySource(element, semantic.c_str(), isTarget ? "IDREF" : "float", 1);
            ++sources;
        }
        document_->add(targets, "input", {{"semantic", semantic}, {"source", '#' + source}});
    }
    for (; sources < sourcesOfAMorph; ++sources)
        writeEmptySource(element, nullptr, "float", 1);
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
