#include <kestrane/scene/animation/Morph.h>

#include <algorithm>

namespace kestrane::scene {

void Morph::setStreams(std::vector<boost::shared_ptr<Stream>> streams) {
    streams_ = StreamLibrary(std::move(streams));
}

void Morph::addTargetsInput(std::string semantic, std::string streamID) {
    targetsInputs_.emplace_back(std::move(semantic), std::move(streamID));
}

boost::shared_ptr<Stream> Morph::getTargetsInput(const std::string& semantic) const {
    const auto input =
        std::find_if(targetsInputs_.begin(), targetsInputs_.end(),
                     [&](const Input& candidate) { return candidate.first == semantic; });
    return input == targetsInputs_.end() ? nullptr : streams_.find(input->second);
}

} // namespace kestrane::scene
