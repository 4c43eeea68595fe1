#pragma once

#include <kestrane/scene/Forward.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace kestrane::scene {

/// Knows which nodes a library of animations drives. It does not change, so any thread may ask.
class KESTRANE_SCENE_API AnimationManager {
public:
    /// Reads every channel of `animations` and of the animations within them, at any depth.
    explicit AnimationManager(const std::vector<boost::shared_ptr<Animation>>& animations);

    /// True if a channel's target starts with the node's id, or with its name where no node has
    /// that as its id, or passes through the node's SID.
    bool isNodeTargeted(const boost::shared_ptr<Node>& node) const;

private:
    void addTarget(const std::string& target);

    std::unordered_set<std::string> ids_;
    std::unordered_set<std::string> sids_;
};

} // namespace kestrane::scene
