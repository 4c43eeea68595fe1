#pragma once

#include <kestrane/scene/Forward.h>
#include <kestrane/scene/Named.h>
#include <kestrane/scene/animation/Sampler.h>
#include <kestrane/scene/geometry/Stream.h>

#include <string>
#include <utility>
#include <vector>

namespace kestrane::scene {

/// Curves, and the values of the scene that they drive. They are kept, not played.
///
/// A record without a lock: complete it before it is added to a scene.
class KESTRANE_SCENE_API Animation : public Named {
public:
    /// A sampler and its target, such as "node/translate.X".
    using Channel = std::pair<boost::shared_ptr<Sampler>, std::string>;

    Animation(std::string id, std::string name);
    ~Animation();

    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    /// Refuses an empty pointer, and an animation that is or contains this one.
    bool addAnimation(boost::shared_ptr<Animation> child);
    const std::vector<boost::shared_ptr<Animation>>& getChildAnimations() const {
        return children_;
    }

    void setStreams(std::vector<boost::shared_ptr<Stream>> streams);
    const std::vector<boost::shared_ptr<Stream>>& getStreams() const { return streams_.items(); }
    boost::shared_ptr<Stream> getStreamById(const std::string& id) const {
        return streams_.find(id);
    }

    void setSamplers(std::vector<boost::shared_ptr<Sampler>> samplers);
    const std::vector<boost::shared_ptr<Sampler>>& getSamplers() const { return samplers_.items(); }
    boost::shared_ptr<Sampler> getSamplerById(const std::string& id) const {
        return samplers_.find(id);
    }

    bool addChannel(boost::shared_ptr<Sampler> sampler, std::string target);
    const std::vector<Channel>& getChannelArray() const { return channels_; }

    /// Where a reader notes the target of the last channel: the text before and after its first
    /// "/", and the node.
    std::string targetNodeId;
    std::string targetPath;
    boost::shared_ptr<Node> targetNode;

private:
    bool contains(const Animation& other) const;

    bool nested_ = false;
    std::vector<boost::shared_ptr<Animation>> children_;
    StreamLibrary streams_;
    Library<Sampler, &Sampler::getId> samplers_;
    std::vector<Channel> channels_;
};

} // namespace kestrane::scene
