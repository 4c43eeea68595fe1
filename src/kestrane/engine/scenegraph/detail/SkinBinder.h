#pragma once

#include <kestrane/engine/scenegraph/RenderNode.h>
#include <kestrane/scene/Forward.h>
#include <kestrane/scene/geometry/StreamMapping.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrane::engine::scenegraph::detail {

/// Four influences for each vertex of a skin, as attributes for its source geometry.
struct SkinStreams {
    scene::StreamMapping weights; ///< Texture set 4. They sum to 1, and free places hold 0.
    scene::StreamMapping joints;  ///< Texture set 5. Places in the mapping; free places hold -1.
};

/// Gathers the skins of one render node into the one joints mapping that the node has.
class SkinBinder {
public:
    /// Finds the node of a joint by the name that the skin gives it: an id, or else a sid.
    using JointFinder =
        std::function<boost::shared_ptr<RenderNode>(const std::string& name, bool isID)>;

    explicit SkinBinder(JointFinder findJoint) : findJoint_(std::move(findJoint)) {}

    /// Adds the joints of `skin` that can be found, and returns the place in the mapping of each
    /// of its joints. If the skin's arrays do not agree with one another, adds nothing and
    /// returns nothing.
    std::optional<std::vector<int>> add(const scene::Skin& skin);

    /// The influences of `skin`, whose joints add() placed at `places`. The weight of a joint
    /// that could not be found goes to the rest.
    static SkinStreams streamsOf(const scene::Skin& skin, const std::vector<int>& places);

    /// Gives `node` the mapping and the bind-shape matrix, if any skin was added.
    void applyTo(RenderNode& node) const;

private:
    std::vector<int> placeJoints(const scene::Skin& skin);
    Eigen::Matrix4f bindShapeCorrection(const scene::Skin& skin);

    JointFinder findJoint_;
    RenderNode::JointsMapping mapping_;
    std::optional<Eigen::Matrix4f> bindShape_;
};

} // namespace kestrane::engine::scenegraph::detail
