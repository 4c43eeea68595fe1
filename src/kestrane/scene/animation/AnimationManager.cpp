#include <kestrane/scene/animation/AnimationManager.h>

#include <kestrane/scene/SceneManager.h>
#include <kestrane/scene/animation/Animation.h>
#include <kestrane/scene/detail/Lists.h>
#include <kestrane/scene/nodes/Node.h>

namespace kestrane::scene {

AnimationManager::AnimationManager(const std::vector<boost::shared_ptr<Animation>>& animations) {
    auto waiting = detail::withoutEmpty(animations);
    while (!waiting.empty()) {
        const boost::shared_ptr<Animation> animation = std::move(waiting.back());
        waiting.pop_back();
        for (const auto& [sampler, target] : animation->getChannelArray())
            addTarget(target);
        const auto& children = animation->getChildAnimations();
        waiting.insert(waiting.end(), children.begin(), children.end());
    }
}

bool AnimationManager::isNodeTargeted(const boost::shared_ptr<Node>& node) const {
    if (!node)
        return false;
    if (ids_.count(node->getID()) || sids_.count(node->getSID()))
        return true;

    const std::string name = node->getName();
    if (!ids_.count(name))
        return false;
    const auto scene = node->getSceneManager();
    return !scene || !scene->getNodeByID(name);
}

// A target is an id, then any number of SIDs, each after a "/". The last names a transformation.
void AnimationManager::addTarget(const std::string& target) {
    std::size_t slash = target.find('/');
    ids_.insert(target.substr(0, slash));
    while (slash != std::string::npos) {
        const std::size_t start = slash + 1;
        slash = target.find('/', start);
        if (slash != std::string::npos)
            sids_.insert(target.substr(start, slash - start));
    }
    ids_.erase("");
    sids_.erase("");
}

} // namespace kestrane::scene
