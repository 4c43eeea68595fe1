#include <kestrane/engine/window/Viewport.h>

#include <kestrane/engine/camera/ICamera.h>
#include <kestrane/engine/fx/FXManager.h>
#include <kestrane/engine/fx/FXPipeline.h>
#include <kestrane/engine/renderer/IRenderer.h>
#include <kestrane/engine/renderer/StateNames.h>
#include <kestrane/engine/renderer/detail/ScreenQuad.h>
#include <kestrane/engine/renderer/detail/ViewSize.h>
#include <kestrane/engine/scenegraph/RenderSceneGraph.h>
#include <kestrane/engine/window/IStereoMode.h>
#include <kestrane/engine/window/detail/Targets.h>
#include <kestrane/scene/SceneManager.h>
#include <kestrane/scene/nodes/Node.h>
#include <kestrane/scene/view/CameraInstance.h>

#include <boost/make_shared.hpp>

namespace kestrane::engine::window {

namespace states = renderer::states;
using detail::BoundTargets;
using Eigen::Vector2i;
using fx::FXRenderTarget;
using fx::FXRenderTargets;
using renderer::detail::hasArea;
using RendererPtr = boost::shared_ptr<renderer::IRenderer>;

namespace {

/// Null for a value that ViewportState does not name.
const char* nameOf(Viewport::ViewportState state) {
    static constexpr const char* names[] = {states::wireframe,       states::highlight,
                                            states::drawBV,          states::pointSmooth,
                                            states::drawSurrounding, states::drawSkeletonJoints};
    const auto index = static_cast<std::size_t>(state);
    return index < std::size(names) ? names[index] : nullptr;
}

template <typename Value>
Value stateOf(const RendererPtr& renderer, const char* name, Value fallback) {
    const boost::any stored = renderer && name ? renderer->getStateValue(name) : boost::any();
    const Value* value = boost::any_cast<Value>(&stored);
    return value ? *value : fallback;
}

void setStateOf(const RendererPtr& renderer, const char* name, const boost::any& value) {
    if (renderer && name)
        renderer->setStateValue(name, value);
}

RendererPtr makeDepthRendererFor(const RendererPtr& renderer) {
    const auto scene = renderer ? renderer->getRenderScene() : nullptr;
    return scene ? scene->createRenderer(true) : nullptr;
}

/// A graph would otherwise keep, and go on updating, the renderers of every scene ever attached.
void release(const RendererPtr& renderer) {
    const auto scene = renderer ? renderer->getRenderScene() : nullptr;
    if (const auto graph = boost::dynamic_pointer_cast<scenegraph::RenderSceneGraph>(scene))
        graph->releaseRenderer(renderer);
}

/// An eye's textures hold nothing but that eye, so it is drawn at their corner wherever they lie.
FXRenderTargets atOrigin(FXRenderTargets targets) {
    for (auto& target : targets) {
        if (target->isTexture() && !target->getPosition().isZero()) {
            target = boost::make_shared<FXRenderTarget>(target, target->getAttachment());
            target->setPosition({0, 0});
        }
    }
    return targets;
}

} // namespace

Viewport::Viewport(RendererPtr sceneRenderer)
    : sceneRenderer_(sceneRenderer), depthRenderer_(makeDepthRendererFor(sceneRenderer)),
      size_(renderer::detail::initialViewSize()) {
    initViewport();
}

Viewport::~Viewport() {
    release(depthRenderer_);
    if (const auto fxManager = getFXManager(); fxManager && stereoMode_)
        fxManager->removeSemanticHandler(stereoMode_);
}

void Viewport::initViewport() {
    position_.set({0, 0});
    renderSize_ = renderer::detail::initialViewSize();
    clearColour_ = {0.6f, 0.6f, 0.61f, 1.0f};
    clearDepth_ = 1;
    clearTexture_ = 0;
    setFXPipeline(nullptr);
}

// The frame

void Viewport::render() {
    pipeline_->update();
    if (outputs_.empty() || !hasArea(getSize()))
        return;
    const boost::shared_ptr<camera::ICamera> camera = getCamera();
    frameNewCamera(camera);
    if (stereoMode_)
        renderStereo();
    else
        internalRender(camera, outputs_);
}

void Viewport::frameNewCamera(const boost::shared_ptr<camera::ICamera>& camera) {
    if (!camera || camera == framedCamera_.lock())
        return;
    framedCamera_ = camera;
    const boost::shared_ptr<scene::Camera> sceneCamera = camera->getSceneCamera();
    const auto scene = sceneCamera ? sceneCamera->getSceneManager() : nullptr;
    if (!scene || !hasArea(renderSize_) ||
        !scene->frameNewCamera(sceneCamera, renderer::detail::aspectRatioOf(renderSize_)))
        return;

    // The scene's change reaches the render scene graph a frame or two later, and this frame is
    // to show it already.
    const auto instance = scene->getCameraInstanceBySID(camera->getCameraInstanceID());
    const auto node = camera->getRenderNode();
    if (const auto carrier = instance ? instance->getParentNode() : nullptr; carrier && node)
        node->updateTransformations(carrier->getTransformations());
    camera->processUpdate();
}

void Viewport::renderStereo() {
    const bool hasCamera = getCamera() != nullptr;
    FXRenderTargets left = atOrigin(stereoMode_->getLeftOutputs());
    FXRenderTargets right = atOrigin(stereoMode_->getRightOutputs());
    internalRender(hasCamera ? stereoMode_->getLeftCamera() : nullptr, left);
    internalRender(hasCamera ? stereoMode_->getRightCamera() : nullptr, right);

    // Another viewport's mode may have taken the semantics over.
    if (const auto fxManager = getFXManager())
        fxManager->addSemanticHandler(stereoMode_);
    const BoundTargets bound(framebuffer_, outputs_);
    stereoMode_->render();
}

void Viewport::internalRender(boost::shared_ptr<camera::ICamera> camera, FXRenderTargets& outputs) {
    if (outputs.empty() || !hasArea(outputs.front()->getSize()))
        return;
    glClearColor(clearColour_[0], clearColour_[1], clearColour_[2], clearColour_[3]);
    glClearDepth(clearDepth_);
    // The targets stay attached from the clear to the scene drawn into them: taking them off in
    // between has the software rasteriser clear the whole frame on its own, and then draw into
    // memory that has left its caches.
    const BoundTargets bound(framebuffer_, outputs);
    clear();
    if (!camera)
        return;

    if (const RendererPtr sceneRenderer = getSceneRenderer())
        renderThroughPipeline(sceneRenderer, camera, outputs);
    if (const RendererPtr gizmoRenderer = getGizmosRenderer()) {
        const BoundTargets bound(framebuffer_, outputs);
        gizmoRenderer->render(camera);
    }
}

void Viewport::renderThroughPipeline(const RendererPtr& sceneRenderer,
                                     const boost::shared_ptr<camera::ICamera>& camera,
                                     const FXRenderTargets& outputs) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    pipeline_->clearCrossRTs();
    pipeline_->setOutputs(outputs);

    const FXRenderTargets inputs = pipeline_->getInputs();
    {
        const BoundTargets bound(framebuffer_, inputs.empty() ? outputs : inputs);
        sceneRenderer->render(camera);
    }
    if (inputs != outputs)
        for (const auto& input : inputs)
            input->updateMipmaps();

    // A stage that draws into the window leaves the window bound.
    for (const RendererPtr& passRenderer : {depthRenderer_, sceneRenderer}) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        pipeline_->render(passRenderer, camera);
    }
    if (!outputs.front()->isTexture())
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Viewport::clear() {
    if (clearTexture_ == 0)
        return glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    renderer::detail::ScreenQuad upsideDown;
    std::swap(upsideDown.bottom, upsideDown.top);
    upsideDown.show(clearTexture_);
}

// Size and place

void Viewport::resize(Vector2i size) {
    size = size.cwiseMax(0);
    for (const auto& output : outputs_)
        output->resize(size);
    size_.set(size);

    renderSize_ = stereoMode_ ? stereoMode_->resize(size) : size;
    if (const auto camera = getCamera(); camera && !stereoMode_ && hasArea(size))
        camera->setAspectRatio(renderer::detail::aspectRatioOf(size));
    pipeline_->resize(renderSize_);
    setOnRenderers(states::size, renderSize_);
}

void Viewport::setPosition(Vector2i position) {
    position_.set(position);
    setOnRenderers(states::position, position);
    if (stereoMode_)
        stereoMode_->setPosition(position);
}

void Viewport::setOnRenderers(const char* state, const Vector2i& value) {
    for (const RendererPtr& renderer : {getSceneRenderer(), depthRenderer_, getGizmosRenderer()})
        setStateOf(renderer, state, value);
}

// Picking

void Viewport::pickScene(int x, int y, std::string purpose) {
    if (const RendererPtr renderer = getSceneRenderer())
        renderer->pick(x, y, scenePickTag, std::move(purpose));
}

void Viewport::pickGizmos(int x, int y, std::string purpose) {
    if (const RendererPtr renderer = getGizmosRenderer())
        renderer->pick(x, y, gizmoPickTag, std::move(purpose));
}

// The parts

bool Viewport::setCamera(boost::shared_ptr<camera::ICamera> camera) {
    if (!camera)
        return false;
    camera_.set(camera);
    if (stereoMode_)
        stereoMode_->setCamera(camera);
    return true;
}

void Viewport::setSceneRenderer(RendererPtr renderer) {
    if (const RendererPtr previous = sceneRenderer_.exchange(renderer); previous != renderer)
        release(previous);
    release(std::exchange(depthRenderer_, makeDepthRendererFor(renderer)));
    setStateOf(renderer, states::size, renderSize_);
    setStateOf(depthRenderer_, states::size, renderSize_);
    giveStereoModeItsEffects();
}

void Viewport::setGizmosRenderer(RendererPtr renderer) {
    if (const RendererPtr previous = gizmoRenderer_.exchange(renderer); previous != renderer)
        release(previous);
    setStateOf(renderer, states::size, renderSize_);
}

void Viewport::setFXPipeline(boost::shared_ptr<fx::FXPipeline> pipeline) {
    pipeline_ = pipeline ? std::move(pipeline) : boost::make_shared<fx::FXPipeline>(nullptr);
    pipeline_->resize(renderSize_);
}

void Viewport::setStereoMode(boost::shared_ptr<IStereoMode> mode) {
    if (const auto fxManager = getFXManager(); fxManager && stereoMode_)
        fxManager->removeSemanticHandler(stereoMode_);
    stereoMode_ = std::move(mode);
    if (stereoMode_ && !outputs_.empty())
        stereoMode_->setOutputs(outputs_);
    setCamera(getCamera());
    giveStereoModeItsEffects();
    resize(getSize());
}

void Viewport::giveStereoModeItsEffects() {
    if (const auto fxManager = getFXManager(); fxManager && stereoMode_) {
        fxManager->addSemanticHandler(stereoMode_);
        stereoMode_->setFXManager(fxManager);
    }
}

boost::shared_ptr<fx::FXManager> Viewport::getFXManager() const {
    const RendererPtr renderer = getSceneRenderer();
    return renderer ? renderer->getFXManager() : nullptr;
}

void Viewport::setRenderTargets(boost::shared_ptr<FXRenderTarget> colour,
                                boost::shared_ptr<FXRenderTarget> depth) {
    if (!colour)
        return;
    outputs_ = {std::move(colour), depth ? std::move(depth) : detail::makeDepthTarget()};
    for (const auto& output : outputs_)
        output->resize(renderSize_);
    if (stereoMode_)
        stereoMode_->setOutputs(outputs_);
}

boost::shared_ptr<FXRenderTarget> Viewport::getColorRenderTarget() const {
    return outputs_.empty() ? nullptr : outputs_.front();
}

boost::shared_ptr<FXRenderTarget> Viewport::getDepthRenderTarget() const {
    return outputs_.empty() ? nullptr : outputs_.back();
}

// The scene renderer's settings

void Viewport::setPointSize(float size) {
    setStateOf(getSceneRenderer(), states::pointSize, size);
}

float Viewport::getPointSize() const {
    return stateOf(getSceneRenderer(), states::pointSize, 1.0f);
}

void Viewport::setState(ViewportState state, bool on) {
    setStateOf(getSceneRenderer(), nameOf(state), on);
}

bool Viewport::getState(ViewportState state) const {
    return stateOf(getSceneRenderer(), nameOf(state), false);
}

} // namespace kestrane::engine::window
