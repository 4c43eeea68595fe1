#pragma once

#include <kestrane/engine/logic/GizmoInputHandler.h>
#include <support/WindowTest.h>

namespace kestrane::test {

namespace names = core::event::names;

/// A window whose scene has a dark square, "box", at the origin.
///
/// The camera "view" shows 60 pixels to the unit, and a tool 0.8 units in radius.
class GizmoTest : public WindowTest {
protected:
    explicit GizmoTest(UpdateMode mode = UpdateMode::Manual) : WindowTest(mode, 480, 480) {}

    /// Shows the scene with `tool` on the box.
    void showWith(const std::string& tool) {
        show();
        raise(names::selectObject, "box");
        raise(names::setManipulator, tool);
    }

    /// Where to point at a point of the world. A pick looks just below and to the left of its
    /// pixel.
    Eigen::Vector2i pointerAt(const Eigen::Vector3f& point) const {
        return pixelShowing(point) + Eigen::Vector2i(1, 1);
    }

    Eigen::Affine3f boxInWorld() const {
        return Eigen::Affine3f(box->getCombinedTransformations());
    }

    void undo() {
        logic->undo();
        catchUp();
    }

    void redo() {
        logic->redo();
        catchUp();
    }

    boost::shared_ptr<engine::logic::GizmoInputHandler> handler() const {
        return window->getGizmoInputHandler();
    }

    // Pixels of the camera "view", with the box where it starts.
    const Eigen::Vector2i centre{240, 240};
    const Eigen::Vector2i onXArrow{270, 240};
    const Eigen::Vector2i onNothing{20, 20};
    const Eigen::Vector2i oneRight{60, 0};

    const testing::Matcher<Pixel> red = IsColour(1, 0, 0);
    const testing::Matcher<Pixel> green = IsColour(0, 1, 0);
    const testing::Matcher<Pixel> blue = IsColour(0, 0, 1);
    const testing::Matcher<Pixel> yellow = IsColour(1, 1, 0);

    boost::shared_ptr<scene::Node> box = addSquare("box", "0.2 0.2 0.2 1", {0, 0, 0});
};

/// Matches an Eigen vector or matrix whose values are each within `tolerance` of the expected ones.
MATCHER_P2(IsWithin, tolerance, expected, "is near " + testing::PrintToString(expected)) {
    return ((arg - expected).array().abs() < tolerance).all();
}

} // namespace kestrane::test
