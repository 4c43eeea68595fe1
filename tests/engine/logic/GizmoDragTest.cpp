#include <engine/logic/GizmoTest.h>

#include <support/IsNear.h>

namespace kestrane::test {
namespace {

using CameraType = scene::Camera::Type;
using Eigen::Affine3f;
using Eigen::AngleAxisf;
using Eigen::Matrix3f;
using Eigen::Scaling;
using Eigen::Translation3f;
using Eigen::Vector2i;
using Eigen::Vector3f;

constexpr float degree = EIGEN_PI / 180;

/// The matrix of a camera at `eye` that looks at the origin.
Eigen::Matrix4f lookingFrom(const Vector3f& eye, const Vector3f& up) {
    const Vector3f back = eye.normalized();
    const Vector3f right = up.cross(back).normalized();
    Eigen::Matrix4f matrix = Eigen::Matrix4f::Identity();
    matrix.topRows<3>() << right, back.cross(right), back, eye;
    return matrix;
}

struct Placement {
    const char* name;
    Affine3f parent;
    Affine3f box;
};

Placement turnedAndScaled(const char* name, const Vector3f& parentScale, const Vector3f& scale) {
    return {name,
            Translation3f(0.5f, -0.5f, 0) * AngleAxisf(100 * degree, Vector3f::UnitX()) *
                Scaling(parentScale),
            Translation3f(-0.4f, 0.2f, 0.1f) * AngleAxisf(80 * degree, Vector3f::UnitZ()) *
                Scaling(scale)};
}

const Placement placements[] = {
    {"Plain", Affine3f::Identity(), Affine3f::Identity()},
    turnedAndScaled("TurnedAndScaled", {2, 2, 2}, {1.5f, 0.3f, 0.5f}),
    turnedAndScaled("Mirrored", {2, 2, 2}, {-1.5f, 0.3f, 0.5f}),
    turnedAndScaled("UnderAMirror", {2, 2, -2}, {1.5f, 0.3f, 0.5f}),
};

using Setting = std::tuple<CameraType, std::string, Placement>;

std::string nameOf(const testing::TestParamInfo<Setting>& info) {
    const auto& [camera, mode, placement] = info.param;
    return (camera == CameraType::Perspective ? "Perspective_" : "Orthographic_") + mode + '_' +
           placement.name;
}

/// The box under a parent, seen from a corner so that no part of a tool hides another.
class GizmoDrag : public GizmoTest, public testing::WithParamInterface<Setting> {
protected:
    void showFromACorner(const std::string& tool) {
        const auto& [cameraType, mode, placement] = GetParam();
        const auto parent = makeNode("parent");
        parent->setTransformations(placement.parent.matrix());
        root->removeNode(box);
        root->addNode(parent);
        parent->addNode(box);
        box->setTransformations(placement.box.matrix());

        addCamera(sceneManager, "corner", eye.translation(), cameraType,
                  isPerspective() ? 45 : viewHeight);
        sceneManager->getNodeByID("corner-node")->setTransformations(eye.matrix());
        showWith(tool);
        raise(names::activeCamera, "corner");
        raise(names::setManipulatorMode, mode);
    }

    bool isPerspective() const {
        return std::get<CameraType>(GetParam()) == CameraType::Perspective;
    }

    float toolRadius() const {
        return isPerspective() ? -(eye.inverse() * boxInWorld().translation()).z() / 8
                               : viewHeight / 10;
    }

    /// On a mirrored box, the tool points against the longest axis, which is x here.
    Vector3f toolAxis(int axis) const {
        if (std::get<std::string>(GetParam()) == "world")
            return Vector3f::Unit(axis);
        const Matrix3f linear = boxInWorld().linear();
        return linear.col(axis).normalized() * (axis == 0 && linear.determinant() < 0 ? -1 : 1);
    }

    /// Leaves the box where it was before.
    void expectUndoAndRedo(const Affine3f& before) {
        const Affine3f after = boxInWorld();
        undo();
        EXPECT_THAT(boxInWorld().matrix(), IsNear(before.matrix()));
        redo();
        EXPECT_THAT(boxInWorld().matrix(), IsNear(after.matrix()));
        undo();
    }

    const Affine3f eye{lookingFrom({6, 5, 7}, Vector3f::UnitY())};
};

TEST_P(GizmoDrag, TheSphereMovesTheNodeWithThePointerAndEachArrowAlongItsAxis) {
    showFromACorner("translation");
    const Affine3f before = boxInWorld();
    const Vector3f origin = before.translation();
    const Vector3f motion = eye.linear() * Vector3f(2, 1.5f, 0);
    const Vector2i pixels = pointerAt(origin + motion) - pointerAt(origin);

    for (const int axis : {-1, 0, 1, 2}) {
        SCOPED_TRACE(axis);
        const bool isSphere = axis < 0;
        const Vector3f along = isSphere ? Vector3f::Zero() : toolAxis(axis);
        const Vector2i grip = pointerAt(origin + 0.8f * toolRadius() * along);
        press(grip);
        moveTo(grip + pixels / 3);
        moveTo(grip + pixels);
        release();

        const Vector3f expected = isSphere ? motion : Vector3f(along * along.dot(motion));
        EXPECT_THAT(Vector3f(boxInWorld().translation() - origin), IsWithin(0.06f, expected));
        EXPECT_THAT(Matrix3f(boxInWorld().linear()), IsNear(Matrix3f(before.linear())));
        expectUndoAndRedo(before);
    }
    EXPECT_EQ(heard(names::translationAction).size(), 4u);
}

TEST_P(GizmoDrag, EachRingTurnsTheNodeWithThePointer) {
    showFromACorner("rotation");
    const Affine3f before = boxInWorld();
    const Vector3f origin = before.translation();

    for (const int index : {0, 1, 2}) {
        SCOPED_TRACE(index);
        const Vector3f axis = toolAxis(index);
        const Vector3f nearSide = axis.cross(eye.linear().col(2).cross(axis)).normalized();
        const auto onRing = [&](float degrees) {
            const Vector3f radial = AngleAxisf(degrees * degree, axis) * nearSide;
            return pointerAt(origin + toolRadius() * (radial + 0.025f * axis));
        };
        press(onRing(0));
        for (const float degrees : {40.0f, 130.0f, 220.0f, 310.0f})
            moveTo(onRing(degrees));
        release();

        const Matrix3f turn = boxInWorld().linear() * before.linear().inverse();
        EXPECT_THAT(turn, IsWithin(0.08f, AngleAxisf(310 * degree, axis).toRotationMatrix()));
        EXPECT_THAT(Vector3f(turn * axis), IsNear(axis));
        EXPECT_THAT(Vector3f(boxInWorld().translation()), IsNear(origin));
        expectUndoAndRedo(before);
    }
    EXPECT_EQ(heard(names::rotationAction).size(), 3u);
}

INSTANTIATE_TEST_SUITE_P(
    Everywhere, GizmoDrag,
    testing::Combine(testing::Values(CameraType::Perspective, CameraType::Orthographic),
                     testing::Values("world", "object"), testing::ValuesIn(placements)),
    nameOf);

class Rings : public GizmoTest {
protected:
    Rings() : GizmoTest(UpdateMode::Threaded) {}
};

TEST_F(Rings, OneSeenEdgeOnRollsUnderThePointer) {
    struct Case {
        Vector3f eye;
        Vector3f up;
        int ring;
        Vector2i movement;
        float radians;
    };
    const Vector3f x = Vector3f::UnitX(), y = Vector3f::UnitY(), z = Vector3f::UnitZ();
    showWith("rotation");

    for (const Case& next : {Case{z, y, 0, {0, 10}, -0.5f}, Case{z, y, 0, {10, 0}, 0},
                             Case{z, y, 1, {10, 0}, 0.5f}, Case{x, y, 2, {0, 10}, 0.5f},
                             Case{-y, z, 2, {10, 0}, 0.5f}, Case{x, z, 2, {10, 0}, 0.5f}}) {
        SCOPED_TRACE(testing::Message()
                     << "ring " << next.ring << " from " << next.eye.transpose());
        sceneManager->getNodeByID("view-node")
            ->setTransformations(lookingFrom(10 * next.eye, next.up));
        box->setTransformations(Eigen::Matrix4f::Identity());
        catchUp();

        const Vector3f axis = Vector3f::Unit(next.ring);
        const Vector2i grip = pointerAt(0.4f * axis.cross(next.eye) + 0.02f * axis);
        drag(grip, grip + next.movement);
        EXPECT_THAT(Matrix3f(boxInWorld().linear()),
                    IsNear(AngleAxisf(next.radians, axis).toRotationMatrix()));
    }
    EXPECT_EQ(heard(names::rotationAction).size(), 5u);
}

TEST_F(Rings, ADragInWorldAxesShowsTheSectorItHasSweptUntilTheRelease) {
    sceneManager->getNodeByID("view-node")
        ->setTransformations(lookingFrom({6, 5, 7}, Vector3f::UnitY()));
    showWith("rotation");
    const auto colourOver = [&](float degrees) {
        const Vector2i pixel =
            pixelShowing(AngleAxisf(degrees * degree, Vector3f::UnitZ()) * Vector3f(0.5f, 0, 0));
        return pixelAt(pixel.x(), pixel.y());
    };

    // The sweep crosses the negative y axis, where the angles wrap round.
    press(pointerAt(AngleAxisf(20 * degree, Vector3f::UnitZ()) * Vector3f(0.8f, 0, 0.02f)));
    moveTo(pointerAt({-1, -1.5f, 0}));
    EXPECT_THAT(colourOver(-45), yellow);
    EXPECT_THAT(colourOver(-105), yellow);
    EXPECT_THAT(colourOver(135), testing::Not(yellow));

    release();
    EXPECT_THAT(colourOver(-45), testing::Not(yellow));
}

} // namespace
} // namespace kestrane::test
