#include <kestrane/engine/renderer/RendererSceneDepth.h>

#include <kestrane/engine/fx/FXMaterial.h>
#include <kestrane/engine/renderer/StateNames.h>
#include <kestrane/engine/renderer/detail/Nodes.h>
#include <kestrane/engine/scenegraph/RenderSceneGraph.h>

namespace kestrane::engine::renderer {

using scenegraph::RenderSceneGraph;

RendererSceneDepth::RendererSceneDepth(boost::shared_ptr<RenderSceneGraph> graph,
                                       boost::shared_ptr<fx::FXManager> fxManager)
    : RendererBase(graph, std::move(fxManager),
                   {Semantic::sceneUpAxis, Semantic::pixelProjectionMatrix}) {}

void RendererSceneDepth::render(boost::shared_ptr<camera::ICamera> camera) {
    if (!beginFrame(shared_from_this(), camera))
        return;
    detail::forEachNode(renderList_, [this](scenegraph::RenderNode& node) {
        if (!detail::isCulled(cullingFrustum(), node))
            drawNode(node);
    });
    endNodes();
}

void RendererSceneDepth::resetStateValues() {
    setStateValue(states::shade, true);
    setStateValue(states::frustumCulling, isCulling());
}

void RendererSceneDepth::init() {
    resetStateValues();
    RendererBase::init();
}

void RendererSceneDepth::collectNodes(const boost::shared_ptr<RenderSceneGraph>& graph) {
    renderList_.clear();
    detail::visitVisibleNodes(graph->getRootRenderNode(), [this](const detail::NodePtr& node) {
        if (detail::admits(renderLayers(), *node))
            renderList_.push_back(node);
    });
}

void RendererSceneDepth::applyStateValue(const std::string& name, const boost::any& value) {
    if (name == states::shade)
        shade_ = boost::any_cast<bool>(value);
    else if (name == states::material)
        material_ = boost::any_cast<boost::shared_ptr<fx::FXMaterial>>(value);
}

void RendererSceneDepth::drawNode(scenegraph::RenderNode& node) {
    beginNode(node);
    const auto drawables = node.getDrawables();
    for (const auto& [geometry, materialIDs] : *drawables) {
        for (unsigned k = 0, count = geometry->getPrimitiveCount(); k < count; ++k) {
            if (shade_ && shadePrimitive(geometry, k, materialIDs))
                continue;
            if (material_)
                material_->bindParameters();
            // What draws here is whatever pass the caller has applied.
            loadNodeMatrix();
            geometry->render(k, true);
        }
    }
}

} // namespace kestrane::engine::renderer
