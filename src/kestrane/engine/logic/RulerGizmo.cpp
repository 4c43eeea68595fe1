#include <kestrane/engine/logic/RulerGizmo.h>

#include <kestrane/core/event/EventNames.h>
#include <kestrane/core/utils/NumberText.h>
#include <kestrane/engine/camera/ICamera.h>
#include <kestrane/engine/logic/GizmoInputHandler.h>
#include <kestrane/scene/LayerNames.h>

#include <GL/glew.h>

#include <cmath>

namespace kestrane::engine::logic {

using Eigen::Vector3f;

namespace {

constexpr char cancelled[] = "0.0";
constexpr float pointSize = 2;

void drawVertices(GLenum mode, std::initializer_list<Vector3f> points) {
    glBegin(mode);
    for (const Vector3f& point : points)
        glVertex3fv(point.data());
    glEnd();
}

} // namespace

RulerGizmo::RulerGizmo(GizmoInputHandler* handler,
                       boost::shared_ptr<scenegraph::RenderSceneGraph> renderScene)
    : ManipulatorBase(handler, std::move(renderScene)) {
    createGizmoGeometry();
}

void RulerGizmo::createGizmoGeometry() {
    addPartNode("KR_GZ_RL_0D", scene::layers::gizmos, [this](bool) { draw(0); });
}

void RulerGizmo::setActive(bool active) {
    measurement_.set({});
    ManipulatorBase::setActive(active);
}

std::string RulerGizmo::getFunction() {
    return core::event::arguments::ruler;
}

// Parts, of which it has none

bool RulerGizmo::isPickable() {
    return false;
}

void RulerGizmo::setHighlight(int) {}

void RulerGizmo::drawPickingPart(int) {}

int RulerGizmo::getNumberOfPickingParts() {
    return 0;
}

int RulerGizmo::findID(std::string) {
    return noPart;
}

// Drawing

void RulerGizmo::draw(int) {
    const Measurement shown = measurement_.get();
    const View view = shown.stage == Stage::idle ? View() : currentView();
    if (!view)
        return;

    glPushMatrix();
    glLoadMatrixf(view.camera->getViewMatrix().data());
    glColor4f(0.3f, 1, 0.3f, 1);
    if (shown.showsLine)
        drawVertices(GL_LINES, {shown.first, shown.second});

    glEnable(GL_POINT_SMOOTH);
    glPointSize(pointSize);
    drawVertices(GL_POINTS, {shown.first});
    if (shown.stage == Stage::measured)
        drawVertices(GL_POINTS, {shown.second});
    glPopMatrix();
    glColor4f(1, 1, 1, 1);
}

// Measuring

void RulerGizmo::start(boost::shared_ptr<window::Viewport>, float x, float y, float z, int hit) {
    if (!hit) {
        measurement_.set({});
        return announce(cancelled);
    }
    measurement_.with([&](Measurement& measurement) {
        if (measurement.stage == Stage::firstPointSet) {
            measurement.stage = Stage::measured;
            measurement.second = {x, y, z};
        } else {
            measurement = {Stage::firstPointSet, false, {x, y, z}};
        }
    });
}

void RulerGizmo::update(float x, float y, float z) {
    const bool followed = measurement_.with([&](Measurement& measurement) {
        if (measurement.stage != Stage::firstPointSet)
            return false;
        measurement.second = {x, y, z};
        measurement.showsLine = true;
        return true;
    });
    if (followed)
        measure();
}

void RulerGizmo::stop() {
    measurement_.with([](Measurement& measurement) {
        if (measurement.stage == Stage::firstPointSet)
            measurement.showsLine = false;
    });
}

void RulerGizmo::measure() {
    // The order of the sum is spelled out, since it decides the last digit of the text.
    const Measurement measurement = measurement_.get();
    const Vector3f squares = (measurement.second - measurement.first).cwiseAbs2();
    announce(core::utils::toText(std::sqrt((squares.y() + squares.z()) + squares.x())));
}

void RulerGizmo::announce(std::string distance) {
    if (handler())
        handler()->triggerEvent(
            core::event::Event(core::event::names::measurementDistance, std::move(distance), ""));
}

} // namespace kestrane::engine::logic
