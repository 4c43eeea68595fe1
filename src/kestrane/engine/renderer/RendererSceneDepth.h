#pragma once

#include <kestrane/engine/renderer/RendererBase.h>

#include <boost/enable_shared_from_this.hpp>

namespace kestrane::engine::fx {
class FXMaterial;
}

namespace kestrane::engine::renderer {

/// Draws the bare scene, in the order of the tree, for shadow maps and post-processing passes.
///
/// With "shade" off, it draws under the current pass and binds the parameters of "material" for
/// each primitive. It has no overlays, counts nothing and answers no pick. Made by
/// RenderSceneGraph::createRenderer().
class KESTRANE_ENGINE_API RendererSceneDepth
    : public boost::enable_shared_from_this<RendererSceneDepth>,
      public RendererBase {
public:
    /// `fxManager` may be empty: everything is then drawn without materials. Makes no GL call.
    RendererSceneDepth(boost::shared_ptr<scenegraph::RenderSceneGraph> graph,
                       boost::shared_ptr<fx::FXManager> fxManager);

    void render(boost::shared_ptr<camera::ICamera> camera) override;

    void setPickLayers(const std::set<std::string>&) override {}
    void clearPickLayers() override {}
    void addLayerToPick(const std::string&) override {}
    void removeLayerToPick(const std::string&) override {}
    void pick(int, int, std::string, std::string) override {}

    unsigned getTriangleCount() override { return 0; }
    unsigned getVerticesCount() override { return 0; }

    /// Turns "shade" on. The first update() does so too.
    void resetStateValues() override;

protected:
    void init() override;
    void collectNodes(const boost::shared_ptr<scenegraph::RenderSceneGraph>& graph) override;
    void applyStateValue(const std::string& name, const boost::any& value) override;

private:
    void drawNode(scenegraph::RenderNode& node);

    NodeList renderList_;
    bool shade_ = true;
    boost::shared_ptr<fx::FXMaterial> material_;
};

} // namespace kestrane::engine::renderer
