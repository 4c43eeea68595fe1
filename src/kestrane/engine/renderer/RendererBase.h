#pragma once

#include <kestrane/core/utils/Guarded.h>
#include <kestrane/engine/fx/IIndexedSemantic.h>
#include <kestrane/engine/fx/ISemantic.h>
#include <kestrane/engine/renderer/IRenderer.h>
#include <kestrane/engine/renderer/SemanticValues.h>

#include <boost/core/noncopyable.hpp>
#include <boost/weak_ptr.hpp>

#include <cstdint>
#include <initializer_list>
#include <map>

namespace kestrane::engine::camera {
class Frustum;
}

namespace kestrane::engine::scenegraph {
class IRenderGeometry;
class RenderSceneGraph;
} // namespace kestrane::engine::scenegraph

namespace kestrane::engine::renderer {

/// What both renderers share: the scene, the render layers, the state values and the semantics.
///
/// The graph that made a renderer updates it; the renderer only observes the graph.
class KESTRANE_ENGINE_API RendererBase : public IRenderer,
                                         public fx::ISemantic,
                                         public fx::IIndexedSemantic {
public:
    void processSceneUpdate() override;
    void update() override;
    boost::shared_ptr<fx::FXManager> getFXManager() override;

    /// Anything but a RenderSceneGraph is ignored.
    void setRenderScene(boost::shared_ptr<scenegraph::IRenderScene> scene) override;
    boost::shared_ptr<scenegraph::IRenderScene> getRenderScene() override;

    void setRenderLayers(const std::set<std::string>& layers) override;
    void clearRenderLayers() override;
    void addLayerToRender(const std::string& layer) override;
    void removeLayerToRender(const std::string& layer) override;

    /// A name that was never set gives an empty value, and is listed from then on.
    boost::any getStateValue(std::string name) override;
    void setStateValue(std::string name, boost::any value) override;
    std::vector<std::string> getStateParametersList() override;

    /// Whether update() has work to do. Any thread.
    bool needsUpdate() const;

protected:
    /// Sets the GL defaults. The first update() calls it.
    virtual void init();

public:
    virtual ~RendererBase();
    virtual void resetStateValues() = 0;

    std::vector<std::string> getKnownSemantics() override;
    bool handle(fx::FXMaterialParameter* parameter, std::string semantic) override;
    bool handleAt(fx::FXMaterialParameter& parameter, std::size_t index) override;

protected:
    using NodeList = std::vector<boost::shared_ptr<scenegraph::RenderNode>>;

    RendererBase(const boost::shared_ptr<scenegraph::RenderSceneGraph>& graph,
                 boost::shared_ptr<fx::FXManager> fxManager,
                 std::initializer_list<Semantic> unknownSemantics);

    /// Builds the lists that render() draws.
    virtual void collectNodes(const boost::shared_ptr<scenegraph::RenderSceneGraph>& graph) = 0;

    /// Takes a state value that only the derived renderer knows; ignores any other.
    virtual void applyStateValue(const std::string& name, const boost::any& value) = 0;

    /// Makes `self` the provider of the semantics and loads the camera's matrices.
    ///
    /// False when there is nothing to draw from, or nothing to draw into.
    bool beginFrame(const boost::shared_ptr<fx::ISemantic>& self,
                    const boost::shared_ptr<camera::ICamera>& camera);

    /// The frustum of this frame; null when culling is off.
    const camera::Frustum* cullingFrustum() const {
        return frustumCulling_ ? frustum_.get() : nullptr;
    }

    /// Gives the node's values to the effects; see loadNodeMatrix().
    void beginNode(scenegraph::RenderNode& node);
    /// The same for a node that is not skinned, from its place as placeOf() gives it.
    void beginNode(const SemanticValues::Place& place);
    /// Where the camera of this frame sees a node that is not skinned.
    SemanticValues::Place placeOf(const Eigen::Affine3f& world,
                                  const Eigen::Affine3f& worldInverse) const {
        return values_.placeOf(world, worldInverse);
    }

    /// Loads the node's model-view matrix into GL, unless it is there already. Before anything of
    /// the node is drawn other than through shadePrimitive(), which loads it when the pass reads
    /// it.
    void loadNodeMatrix();

    /// Goes back to the camera's view matrix, after the last node of a list.
    void endNodes();

    /// Lets the passes and the vertex arrays of the primitives drawn from now on stay applied from
    /// one to the next, until the scope ends. Nothing else may be drawn meanwhile unless
    /// releasePass() comes first.
    class KeptPasses : boost::noncopyable {
    public:
        explicit KeptPasses(const RendererBase& renderer);
        ~KeptPasses();

    private:
        fx::FXManager* fxManager_;
    };

    /// Resets a pass and unbinds the arrays that are being kept, before the renderer draws on its
    /// own.
    void releasePass();

    /// Draws a primitive with its own material. False, with nothing drawn, when it has none.
    bool shadePrimitive(const boost::shared_ptr<scenegraph::IRenderGeometry>& geometry,
                        unsigned primitive, const std::vector<std::string>& materialIDs);

    const std::set<std::string>& renderLayers() const { return renderLayers_; }
    bool isCulling() const { return frustumCulling_; }
    boost::shared_ptr<scenegraph::RenderSceneGraph> graph() const { return graph_.lock(); }
    const SemanticValues& values() const { return values_; }
    const Eigen::Vector2i& position() const { return position_; }
    const Eigen::Vector2i& size() const { return size_; }

private:
    void startNode();
    bool write(Semantic semantic, fx::FXMaterialParameter& parameter);
    bool writeValue(Semantic semantic, fx::FXMaterialParameter& parameter);
    bool writeSceneValue(Semantic semantic, fx::FXMaterialParameter& parameter);

    boost::weak_ptr<scenegraph::RenderSceneGraph> graph_;
    boost::shared_ptr<fx::FXManager> fxManager_;
    std::vector<Semantic> semantics_;
    bool initialised_ = false;
    core::utils::Guarded<bool> listsAreStale_{true};
    std::set<std::string> renderLayers_;

    std::map<std::string, boost::any> stateValues_;
    bool frustumCulling_ = true;
    Eigen::Vector2i position_{0, 0};
    Eigen::Vector2i size_;

    boost::shared_ptr<camera::Frustum> frustum_;
    SemanticValues values_;
    std::uint64_t frameStamp_; ///< Of the values that stay the same while a frame is drawn.
    bool isDrawingNode_ = false;
    bool hasNodeMatrix_ = false; ///< Whether GL has the model-view matrix of the node being drawn.
};

} // namespace kestrane::engine::renderer
