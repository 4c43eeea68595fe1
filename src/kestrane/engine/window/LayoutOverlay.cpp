#include <kestrane/engine/window/LayoutOverlay.h>

#include <kestrane/engine/fx/FXRenderTarget.h>
#include <kestrane/engine/window/Viewport.h>

#include <GL/glew.h>

namespace kestrane::engine::window {

using Eigen::Vector2f;
using Eigen::Vector2i;

namespace {

Vector2i partOf(const Vector2i& size, const Vector2f& factors) {
    return size.cast<float>().cwiseProduct(factors).cast<int>();
}

} // namespace

LayoutOverlay::LayoutOverlay() : LayoutOverlay(nullptr, nullptr, nullptr) {}

LayoutOverlay::LayoutOverlay(boost::shared_ptr<core::event::EventManager> eventManager,
                             boost::shared_ptr<scenegraph::IRenderScene> scene,
                             boost::shared_ptr<Viewport> viewport)
    : LayoutBase(std::move(scene), std::move(viewport)) {
    EventBase::setEventManager(std::move(eventManager));
}

LayoutOverlay::~LayoutOverlay() {
    EventBase::setEventManager(nullptr);
}

void LayoutOverlay::initLayout() {
    overlay_.reset();
    placement_ = {};
}

void LayoutOverlay::resize(Vector2i size) {
    LayoutBase::resize(size);
    placeOverlay();
}

void LayoutOverlay::render() {
    // The last frame ended in the overlay's region, or in a framebuffer with nothing attached.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.5f, 0.5f, 0.55f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    if (mainViewport)
        mainViewport->render();
    if (overlay_)
        renderOverlay();
}

void LayoutOverlay::setStaticOverlayViewport(boost::shared_ptr<Viewport> viewport,
                                             OverlayDocking docking, Vector2i size,
                                             Vector2i margin) {
    overlay_ = std::move(viewport);
    if (!overlay_)
        return;
    placement_.scaled = false;
    placement_.docking = docking;
    placement_.size = size;
    placement_.margin = margin;
    placeOverlay();
}

void LayoutOverlay::setScaledOverlayViewport(boost::shared_ptr<Viewport> viewport,
                                             OverlayDocking docking, Vector2f size,
                                             Vector2f margin) {
    overlay_ = std::move(viewport);
    if (!overlay_)
        return;
    placement_.scaled = true;
    placement_.docking = docking;
    placement_.sizeFactors = size;
    placement_.marginFactors = margin;
    placeOverlay();
}

boost::shared_ptr<Viewport> LayoutOverlay::getOverlayViewport() {
    return overlay_;
}

void LayoutOverlay::updateStaticOverlay() {
    if (!overlay_)
        return;
    overlay_->resize(placement_.size);

    const Vector2i opposite = windowSize - placement_.margin - placement_.size;
    switch (placement_.docking) {
    case topLeft:
        return overlay_->setPosition({placement_.margin.x(), opposite.y()});
    case bottomLeft:
        return overlay_->setPosition(placement_.margin);
    case topRight:
        return overlay_->setPosition(opposite);
    case bottomRight:
        return overlay_->setPosition({opposite.x(), placement_.margin.y()});
    }
}

void LayoutOverlay::placeOverlay() {
    if (placement_.scaled) {
        placement_.size = partOf(windowSize, placement_.sizeFactors);
        placement_.margin = partOf(windowSize, placement_.marginFactors);
    }
    updateStaticOverlay();
}

void LayoutOverlay::renderOverlay() {
    const Vector2i position = overlay_->getPosition();
    const Vector2i size = overlay_->getSize();

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glClearColor(0.3f, 0.3f, 0.3f, 1.0f);
    glScissor(position.x(), position.y(), size.x(), size.y());
    glEnable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);

    if (const auto target = overlay_->getColorRenderTarget(); target && !target->isTexture())
        target->setPosition(position);
    overlay_->render();
}

} // namespace kestrane::engine::window
