#include <kestrane/collada/COLLADAWriter.h>

#include <kestrane/collada/detail/Values.h>

#include <algorithm>

namespace kestrane::collada {

namespace {

/// The schema wants sources, samplers or animations in an animation, and an empty one says nothing.
bool holdsNothing(const scene::Animation& animation) {
    return animation.getStreams().empty() && animation.getSamplers().empty() &&
           animation.getChannelArray().empty() &&
           std::all_of(animation.getChildAnimations().begin(), animation.getChildAnimations().end(),
                       [](const auto& child) { return holdsNothing(*child); });
}

} // namespace

void COLLADAWriter::writeLibraryAnimations(const Manager& manager) {
    auto animations = manager->getAnimationsLibrary();
    animations.erase(std::remove_if(animations.begin(), animations.end(),
                                    [](const auto& animation) { return holdsNothing(*animation); }),
                     animations.end());
    if (animations.empty())
        return;
    daeElement* library = addLibrary("library_animations");
    for (const auto& animation : animations)
        writeAnimation(*animation, library);
}

void COLLADAWriter::writeAnimation(const scene::Animation& animation, daeElement* parent) {
    if (holdsNothing(animation))
        return;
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
