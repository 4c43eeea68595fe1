#include <kestrane/engine/logic/TranslationGizmo.h>

#include <kestrane/core/event/EventNames.h>
#include <kestrane/engine/camera/ICamera.h>
#include <kestrane/engine/logic/GizmoInputHandler.h>
#include <kestrane/scene/nodes/Node.h>

#include <GL/glew.h>

#include <optional>

namespace kestrane::engine::logic {

using Eigen::Vector2f;
using Eigen::Vector3f;

namespace {

constexpr int spherePart = 0;
constexpr int partCount = 4;

constexpr double sphereRadius = 0.1;
constexpr double headRadius = 0.05;
constexpr float headLength = 0.2f;
constexpr int slices = 8;
constexpr int sphereStacks = 4;
constexpr float shaftWidth = 1.5f;
constexpr float pickWidth = 6;

int axisOf(int part) {
    return part > spherePart ? part - 1 : IGizmo::noPart;
}

void drawShaft(int axis, float length, float width) {
    const Vector3f end = length * Vector3f::Unit(axis);
    glLineWidth(width);
    glBegin(GL_LINES);
    glVertex3f(0, 0, 0);
    glVertex3fv(end.data());
    glEnd();
    glLineWidth(1);
}

/// How far the pointer has gone on the plane through `origin` that is parallel to the screen.
Vector3f travel(camera::ICamera& camera, const Vector3f& origin, const Vector2f& from,
                const Vector2f& to) {
    const float depth = camera.project(origin).z();
    return camera.unproject({to.x(), to.y(), depth}) -
           camera.unproject({from.x(), from.y(), depth});
}

/// What `part` lets through of a motion in the world, taken into the node's frame by `toNode`.
std::optional<Vector3f> stepOf(int part, IManipulator::CoordinateSystem system,
                               const Vector3f& motion, const Eigen::Matrix3f& toNode) {
    if (part == spherePart)
        return toNode * motion;
    const Vector3f along = Vector3f::Unit(axisOf(part));
    if (system == IManipulator::World)
        return toNode * motion.cwiseProduct(along);
    if (system == IManipulator::Local)
        return (toNode * motion).cwiseProduct(along);
    return std::nullopt;
}

} // namespace

TranslationGizmo::TranslationGizmo(GizmoInputHandler* handler,
                                   boost::shared_ptr<scenegraph::RenderSceneGraph> renderScene)
    : AxisGizmo(handler, std::move(renderScene)) {
    createGizmoGeometry("KR_GZ_TR_", partCount);
}

std::string TranslationGizmo::getFunction() {
    return core::event::arguments::translation;
}

// Drawing

void TranslationGizmo::draw(int part) {
    drawInPlace([&] {
        const int axis = axisOf(part);
        if (isHighlighted(part))
            useHighlightColour();
        else if (isAxis(axis))
            useColourOfAxis(axis);
        else
            glColor4f(0.7f, 0.7f, 0.7f, 0.5f);

        if (part == spherePart)
            drawSphere();
        else if (isAxis(axis))
            drawArrow(axis);
        glColor4f(1, 1, 1, 1);
    });
}

void TranslationGizmo::drawPickingPart(int part) {
    drawInPlace([&] {
        if (part == spherePart)
            drawSphere();
        else if (isAxis(axisOf(part)))
            drawShaft(axisOf(part), 1 + headLength, pickWidth);
    });
}

void TranslationGizmo::drawSphere() {
    gluSphere(quadric(), sphereRadius, slices, sphereStacks);
}

void TranslationGizmo::drawArrow(int axis) {
    glEnable(GL_LINE_SMOOTH);
    drawShaft(axis, 1, shaftWidth);
    glDisable(GL_LINE_SMOOTH);

    turnOntoAxis(axis);
    glTranslatef(0, 0, 1);
    gluCylinder(quadric(), headRadius, 0, headLength, slices, 1);
}

// Dragging

void TranslationGizmo::start(boost::shared_ptr<window::Viewport>, float x, float y, float,
                             int part) {
    if (currentView())
        drag_.set({part, {x, y}});
}

void TranslationGizmo::update(float x, float y, float) {
    const View view = currentView();
    if (!view || !getNode())
        return;
    const Vector2f pointer(x, y);
    const Drag before = drag_.with([&](Drag& drag) {
        return std::exchange(drag, {drag.part, pointer});
    });
    const auto node = selectedNode();
    if (!node || before.part < 0 || before.part >= partCount)
        return;

    const Eigen::Affine3f world(node->getCombinedTransformations());
    const Vector3f motion = travel(*view.camera, world.translation(),
                                   toDevice(view, before.pointer), toDevice(view, pointer));
    const auto step = stepOf(before.part, getCoordinateSystem(), motion, world.linear().inverse());
    if (step && step->allFinite())
        handler()->addObjectTranslation(*step);
}

void TranslationGizmo::stop() {
    drag_.with([](Drag& drag) { drag.part = noPart; });
}

} // namespace kestrane::engine::logic
