#include <kestrane/collada/COLLADAWriter.h>

#include <kestrane/collada/detail/Values.h>

#include <algorithm>

namespace kestrane::collada {

namespace {

/// The schema wants an input in a sampler, and one that names no source cannot be written.
bool isWritable(const scene::Sampler& sampler) {
    return std::any_of(sampler.getInputs().begin(), sampler.getInputs().end(),
                       [](const scene::Sampler::Input& input) { return input.stream != nullptr; });
}

/// The schema wants sources, samplers or animations in an animation, and an empty one says nothing.
bool holdsNothing(const scene::Animation& animation) {
    return animation.getStreams().empty() &&
           std::none_of(animation.getSamplers().begin(), animation.getSamplers().end(),
                        [](const auto& sampler) { return isWritable(*sampler); }) &&
           std::all_of(animation.getChildAnimations().begin(), animation.getChildAnimations().end(),
                       [](const auto& child) { return holdsNothing(*child); });
}

void warnOfUnwritableSamplers(const scene::Animation& animation, core::logger::Logger& logger) {
    for (const auto& sampler : animation.getSamplers())
        if (!isWritable(*sampler))
            logger.log("[WARN] Sampler " + sampler->getId() + " of animation " + animation.getID() +
                       " has no source. It is not saved, nor its channels.");
    for (const auto& child : animation.getChildAnimations())
        warnOfUnwritableSamplers(*child, logger);
}

} // namespace

void COLLADAWriter::writeLibraryAnimations(const Manager& manager) {
    auto animations = manager->getAnimationsLibrary();
    for (const auto& animation : animations)
        warnOfUnwritableSamplers(*animation, logger_);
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
        if (!isWritable(*sampler))
            continue;
        daeElement* child = document_->add(element, "sampler", {{"id", sampler->getId()}});
        for (const scene::Sampler::Input& input : sampler->getInputs())
            if (input.stream)
                document_->add(child, "input",
                               {{"semantic", input.semanticName}, {"source", urlOf(input.stream)}});
    }
    for (const auto& [sampler, target] : animation.getChannelArray())
        if (isWritable(*sampler))
            document_->add(element, "channel",
                           {{"source", '#' + sampler->getId()}, {"target", target}});
    for (const auto& child : animation.getChildAnimations())
        writeAnimation(*child, element);
}

} // namespace kestrane::collada
