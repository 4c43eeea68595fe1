#pragma once

#include <kestrane/core/logger/Logger.h>
#include <kestrane/engine/renderer/RendererBase.h>
#include <kestrane/engine/scenegraph/RenderNode.h>

#include <boost/enable_shared_from_this.hpp>

namespace kestrane::engine::renderer {

namespace detail {
class Picker;
struct KeptNode;
} // namespace detail

/// Draws what the user sees, with its overlays, and answers picks.
///
/// The surrounding comes first, then the opaque nodes, the "transparent" ones and, after a depth
/// clear, the "post_render" ones. Made by RenderSceneGraph::createRenderer().
class KESTRANE_ENGINE_API RendererScene : public boost::enable_shared_from_this<RendererScene>,
                                          public RendererBase {
public:
    /// `fxManager` may be empty: everything is then drawn without materials. Makes no GL call.
    RendererScene(boost::shared_ptr<scenegraph::RenderSceneGraph> graph,
                  boost::shared_ptr<fx::FXManager> fxManager);
    ~RendererScene() override;

    void render(boost::shared_ptr<camera::ICamera> camera) override;

    void setPickLayers(const std::set<std::string>& layers) override;
    void clearPickLayers() override;
    void addLayerToPick(const std::string& layer) override;
    void removeLayerToPick(const std::string& layer) override;
    void pick(int x, int y, std::string tag, std::string purpose) override;

    /// "post_render" nodes are not counted.
    unsigned getTriangleCount() override;
    unsigned getVerticesCount() override;

    /// Resets "wireframe", "highlight", "pointSize", "pointSmooth" and "drawBV".
    void resetStateValues() override;

protected:
    void init() override;
    void collectNodes(const boost::shared_ptr<scenegraph::RenderSceneGraph>& graph) override;
    void applyStateValue(const std::string& name, const boost::any& value) override;

    void drawAlignedQuad();
    void drawBoundingVolumes(boost::shared_ptr<scenegraph::RenderNode> node, unsigned depth);
    void drawSkeletonJoints(boost::shared_ptr<scenegraph::RenderNode> node, bool highlight);
    void processRenderNodes(boost::shared_ptr<scenegraph::RenderNode> node);
    void processJoints(boost::shared_ptr<scenegraph::RenderSceneGraph> graph,
                       boost::shared_ptr<scenegraph::RenderNode> node);
    void calculateStats();

private:
    struct Switches {
        bool wireframe = false;
        bool highlight = false;
        bool pointSmooth = false;
        bool drawBV = false;
        bool drawSurrounding = false;
        bool drawSkeletonJoints = false;
    };

    struct Skeleton {
        boost::shared_ptr<scenegraph::RenderNode> skinnedNode;
        boost::shared_ptr<scenegraph::RenderNode> rootJoint;
    };

    struct PickRequest {
        Eigen::Vector2i position;
        std::string tag;
        std::string purpose;
    };

    void drawSurrounding();
    void drawVolumeOverlay();
    /// Draws a node of a list: from `place` if given, else from the node itself.
    void drawNode(scenegraph::RenderNode& node, const scenegraph::RenderNode::Drawables& drawables,
                  const SemanticValues::Place* place = nullptr);
    void drawSkeletons();
    void answerPick();

    core::logger::Logger logger_;
    std::set<std::string> pickLayers_;
    Switches switches_;
    float pointSize_ = 1;

    NodeList renderList_;
    /// What the renderer keeps of each node of renderList_, brought up to date as they are drawn.
    std::vector<detail::KeptNode> renderKept_;
    NodeList postRenderList_;
    NodeList pickList_;
    /// Collected when they are first drawn.
    std::optional<std::vector<Skeleton>> skeletons_;
    unsigned triangleCount_ = 0;
    unsigned vertexCount_ = 0;

    core::utils::Guarded<std::optional<PickRequest>> pickRequest_;
    boost::shared_ptr<detail::Picker> picker_;
};

} // namespace kestrane::engine::renderer
