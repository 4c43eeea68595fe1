#include <kestrane/scene/animation/Animation.h>

#include <kestrane/scene/detail/Lists.h>

namespace kestrane::scene {

Animation::Animation(std::string id, std::string name) : Named(std::move(id), std::move(name)) {}

Animation::~Animation() {
    detail::releaseChildren(std::move(children_));
}

bool Animation::addAnimation(boost::shared_ptr<Animation> child) {
    if (!child || child.get() == this || (nested_ && child->contains(*this)))
        return false;
    child->nested_ = true;
    children_.push_back(std::move(child));
    return true;
}

void Animation::setStreams(std::vector<boost::shared_ptr<Stream>> streams) {
    streams_ = StreamLibrary(std::move(streams));
}

void Animation::setSamplers(std::vector<boost::shared_ptr<Sampler>> samplers) {
    samplers_ = decltype(samplers_)(std::move(samplers));
}

bool Animation::addChannel(boost::shared_ptr<Sampler> sampler, std::string target) {
    if (!sampler)
        return false;
    channels_.emplace_back(std::move(sampler), std::move(target));
    return true;
}

bool Animation::contains(const Animation& other) const {
    std::vector<const Animation*> waiting{this};
    while (!waiting.empty() && waiting.back() != &other) {
        const Animation& next = *waiting.back();
        waiting.pop_back();
        for (const auto& child : next.children_)
            waiting.push_back(child.get());
    }
    return !waiting.empty();
}

} // namespace kestrane::scene
