#include <kestrane/scene/animation/Sampler.h>

namespace kestrane::scene {

namespace {

constexpr std::pair<Sampler::Semantic, const char*> semanticNames[] = {
    {Sampler::Semantic::Input, "INPUT"},
    {Sampler::Semantic::Output, "OUTPUT"},
    {Sampler::Semantic::InTangent, "IN_TANGENT"},
    {Sampler::Semantic::OutTangent, "OUT_TANGENT"},
    {Sampler::Semantic::Interpolation, "INTERPOLATION"},
};

Sampler::Semantic semanticOf(const std::string& name) {
    for (const auto& [semantic, knownName] : semanticNames)
        if (name == knownName)
            return semantic;
    return Sampler::Semantic::Other;
}

} // namespace

void Sampler::addInput(std::string semantic, boost::shared_ptr<Stream> stream) {
    inputs_.push_back({semanticOf(semantic), std::move(semantic), std::move(stream)});
}

std::vector<Sampler::Semantic> Sampler::getInputsSemantics() const {
    std::vector<Semantic> semantics;
    for (const Input& input : inputs_)
        semantics.push_back(input.semantic);
    return semantics;
}

boost::shared_ptr<Stream> Sampler::getStreamBySemantic(Semantic semantic) const {
    for (const Input& input : inputs_)
        if (input.semantic == semantic)
            return input.stream;
    return nullptr;
}

} // namespace kestrane::scene
