#include <kestrane/scene/animation/Skin.h>

namespace kestrane::scene {

void Skin::setStreams(std::vector<boost::shared_ptr<Stream>> streams) {
    streams_ = StreamLibrary(std::move(streams));
}

void Skin::setJointsInput(const std::string& semantic, std::string streamID) {
    jointsInputs_[semantic] = std::move(streamID);
}

boost::shared_ptr<Stream> Skin::getJointsInput(const std::string& semantic) const {
    return streamOf(jointsInputs_, semantic);
}

void Skin::setVertexWeightsInput(const std::string& semantic, std::string streamID) {
    vertexWeightsInputs_[semantic] = std::move(streamID);
}

boost::shared_ptr<Stream> Skin::getVertexWeightsInput(const std::string& semantic) const {
    return streamOf(vertexWeightsInputs_, semantic);
}

boost::shared_ptr<Stream> Skin::streamOf(const Inputs& inputs, const std::string& semantic) const {
    const auto input = inputs.find(semantic);
    return input == inputs.end() ? nullptr : streams_.find(input->second);
}

} // namespace kestrane::scene
