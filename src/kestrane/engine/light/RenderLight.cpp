#include <kestrane/engine/light/RenderLight.h>

#include <kestrane/engine/camera/OrthographicCamera.h>
#include <kestrane/engine/camera/PerspectiveCamera.h>
#include <kestrane/engine/fx/FXRenderTarget.h>
#include <kestrane/engine/renderer/IRenderer.h>
#include <kestrane/engine/renderer/StateNames.h>
#include <kestrane/engine/renderer/detail/GLScopes.h>
#include <kestrane/engine/renderer/detail/Nodes.h>
#include <kestrane/engine/scenegraph/RenderSceneGraph.h>
#include <kestrane/scene/view/Camera.h>

#include <boost/make_shared.hpp>

namespace kestrane::engine::light {

using camera::ICamera;
using renderer::IRenderer;
using renderer::detail::NodePtr;
using scenegraph::RenderNode;
using LightType = scene::Light::LightType;

namespace {

constexpr char opticsID[] = "KRI_LightCamera";
constexpr char shadowCameraID[] = "tempShadowMapLightCamera";

// Pushes the casters back, so that a lit surface does not shadow itself.
constexpr float offsetFactor = 2.5f;
constexpr float offsetUnits = 10.0f;

bool shinesFromAPoint(LightType type) {
    return type == LightType::Point || type == LightType::Spot;
}

boost::shared_ptr<scene::Camera> makeOptics(LightType type) {
    using Type = scene::Camera::Type;
    return boost::make_shared<scene::Camera>(
        nullptr, shinesFromAPoint(type) ? Type::Perspective : Type::Orthographic, opticsID, "");
}

/// From device coordinates, -1 to 1, to texture coordinates and depth, 0 to 1.
Eigen::Matrix4f biasMatrix() {
    return (Eigen::Translation3f(0.5f, 0.5f, 0.5f) * Eigen::Scaling(0.5f)).matrix();
}

/// The rotation that has the z axis of `transform`, and its x axis as nearly as can be.
Eigen::Matrix3f rotationOf(const Eigen::Affine3f& transform) {
    const Eigen::Vector3f z = transform.linear().col(2).normalized();
    const Eigen::Vector3f y = z.cross(transform.linear().col(0)).normalized();
    Eigen::Matrix3f rotation;
    rotation << y.cross(z), y, z;
    return rotation;
}

struct Extent {
    Eigen::Vector3f meanCentre;
    float diagonal;
};

/// The diagonal is zero when the nodes have nothing to bound.
Extent extentOf(const std::vector<NodePtr>& nodes) {
    Eigen::AlignedBox3f whole;
    Eigen::Vector3d centreSum = Eigen::Vector3d::Zero();
    int count = 0;
    for (const NodePtr& node : nodes) {
        const auto* volume = renderer::detail::boxOf(*node);
        if (!volume)
            continue;
        const Eigen::AlignedBox3f box(volume->getMin(), volume->getMax());
        if (box.isEmpty() || !box.sizes().allFinite())
            continue;
        whole.extend(box);
        centreSum += box.center().cast<double>();
        ++count;
    }
    if (count == 0)
        return {Eigen::Vector3f::Zero(), 0};
    return {(centreSum / count).cast<float>(), whole.diagonal().norm()};
}

void drawCasters(IRenderer& depthRenderer, const boost::shared_ptr<ICamera>& camera) {
    const renderer::detail::SavedState saved(GL_ENABLE_BIT | GL_POLYGON_BIT);
    glEnable(GL_DEPTH_TEST);
    glPolygonOffset(offsetFactor, offsetUnits);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_FRONT);
    glEnable(GL_CULL_FACE);
    depthRenderer.render(camera);
}

} // namespace

RenderLight::RenderLight(boost::shared_ptr<scene::Light> light)
    : id_(light->getID()), name_(light->getName()), type_(light->getLightType()),
      color_(light->getColor()), optics_(makeOptics(type_)) {}

RenderLight::~RenderLight() = default;

void RenderLight::attachToNode(NodePtr node) {
    if (node)
        node_.set(std::move(node));
}

void RenderLight::init() {
    shadowMap_ = boost::make_shared<fx::FXRenderTarget>(
        GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_FLOAT,
        Eigen::Vector2i(shadowMapSize_, shadowMapSize_), false, GL_DEPTH_ATTACHMENT);
    glBindTexture(GL_TEXTURE_2D, shadowMap_->getTextureID());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void RenderLight::setShadowMapSize(std::uint16_t size) {
    shadowMapSize_ = size;
    if (shadowMap_)
        shadowMap_->setSize({size, size});
}

void RenderLight::updateShadowMap(boost::shared_ptr<IRenderer> renderer,
                                  boost::shared_ptr<ICamera>) {
    if (!renderer || !shadowMap_ || shadowMapSize_ == 0)
        return;
    shadowMap_->attach();
    shadowMap_->setupViewport();
    glClearDepth(1);
    shadowMap_->clear();
    renderer->setStateValue(renderer::states::size, shadowMap_->getSize());

    if (const auto camera = makeShadowCamera(*renderer)) {
        lightMatrix_ =
            biasMatrix() * camera->getProjectionMatrix() * camera->getViewMatrix().matrix();
        drawCasters(*renderer, camera);
    }
}

boost::shared_ptr<ICamera> RenderLight::makeShadowCamera(IRenderer& renderer) {
    const NodePtr node = getParentRenderNode();
    if (node && shinesFromAPoint(type_))
        return boost::make_shared<camera::PerspectiveCamera>(optics_, node, shadowCameraID);
    if (node && type_ == LightType::Directional)
        return fitCameraToCasters(renderer, *node);
    return nullptr;
}

boost::shared_ptr<ICamera> RenderLight::fitCameraToCasters(IRenderer& renderer,
                                                           RenderNode& lightNode) {
    const auto graph =
        boost::dynamic_pointer_cast<scenegraph::RenderSceneGraph>(renderer.getRenderScene());
    if (!graph)
        return nullptr;

    // The render nodes, unlike the scene's, stand where the casters are about to be drawn.
    const auto [centre, diagonal] = extentOf(processShadowCastingNodes(graph->getRootRenderNode()));
    if (diagonal == 0)
        return nullptr;

    Eigen::Affine3f placement(rotationOf(lightNode.getCombinedTransform()));
    placement.translation() = centre + diagonal * placement.linear().col(2);
    optics_->setYFov(2 * diagonal);
    optics_->setZNear(0);
    optics_->setZFar(2 * diagonal);
    const auto carrier =
        boost::make_shared<RenderNode>("", std::set<std::string>(), placement, nullptr);
    return boost::make_shared<camera::OrthographicCamera>(optics_, carrier, shadowCameraID);
}

std::vector<NodePtr> RenderLight::processShadowCastingNodes(NodePtr node) {
    std::vector<NodePtr> casters;
    renderer::detail::visitVisibleNodes(node, [&](const NodePtr& next) {
        if (next->inLayer(scene::layers::castShadow))
            casters.push_back(next);
    });
    return casters;
}

void RenderLight::draw(bool highlight) {
    constexpr float tip[] = {0, 0, -0.5f};
    constexpr float ends[][3] = {{0, 0, 0}, {0, 0.05f, -0.4f}, {0, -0.05f, -0.4f}};

    if (highlight)
        glColor4f(1, 1, 0, 1);
    glBegin(GL_LINES);
    for (const float* end : ends) {
        glVertex3fv(tip);
        glVertex3fv(end);
    }
    glEnd();
    if (highlight)
        glColor4f(1, 1, 1, 1);
}

} // namespace kestrane::engine::light
