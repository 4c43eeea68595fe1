#include <kestrane/engine/window/LayoutSingle.h>

#include <kestrane/engine/renderer/IRenderer.h>
#include <kestrane/engine/renderer/StateNames.h>
#include <kestrane/engine/scenegraph/IRenderScene.h>
#include <kestrane/engine/window/Viewport.h>
#include <kestrane/engine/window/detail/Targets.h>
#include <kestrane/scene/LayerNames.h>

#include <boost/make_shared.hpp>

namespace kestrane::engine::window {

using renderer::IRenderer;
using scenegraph::IRenderScene;

namespace {

/// The viewport gives a renderer its size.
boost::shared_ptr<IRenderer> makeRenderer(IRenderScene& scene) {
    const auto result = scene.createRenderer(false);
    result->setStateValue(renderer::states::position, Eigen::Vector2i(0, 0));
    return result;
}

boost::shared_ptr<IRenderer> makeGizmoRenderer(IRenderScene& gizmoScene) {
    const auto result = makeRenderer(gizmoScene);
    result->setRenderLayers({scene::layers::gizmos});
    result->setPickLayers({scene::layers::pick});
    result->setStateValue(renderer::states::frustumCulling, false);
    return result;
}

} // namespace

LayoutSingle::LayoutSingle(boost::shared_ptr<core::event::EventManager> eventManager,
                           boost::shared_ptr<IRenderScene> scene)
    : LayoutBase(nullptr, boost::make_shared<Viewport>(nullptr)) {
    LayoutSingle::setRenderScene(std::move(scene));
    EventBase::setEventManager(std::move(eventManager));
}

LayoutSingle::~LayoutSingle() {
    EventBase::setEventManager(nullptr);
}

void LayoutSingle::init() {
    framebuffer_ = resource::GLFramebuffer::create();
    mainViewport->setFBO(framebuffer_.name());
    mainViewport->setRenderTargets(detail::makeColourTarget(), detail::makeDepthTarget());
}

void LayoutSingle::render() {
    mainViewport->render();
}

void LayoutSingle::setRenderScene(boost::shared_ptr<IRenderScene> scene) {
    if (!scene)
        return;
    mainViewport->setSceneRenderer(makeRenderer(*scene));
    mainViewport->setFXPipeline(scene->getFXPipeline());
    LayoutBase::setRenderScene(std::move(scene));
}

void LayoutSingle::setGizmoRenderScene(boost::shared_ptr<IRenderScene> scene) {
    mainViewport->setGizmosRenderer(scene ? makeGizmoRenderer(*scene) : nullptr);
    gizmoScene_ = std::move(scene);
}

boost::shared_ptr<IRenderScene> LayoutSingle::getGizmoRenderScene() {
    return gizmoScene_;
}

boost::shared_ptr<Viewport> LayoutSingle::getViewportAtPosition(Eigen::Vector2i) {
    return mainViewport;
}

const boost::shared_ptr<Viewport> LayoutSingle::getActiveViewportPtr() {
    return mainViewport;
}

void LayoutSingle::pickGizmos(int x, int y, std::string purpose) {
    mainViewport->pickGizmos(x, y, std::move(purpose));
}

void LayoutSingle::pickScene(int x, int y, std::string purpose) {
    mainViewport->pickScene(x, y, std::move(purpose));
}

} // namespace kestrane::engine::window
