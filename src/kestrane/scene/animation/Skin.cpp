#include <kestrane/scene/animation/Skin.h>

#include <kestrane/scene/animation/Controller.h>

#include <algorithm>

namespace kestrane::scene {

void Skin::setSourceController(boost::shared_ptr<Controller> controller) {
    // A skin of a skin is no shape that COLLADA knows, and could lead back to this one.
    if (!controller || !controller->getSkin())
        sourceController_ = std::move(controller);
}

void Skin::setStreams(std::vector<boost::shared_ptr<Stream>> streams) {
    streams_ = StreamLibrary(std::move(streams));
}

void Skin::setJointsInput(const std::string& semantic, std::string streamID) {
    jointsInputs_[semantic] = std::move(streamID);
}

boost::shared_ptr<Stream> Skin::getJointsInput(const std::string& semantic) const {
    return streamOf(jointsInputs_, semantic);
}

void Skin::setVertexWeightsInput(const std::string& semantic, std::string streamID, int offset) {
    vertexWeightsInputs_[semantic] = std::move(streamID);
    vertexWeightsOffsets_[semantic] = offset >= 0 ? offset : semantic == weightSemantic ? 1 : 0;
}

boost::shared_ptr<Stream> Skin::getVertexWeightsInput(const std::string& semantic) const {
    return streamOf(vertexWeightsInputs_, semantic);
}

int Skin::getVertexWeightsOffset(const std::string& semantic) const {
    const auto input = vertexWeightsOffsets_.find(semantic);
    return input == vertexWeightsOffsets_.end() ? -1 : input->second;
}

std::vector<std::string> Skin::getVertexWeightsSemantics() const {
    std::vector<std::pair<int, std::string>> inputs;
    for (const auto& [semantic, offset] : vertexWeightsOffsets_)
        inputs.emplace_back(offset, semantic);
    std::sort(inputs.begin(), inputs.end());
    std::vector<std::string> semantics;
    for (auto& input : inputs)
        semantics.push_back(std::move(input.second));
    return semantics;
}

boost::shared_ptr<Stream> Skin::streamOf(const Inputs& inputs, const std::string& semantic) const {
    const auto input = inputs.find(semantic);
    return input == inputs.end() ? nullptr : streams_.find(input->second);
}

} // namespace kestrane::scene
