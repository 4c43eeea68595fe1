#pragma once

#include <kestrane/engine/renderer/detail/Nodes.h>
#include <kestrane/engine/resource/GLObject.h>

#include <optional>

namespace kestrane::engine::renderer::detail {

/// Finds what lies at a pixel by drawing each primitive in a colour of its own. Render thread.
class Picker {
public:
    struct View {
        Eigen::Affine3f view;
        Eigen::Matrix4f projection;
        Eigen::Vector2i size;
        /// Null when nothing is culled.
        const camera::Frustum* frustum;
    };

    struct Hit {
        NodePtr node;
        unsigned geometry = 0;
        unsigned primitive = 0;
        Eigen::Vector3f point = Eigen::Vector3f::Zero();
    };

    /// Creates the framebuffer.
    Picker();

    bool isComplete() const;

    /// `pixel` counts from the corner of the view. GL's state is left as it was.
    std::optional<Hit> pick(const std::vector<NodePtr>& nodes, const View& view,
                            const Eigen::Vector2i& pixel) const;

private:
    resource::GLTexture colour_;
    resource::GLTexture depth_;
    resource::GLFramebuffer framebuffer_;
};

/// The payload of "ObjectPicked".
std::string pickPayload(const std::optional<Picker::Hit>& hit, const std::string& tag,
                        const std::string& purpose);

} // namespace kestrane::engine::renderer::detail
