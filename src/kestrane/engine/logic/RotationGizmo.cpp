#include <kestrane/engine/logic/RotationGizmo.h>

#include <kestrane/core/event/EventNames.h>
#include <kestrane/engine/camera/ICamera.h>
#include <kestrane/engine/logic/GizmoInputHandler.h>
#include <kestrane/engine/logic/detail/Axes.h>
#include <kestrane/engine/renderer/detail/GLScopes.h>
#include <kestrane/scene/nodes/Node.h>

#include <cmath>

namespace kestrane::engine::logic {

using Eigen::Matrix3f;
using Eigen::Vector2f;
using Eigen::Vector3f;
using renderer::detail::SavedState;

namespace {

constexpr double bandWidth = 0.05;
constexpr double sectorRadius = 0.999;
constexpr int slices = 32;
constexpr float degreesPerRadian = 57.29578f;

/// A ring counts as edge-on below this cosine between its axis and the line of sight.
constexpr float edgeOnCosine = 0.2f;
constexpr float edgeOnRadiansPerPixel = 0.05f;

/// As GLU counts it: from y towards x, which is clockwise about z.
float angleOf(const Vector2f& point) {
    return std::atan2(point.x(), point.y());
}

Eigen::Affine3f worldOf(const scene::Node& node) {
    return Eigen::Affine3f(node.getCombinedTransformations());
}

/// The axis, among the node's own rotated axes, of a turn about `axis` of the world.
Vector3f axisInNode(const scene::Node& node, const Vector3f& axis) {
    Matrix3f linear = node.getRotation().topLeftCorner<3, 3>();
    if (const auto parent = node.getParent())
        linear = worldOf(*parent).linear() * linear;

    // Under a parent that mirrors, every turn appears the other way round.
    const Matrix3f axes = detail::orthogonalPart(linear);
    return (axes.determinant() * axes.transpose() * axis).normalized();
}

} // namespace

RotationGizmo::RotationGizmo(GizmoInputHandler* handler,
                             boost::shared_ptr<scenegraph::RenderSceneGraph> renderScene)
    : AxisGizmo(handler, std::move(renderScene)) {
    createGizmoGeometry("KR_GZ_RT_", axisCount);
}

std::string RotationGizmo::getFunction() {
    return core::event::arguments::rotation;
}

// Drawing

void RotationGizmo::draw(int part) {
    drawInPlace([&] {
        if (isAxis(part)) {
            useColourOfAxis(part);
            turnOntoAxis(part);
            drawRing(isHighlighted(part));
        }
        glColor4f(1, 1, 1, 1);
    });
}

void RotationGizmo::drawPickingPart(int part) {
    drawInPlace([&] {
        if (isAxis(part)) {
            turnOntoAxis(part);
            drawBand();
        }
    });
}

void RotationGizmo::drawBand() {
    const SavedState saved(GL_POLYGON_BIT);
    glEnable(GL_CULL_FACE);
    gluCylinder(quadric(), 1, 1, bandWidth, slices, 1);
}

void RotationGizmo::drawRing(bool highlighted) {
    if (highlighted)
        useHighlightColour();
    drawBand();

    const Drag drag = drag_.get();
    if (!highlighted || drag.part < 0 || drag.system != World)
        return;
    const float start = angleOf(drag.firstHit) * degreesPerRadian;
    const float difference = angleOf(drag.lastHit) * degreesPerRadian - start;
    const float sweep = difference - 360 * std::floor(difference / 360 + 0.5f);

    const SavedState saved(GL_POLYGON_BIT);
    glDisable(GL_CULL_FACE);
    gluPartialDisk(quadric(), 0, sectorRadius, slices, 1, start, sweep);
}

// Dragging

void RotationGizmo::start(boost::shared_ptr<window::Viewport>, float x, float y, float, int part) {
    const View view = currentView();
    const auto node = selectedNode();
    if (!view || !node)
        return;

    Drag drag{part, getCoordinateSystem(), {x, y}};
    if (isAxis(part)) {
        // Angles are taken between unit axes: the node's own would be distorted by its scale.
        const Eigen::Affine3f world = worldOf(*node);
        drag.ringFrame = detail::toolAxes(drag.system, world.linear()) * detail::ontoAxis(part);
        drag.firstHit = hitOf(drag, view, world.translation()).value_or(Vector2f::Zero());
        drag.lastHit = drag.firstHit;
    }
    drag_.set(drag);
}

void RotationGizmo::update(float x, float y, float) {
    const View view = currentView();
    const auto node = selectedNode();
    Drag drag = drag_.get();
    if (!view || !node || !isAxis(drag.part))
        return;

    const auto angle = advance(drag, {x, y}, view, worldOf(*node).translation());
    drag_.with([&](Drag& stored) {
        stored.pointer = drag.pointer;
        stored.lastHit = drag.lastHit;
    });
    if (!angle)
        return;

    Vector3f axis = axisInNode(*node, drag.ringFrame.col(2));
    if (drag.system == Local)
        axis = std::copysign(1.0f, axis[drag.part]) * Vector3f::Unit(drag.part);
    const Matrix3f step = Eigen::AngleAxisf(*angle, axis).toRotationMatrix();
    if (step.allFinite())
        handler()->addObjectRotation(step);
}

void RotationGizmo::stop() {
    drag_.with([](Drag& drag) { drag.part = noPart; });
}

std::optional<Vector2f> RotationGizmo::hitOf(const Drag& drag, const View& view,
                                             const Vector3f& centre) {
    const Vector2f device = toDevice(view, drag.pointer);
    const auto onRay = [&](float depth) -> Vector3f {
        const Vector3f point = view.camera->unproject({device.x(), device.y(), depth});
        return drag.ringFrame.transpose() * (point - centre);
    };
    const Vector3f nearest = onRay(-1);
    const Vector3f direction = onRay(1) - nearest;
    const Vector3f hit = nearest - nearest.z() / direction.z() * direction;
    if (!hit.allFinite())
        return std::nullopt;
    return hit.head<2>();
}

std::optional<float> RotationGizmo::advance(Drag& drag, const Vector2f& pointer, const View& view,
                                            const Vector3f& centre) {
    const Vector2f movement = pointer - std::exchange(drag.pointer, pointer);
    const Vector2f device = toDevice(view, pointer);
    const Vector3f sight = view.camera->createPickRay(device.x(), device.y()).second;
    const Vector3f axis = drag.ringFrame.col(2);

    if (std::abs(axis.dot(sight)) < edgeOnCosine) {
        const Vector3f onScreen = (view.camera->getViewMatrix().linear() * axis).normalized();
        return edgeOnRadiansPerPixel * (movement.x() * onScreen.y() - movement.y() * onScreen.x());
    }
    const auto hit = hitOf(drag, view, centre);
    if (!hit)
        return std::nullopt;
    return angleOf(std::exchange(drag.lastHit, *hit)) - angleOf(*hit);
}

} // namespace kestrane::engine::logic
