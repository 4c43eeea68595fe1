#include <kestrane/engine/window/Window.h>

#include <kestrane/core/event/EventNames.h>
#include <kestrane/core/logger/LoggerSetUp.h>
#include <kestrane/engine/camera/ICamera.h>
#include <kestrane/engine/fx/FXManager.h>
#include <kestrane/engine/fx/FXPipeline.h>
#include <kestrane/engine/logic/CameraInputHandler.h>
#include <kestrane/engine/logic/GizmoInputHandler.h>
#include <kestrane/engine/logic/LogicManager.h>
#include <kestrane/engine/logic/SelectionInputHandler.h>
#include <kestrane/engine/scenegraph/RenderSceneGraph.h>
#include <kestrane/engine/window/LayoutSingle.h>
#include <kestrane/scene/Scene.h>

#include <GL/glew.h>
#include <boost/make_shared.hpp>

#include <algorithm>

namespace kestrane::engine::window {

using core::event::EventManager;
using logic::CameraInputHandler;
using scenegraph::IRenderScene;

namespace {

/// The camera crosses the scene's diagonal in a thousand steps.
constexpr float stepPerDiagonal = 0.001f;
constexpr float stepInEmptyScene = 0.1f;
constexpr float radiansPerStep = 0.01f;

bool loadGLEW() {
    // An EGL context has no GLX display, but by then every entry point has been loaded.
    const GLenum result = glewInit();
    return result == GLEW_OK || result == GLEW_ERROR_NO_GLX_DISPLAY;
}

} // namespace

Window::Window(boost::shared_ptr<EventManager> eventManager, std::string name)
    : EventBase(eventManager), name_(std::move(name)) {
    logicManager_ = boost::make_shared<logic::LogicManager>(this);
    fxManager_ = boost::make_shared<fx::FXManager>(eventManager);
    core::logger::setUpLogger(logger_, core::logger::logs::window);
    renderScene_ =
        boost::make_shared<scenegraph::RenderSceneGraph>(eventManager, fxManager_, "Window");
    layout_.set(boost::make_shared<LayoutSingle>(eventManager, renderScene_));
    registerEventHandlers();
    createInputHandlers();
}

void Window::createInputHandlers() {
    cameraHandler_ = boost::make_shared<CameraInputHandler>(logicManager_);
    logicManager_->addInputHandler(cameraHandler_);
    setGizmoInputHandler(
        boost::make_shared<logic::GizmoInputHandler>(logicManager_, name_ + "::Gizmos"));
    selectionHandler_ = boost::make_shared<logic::SelectionInputHandler>(logicManager_);
    logicManager_->addInputHandler(selectionHandler_);
}

Window::~Window() {
    logicManager_->forgetWindow();
    if (sceneManager_) {
        sceneManager_->removeSceneController(logicManager_);
        sceneManager_->removeSceneController(renderController_);
    }
    Window::setEventManager(nullptr);

    // The handlers are the window's. The gizmos' GL names have to go with it, on the render
    // thread, even where the host holds on to the logic manager and lets go of it elsewhere.
    logicManager_->removeInputHandler(cameraHandler_);
    logicManager_->removeInputHandler(gizmoHandler_);
    logicManager_->removeInputHandler(selectionHandler_);

    // The host's providers of semantics may own the effect manager that owns them.
    if (const auto semantics = fxManager_->getSemanticManager())
        semantics->clear();
}

void Window::registerEventHandlers() {
    if (!EventBase::getEventManager())
        logger_ << "[WARN] Could not register Event handlers: No EventManager! ";
}

void Window::setEventManager(boost::shared_ptr<EventManager> eventManager) {
    EventBase::setEventManager(eventManager);
    renderScene_->setEventManager(eventManager);
    logicManager_->setEventManager(eventManager);
    layout_.get()->setEventManager(eventManager);
    fxManager_->setEventManager(eventManager);
    if (pipeline_)
        pipeline_->setEventManager(eventManager);
}

void Window::init() {
    if (initialised_)
        return;
    if (!loadGLEW())
        logger_ << "[WARN] Glew did not initialize correctly.";
    fxManager_->init();
    layout_.get()->init();
    initialised_ = true;
}

// Attaching a scene

void Window::attach(boost::shared_ptr<scene::SceneManager> sceneManager) {
    if (!sceneManager)
        return;

    const auto previous = std::exchange(sceneManager_, std::move(sceneManager));
    sceneManager_->addSceneController(logicManager_);
    attachRenderScene(previous);
    fitCameraToScene();

    createPipeline();
    renderScene_->setFXPipeline(pipeline_);
    layout_.get()->setRenderScene(renderScene_);
    if (renderScene_->getCameraCount() > 0)
        setActiveCamera(renderScene_->getCameraAt(0)->getCameraInstanceID());
}

void Window::attachRenderScene(const boost::shared_ptr<scene::SceneManager>& previous) {
    const auto controller = boost::dynamic_pointer_cast<scene::ISceneController>(renderScene_);
    if (previous && renderController_ != controller)
        previous->removeSceneController(renderController_);

    renderController_ = controller;
    if (controller)
        sceneManager_->addSceneController(controller);
    else
        renderScene_->attach(sceneManager_);
}

void Window::fitCameraToScene() {
    const auto root = sceneManager_->getRoot();
    const float diagonal = root ? (root->getBVMax() - root->getBVMin()).norm() : 0;
    const float step = diagonal == 0 ? stepInEmptyScene : diagonal * stepPerDiagonal;
    cameraHandler_->setSettings({{CameraInputHandler::TranslationSpeed, step},
                                 {CameraInputHandler::RotationSpeed, radiansPerStep},
                                 {CameraInputHandler::UpAxis, sceneManager_->getUpAxis()}});
}

void Window::createPipeline() {
    pipeline_ = boost::make_shared<fx::FXPipeline>(getEventManager());
    for (unsigned i = 0; const auto evaluator = sceneManager_->getEvaluatorAt(i); ++i)
        for (unsigned j = 0; const auto render = evaluator->getRenderAt(j); ++j)
            if (const auto& material = render->getMaterial())
                pipeline_->pushBack(fxManager_->addSceneEffectInstance(material));
}

// Frames

void Window::update() {
    renderScene_->update();
    for (const auto& scene : auxScenes_)
        scene->update();
    layout_.get()->update();
}

void Window::render() {
    layout_.get()->render();
}

void Window::resize(Eigen::Vector2i size) {
    layout_.get()->resize(size);
}

// Cameras and picking

void Window::setActiveCamera(std::string cameraInstanceID) {
    triggerEvent(core::event::names::activeCamera, std::move(cameraInstanceID));
}

void Window::setCameraMode(boost::shared_ptr<logic::ICameraMode> mode) {
    cameraHandler_->setActiveMode(std::move(mode));
}

boost::shared_ptr<logic::ICameraMode> Window::getCameraMode() const {
    return cameraHandler_->getActiveMode();
}

void Window::zoomExtents() {
    cameraHandler_->zoomExtents();
}

void Window::setPicking(bool on) {
    selectionHandler_->setPicking(on);
}

// The parts

boost::shared_ptr<logic::LogicManager> Window::getLogicManager() {
    return logicManager_;
}

boost::shared_ptr<CameraInputHandler> Window::getCameraInputHandler() {
    return cameraHandler_;
}

boost::shared_ptr<ILayout> Window::getLayout() {
    return layout_.get();
}

bool Window::setLayout(boost::shared_ptr<ILayout> layout) {
    if (!layout)
        return false;

    layout->setEventManager(getEventManager());
    if (!layout->getRenderScene())
        layout->setRenderScene(renderScene_);
    if (!layout->getGizmoRenderScene() && gizmoHandler_)
        layout->setGizmoRenderScene(gizmoHandler_->getRenderScene());
    layout_.set(std::move(layout));
    return true;
}

void Window::setGizmoInputHandler(boost::shared_ptr<logic::GizmoInputHandler> handler) {
    logicManager_->removeInputHandler(gizmoHandler_);
    logicManager_->addInputHandler(handler);
    layout_.get()->setGizmoRenderScene(handler ? handler->getRenderScene() : nullptr);
    if (!handler && gizmoHandler_)
        removeAuxRenderScene(gizmoHandler_->getRenderScene());
    gizmoHandler_ = std::move(handler);
}

boost::shared_ptr<logic::GizmoInputHandler> Window::getGizmoInputHandler() const {
    return gizmoHandler_;
}

void Window::setRenderScene(boost::shared_ptr<IRenderScene> scene) {
    if (!scene)
        return;
    renderScene_ = std::move(scene);
    renderScene_->setFXManager(fxManager_);
    layout_.get()->setRenderScene(renderScene_);
}

void Window::addAuxRenderScene(boost::shared_ptr<IRenderScene> scene) {
    if (scene)
        auxScenes_.push_back(std::move(scene));
}

boost::shared_ptr<IRenderScene> Window::getAuxRenderScene(unsigned index) const {
    return index < auxScenes_.size() ? auxScenes_[index] : nullptr;
}

void Window::removeAuxRenderScene(unsigned index) {
    if (index < auxScenes_.size())
        auxScenes_.erase(auxScenes_.begin() + index);
}

void Window::removeAuxRenderScene(boost::shared_ptr<IRenderScene> scene) {
    const auto found = std::find(auxScenes_.begin(), auxScenes_.end(), scene);
    if (found != auxScenes_.end())
        auxScenes_.erase(found);
}

} // namespace kestrane::engine::window
