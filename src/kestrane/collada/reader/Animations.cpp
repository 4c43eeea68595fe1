#include <kestrane/collada/COLLADAReader.h>

#include <kestrane/collada/detail/Elements.h>

namespace kestrane::collada {

namespace {

void noteTarget(scene::Animation& animation, const std::string& target,
                const scene::SceneManager& manager) {
    const std::size_t slash = target.find('/');
    animation.targetNodeId = target.substr(0, slash);
    animation.targetPath = slash == target.npos ? target : target.substr(slash + 1);
    animation.targetNode = manager.getNodeByID(animation.targetNodeId);
    if (!animation.targetNode)
        animation.targetNode = manager.getNodeByName(animation.targetNodeId);
}

} // namespace

SharedList<scene::Animation> COLLADAReader::processLibraryAnimations(domLibrary_animations* library,
                                                                     const Manager& manager) {
    if (!library)
        return {};
    auto animations =
        readEach(elementsFrom(library, &domLibrary_animations::getAnimation_array),
                 [&](domAnimation* element) { return processAnimation(element, manager); });
    return withoutDuplicates(std::move(animations), logger_, "animation");
}

Shared<scene::Animation> COLLADAReader::processAnimation(domAnimation* element,
                                                         const Manager& manager) {
    if (!element)
        return {};

    auto animation = boost::make_shared<scene::Animation>(idOrGenerated(element->getId()),
                                                          textOf(element->getName()));
    for (domAnimation* child : element->getAnimation_array())
        animation->addAnimation(processAnimation(child, manager));
    animation->setStreams(processMeshStreams(element->getSource_array()));
    animation->setSamplers(processSamplers(element->getSampler_array(), animation));
    for (domChannel* channel : element->getChannel_array()) {
        const std::string target = textOf(channel->getTarget());
        noteTarget(*animation, target, *manager);
        if (auto sampler = animation->getSamplerById(referenceOf(*channel, "source")))
            animation->addChannel(std::move(sampler), target);
    }
    return animation;
}

SharedList<scene::Sampler>
COLLADAReader::processSamplers(const domSampler_Array& elements,
                               const Shared<scene::Animation>& animation) {
    return readEach(elements, [&](domSampler* element) {
        auto sampler = boost::make_shared<scene::Sampler>(idOrGenerated(element->getId()));
        // An input whose source is not there is kept, with no stream; a save leaves it out.
        for (domInputLocal* input : element->getInput_array())
            sampler->addInput(textOf(input->getSemantic()),
                              animation->getStreamById(referenceOf(*input, "source")));
        return sampler;
    });
}

} // namespace kestrane::collada
