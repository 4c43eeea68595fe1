#include <kestrane/collada/COLLADAWriter.h>

#include <kestrane/collada/detail/Values.h>

namespace kestrane::collada {

void COLLADAWriter::writeLibraryAnimations(const Manager& manager) {
    const auto animations = manager->getAnimationsLibrary();
    if (animations.empty())
        return;
    daeElement* library = addLibrary("library_animations");
    for (const auto& animation : animations)
        writeAnimation(*animation, library);
}

void COLLADAWriter::writeAnimation(const scene::Animation& animation, daeElement* parent) {
    daeElement* element = addNamed(*document_, parent, "animation", animation);
    writeStreams(animation.getStreams(), element);
    for (const auto& sampler : animation.getSamplers()) {
        daeElement* child = document_->add(element, "sampler", {{"id", sampler->getId()}});
        for (const scene::Sampler::Input& input : sampler->getInputs())
            if (input.stream)
                document_->add(child, "input",
                               {{"semantic", input.semanticName}, {"source", urlOf(input.stream)}});
    }
    for (const auto& [sampler, target] : animation.getChannelArray())
        document_->add(element, "channel",
                       {{"source", '#' + sampler->getId()}, {"target", target}});
    for (const auto& child : animation.getChildAnimations())
        writeAnimation(*child, element);
}

} // namespace kestrane::collada
