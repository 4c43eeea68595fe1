#pragma once

#include <kestrane/core/utils/Guarded.h>
#include <kestrane/engine/Export.h>
#include <kestrane/scene/shading/Light.h>

#include <Eigen/Core>
#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace kestrane::scene {
class Camera;
}

namespace kestrane::engine::camera {
class ICamera;
}

namespace kestrane::engine::fx {
class FXRenderTarget;
}

namespace kestrane::engine::renderer {
class IRenderer;
}

namespace kestrane::engine::scenegraph {
class RenderNode;
}

namespace kestrane::engine::light {

/// One instance of a scene light, with its shadow map. It shines along its node's negative z axis.
///
/// Owned by the light manager. The colour and the node may be set from any thread; the rest
/// belongs to the render thread.
class KESTRANE_ENGINE_API RenderLight {
public:
    explicit RenderLight(boost::shared_ptr<scene::Light> light);
    virtual ~RenderLight();

    /// An empty node is ignored.
    void attachToNode(boost::shared_ptr<scenegraph::RenderNode> node);
    boost::shared_ptr<scenegraph::RenderNode> getParentRenderNode() const { return node_.get(); }

    /// Creates the shadow map.
    void init();
    bool isInited() const { return shadowMap_ != nullptr; }

    std::string getID() const { return id_; }
    std::string getName() const { return name_; }
    scene::Light::LightType getType() const { return type_; }
    Eigen::Vector3f getColor() const { return color_.get(); }
    void setColor(Eigen::Vector3f color) { color_.set(color); }

    /// From the world to the coordinates and depth of the shadow map that was last drawn.
    Eigen::Matrix4f getLightMatrix() const { return lightMatrix_; }

    bool hasShadowMap() const { return true; }
    boost::shared_ptr<fx::FXRenderTarget> getShadowMap() const { return shadowMap_; }

    /// The edge of the shadow map, in texels.
    std::uint16_t getShadowMapSize() const { return shadowMapSize_; }
    void setShadowMapSize(std::uint16_t size);

    /// Draws the shadow map through the bound framebuffer. The viewer's camera plays no part.
    void updateShadowMap(boost::shared_ptr<renderer::IRenderer> renderer,
                         boost::shared_ptr<camera::ICamera> activeCamera);

    /// Draws an arrow, in the light's own frame.
    void draw(bool highlight);

protected:
    /// The nodes of a subtree that have geometry, are in "cast_shadow" and are not hidden.
    std::vector<boost::shared_ptr<scenegraph::RenderNode>>
    processShadowCastingNodes(boost::shared_ptr<scenegraph::RenderNode> node);

private:
    /// Empty when there is no shadow to draw.
    boost::shared_ptr<camera::ICamera> makeShadowCamera(renderer::IRenderer& renderer);
    boost::shared_ptr<camera::ICamera> fitCameraToCasters(renderer::IRenderer& renderer,
                                                          scenegraph::RenderNode& lightNode);

    std::string id_;
    std::string name_;
    scene::Light::LightType type_;
    core::utils::Guarded<Eigen::Vector3f> color_;
    core::utils::Guarded<boost::shared_ptr<scenegraph::RenderNode>> node_;

    std::uint16_t shadowMapSize_ = 2048;
    boost::shared_ptr<fx::FXRenderTarget> shadowMap_;
    boost::shared_ptr<scene::Camera> optics_;
    Eigen::Matrix4f lightMatrix_ = Eigen::Matrix4f::Identity();
};

} // namespace kestrane::engine::light
