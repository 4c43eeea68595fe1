#include <kestrane/engine/window/LayoutBase.h>

#include <kestrane/core/event/EventNames.h>
#include <kestrane/engine/renderer/detail/ViewSize.h>
#include <kestrane/engine/scenegraph/IRenderScene.h>
#include <kestrane/engine/window/Viewport.h>

namespace kestrane::engine::window {

using core::event::Event;
using core::event::EventManager;
using scenegraph::IRenderScene;

LayoutBase::LayoutBase(boost::shared_ptr<IRenderScene> scene, boost::shared_ptr<Viewport> viewport)
    : EventBase(nullptr), renderScene(std::move(scene)), mainViewport(std::move(viewport)),
      windowSize(renderer::detail::initialViewSize()) {
    EventBase::registerHandler(core::event::names::activeCamera, [this](const Event& event) {
        pendingCameraID_.set(event.data().getArg(1));
    });
}

void LayoutBase::resize(Eigen::Vector2i size) {
    windowSize = size;
    if (mainViewport) {
        mainViewport->setPosition({0, 0});
        mainViewport->resize(size);
    }
}

void LayoutBase::update() {
    const std::string id = pendingCameraID_.get();
    if (id.empty() || !renderScene || !mainViewport)
        return;
    if (!mainViewport->setCamera(renderScene->getCameraInstanceByID(id)))
        return;

    // Another camera may have been asked for meanwhile.
    pendingCameraID_.with([&](std::string& pending) {
        if (pending == id)
            pending.clear();
    });
}

void LayoutBase::setRenderScene(boost::shared_ptr<IRenderScene> scene) {
    if (scene)
        renderScene = std::move(scene);
}

boost::shared_ptr<IRenderScene> LayoutBase::getRenderScene() {
    return renderScene;
}

int LayoutBase::getViewportCount() {
    return 1;
}

boost::shared_ptr<Viewport> LayoutBase::getViewport(int index) {
    return index == 0 ? mainViewport : nullptr;
}

void LayoutBase::setActiveViewport(unsigned) {}

unsigned LayoutBase::getActiveViewport() {
    return 0;
}

void LayoutBase::setEventManager(boost::shared_ptr<EventManager> eventManager) {
    EventBase::setEventManager(std::move(eventManager));
}

} // namespace kestrane::engine::window
