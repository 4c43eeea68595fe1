#include <kestrane/engine/logic/AxisGizmo.h>

#include <kestrane/core/utils/NumberText.h>
#include <kestrane/engine/camera/ICamera.h>
#include <kestrane/engine/logic/detail/Axes.h>
#include <kestrane/engine/scenegraph/RenderNode.h>
#include <kestrane/engine/window/Viewport.h>
#include <kestrane/scene/LayerNames.h>

#include <GL/glew.h>

namespace kestrane::engine::logic {
namespace {

constexpr float partAlpha = 0.7f;

/// The length in the world of one unit of a tool that stands at `origin`.
float unitLength(camera::ICamera& camera, const Eigen::Vector3f& origin) {
    constexpr float shareOfHeight = 0.1f;
    constexpr float shareOfDistance = 0.125f;

    const Eigen::Matrix4f projection = camera.getProjectionMatrix();
    const bool isOrthographic = projection(3, 3) == 1;
    if (isOrthographic)
        return shareOfHeight * 2 / projection(1, 1);
    return shareOfDistance * -(camera.getViewMatrix() * origin).z();
}

} // namespace

AxisGizmo::~AxisGizmo() {
    if (quadric_.value)
        gluDeleteQuadric(quadric_.value);
}

// The parts

void AxisGizmo::createGizmoGeometry(const std::string& idPrefix, int partCount) {
    const auto idOf = [&](int part) { return idPrefix + core::utils::toText(part); };
    for (int part = 0; part < partCount; ++part)
        addPartNode(idOf(part) + 'D', scene::layers::gizmos, [this, part](bool) { draw(part); });
    for (int part = 0; part < partCount; ++part) {
        addPartNode(idOf(part), scene::layers::pick, [this, part](bool) { drawPickingPart(part); });
        partIDs_[idOf(part)] = part;
    }
}

bool AxisGizmo::isPickable() {
    return true;
}

void AxisGizmo::setHighlight(int part) {
    highlight_.set(part);
}

int AxisGizmo::getNumberOfPickingParts() {
    return static_cast<int>(partIDs_.size());
}

int AxisGizmo::findID(std::string nodeID) {
    const auto found = partIDs_.find(nodeID);
    return found != partIDs_.end() ? found->second : noPart;
}

// Drawing

void AxisGizmo::setupForDrawing(const View& view) {
    const auto node = getNode();
    Eigen::Affine3f placement = node ? node->getCombinedTransform() : Eigen::Affine3f::Identity();
    placement.linear() = unitLength(*view.camera, placement.translation()) *
                         detail::toolAxes(getCoordinateSystem(), placement.linear());
    glLoadMatrixf((view.camera->getViewMatrix() * placement).data());
}

void AxisGizmo::drawInPlace(const boost::function<void()>& drawing) {
    const View view = currentView();
    if (!view)
        return;
    glPushMatrix();
    setupForDrawing(view);
    drawing();
    glPopMatrix();
}

GLUquadric* AxisGizmo::quadric() {
    if (!quadric_.value)
        quadric_.value = gluNewQuadric();
    return quadric_.value;
}

void AxisGizmo::useColourOfAxis(int axis) {
    const Eigen::Vector3f colour = Eigen::Vector3f::Unit(axis);
    glColor4f(colour[0], colour[1], colour[2], partAlpha);
}

void AxisGizmo::useHighlightColour() {
    glColor4f(1, 1, 0, partAlpha);
}

void AxisGizmo::turnOntoAxis(int axis) {
    glMultMatrixf(Eigen::Affine3f(detail::ontoAxis(axis)).data());
}

// Dragging

boost::shared_ptr<scene::Node> AxisGizmo::selectedNode() {
    const auto node = getNode();
    const auto mirror = node ? node->getParent() : nullptr;
    return mirror ? mirror->getSceneNode() : nullptr;
}

Eigen::Vector2f AxisGizmo::toDevice(const View& view, const Eigen::Vector2f& pixel) {
    const Eigen::Vector2f inView = pixel - view.viewport->getPosition().cast<float>();
    return inView.array() / view.viewport->getSize().cast<float>().array() * 2 - 1;
}

} // namespace kestrane::engine::logic
