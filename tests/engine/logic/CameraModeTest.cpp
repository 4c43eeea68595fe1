#include <kestrane/engine/logic/CameraFlyMode.h>
#include <kestrane/engine/logic/CameraInputHandler.h>
#include <kestrane/engine/logic/CameraOrbitMode.h>
#include <kestrane/engine/logic/CameraRotationOnlyMode.h>
#include <support/IsNear.h>
#include <support/WindowTest.h>

namespace kestrane::test {
namespace {

using namespace engine::logic;
using Eigen::AngleAxisf;
using Eigen::Matrix3f;
using Eigen::Vector3f;
using keyboard::Control;
using keyboard::NoModifier;
using scene::UpAxis;

Matrix3f pitched(float angle) {
    return AngleAxisf(angle, Vector3f::UnitX()).toRotationMatrix();
}

Matrix3f turnedLeft(float angle) {
    return AngleAxisf(angle, Vector3f::UnitY()).toRotationMatrix();
}

/// An upright perspective camera, 10 away from a red cube, in a scene with either up axis.
///
/// Positions and turns are given as for Y up, so that both scenes share their answers. The test
/// updates the scene itself, 10 ms at a time, and the camera moves 0.1 for each step.
class Camera : public WindowTest, public testing::WithParamInterface<UpAxis> {
protected:
    Camera() : WindowTest(UpdateMode::Manual) {
        sceneManager->setUpAxis(GetParam());
        cube->setTranslation(upright * centre);
        root->addNode(cube);
        for (const auto& node : {eye, sceneManager->getNodeByID("view-node")}) {
            node->setTranslation(upright * start);
            node->rotate(upright);
        }
        show();
        handler->setSettings({{CameraInputHandler::TranslationSpeed, 0.1f}});
        lookThrough("eye");
    }

    template <typename Mode>
    boost::shared_ptr<Mode> install() {
        const auto mode = boost::make_shared<Mode>();
        window->setCameraMode(mode);
        return mode;
    }

    void lookThrough(const std::string& id) {
        window->setActiveCamera(id);
        eye = sceneManager->getNodeByID(id + "-node");
        catchUp();
    }

    void select(const std::string& id) { raise(core::event::names::selectObject, id); }

    void hold(char key, int milliseconds, keyboard::Modifiers held = NoModifier) {
        logic->KeyDown(key, held);
        sceneManager->update(boost::posix_time::milliseconds(milliseconds));
        logic->KeyUp(key, held);
        catchUp();
    }

    void dragBy(int x, int y, mouse::Buttons button, keyboard::Modifiers held = Control) {
        drag({64, 64}, {64 + x, 64 + y}, button, held);
    }

    void scroll(std::initializer_list<int> steps, keyboard::Modifiers held = Control) {
        for (const int amount : steps)
            logic->MouseWheel(0, amount, 64, 64, held);
        catchUp();
    }

    /// How far the camera has come from its start, and how it has turned.
    Vector3f travel() const {
        return upright.transpose() * eye->getCombinedTransformations().col(3).head<3>() - start;
    }

    Matrix3f turn() const {
        return upright.transpose() * eye->getCombinedRotations().topLeftCorner<3, 3>();
    }

    /// Hangs the camera, without moving it, under a node that is shifted and scaled.
    void mountOnRig() {
        const auto rig = makeNode("rig", {5, 6, 7});
        rig->setScale({2, 2, 2});
        root->addNode(rig);
        root->removeNode(eye);
        eye->setTranslation((eye->getTranslation() - rig->getTranslation()) / 2);
        eye->setScale({0.5f, 0.5f, 0.5f});
        rig->addNode(eye);
        catchUp();
    }

    const Matrix3f upright = pitched(GetParam() == UpAxis::Z ? EIGEN_PI / 2 : 0);
    const Vector3f centre{1, 2, 3};
    const Vector3f start = centre + Vector3f(0, 0, 10);

    boost::shared_ptr<CameraInputHandler> handler = window->getCameraInputHandler();
    boost::shared_ptr<scene::Node> cube =
        makeShape("cube", makeCube("cube"), addMaterial(*sceneManager, "red", "1 0 0 1"));
    boost::shared_ptr<scene::Camera> lens =
        addCamera(sceneManager, "eye", {0, 0, 0}, scene::Camera::Type::Perspective, 60);
    boost::shared_ptr<scene::Node> eye = sceneManager->getNodeByID("eye-node");
};

INSTANTIATE_TEST_SUITE_P(UpAxes, Camera, testing::Values(UpAxis::Y, UpAxis::Z),
                         [](const auto& info) { return info.param == UpAxis::Y ? "Y" : "Z"; });

// The fly mode

TEST_P(Camera, FliesWhileAKeyIsHeldAndTwiceAsFastWithShift) {
    install<CameraFlyMode>();
    for (const auto& [key, direction] : {std::pair('W', Vector3f(0, 0, -1)),
                                         {'S', {0, 0, 1}},
                                         {'D', {1, 0, 0}},
                                         {'A', {-1, 0, 0}},
                                         {'E', {0, 1, 0}},
                                         {'Q', {0, -1, 0}}}) {
        SCOPED_TRACE(key);
        const Vector3f before = travel();
        hold(key, 25);
        EXPECT_THAT(travel(), IsNear(Vector3f(before + 0.25f * direction)));
        hold(key, 25, keyboard::Shift);
        EXPECT_THAT(travel(), IsNear(Vector3f(before + 0.75f * direction)));
    }

    hold('D', 300);
    EXPECT_THAT(centrePixel(), IsGrey(0));
    EXPECT_LT(pixelShowing(cube->getTranslation()).x(), width / 2);
}

TEST_P(Camera, FlyingTurnsAboutTheUpAxisAndNeverRolls) {
    install<CameraFlyMode>();
    // The same drag turns the other way with Z up.
    const float left = GetParam() == UpAxis::Y ? 1 : -1;

    dragBy(0, 10, mouse::Left);
    dragBy(20, 0, mouse::Left);
    EXPECT_THAT(turn(), IsNear(Matrix3f(turnedLeft(left * 0.2f) * pitched(-0.1f))));

    hold('I', 300);
    hold('J', 50, keyboard::Shift);
    EXPECT_THAT(turn(), IsNear(Matrix3f(turnedLeft(left * 0.1f) * pitched(0.2f))));
    EXPECT_THAT(travel(), IsNear(Vector3f(0, 0, 0)));
    EXPECT_THAT(heard(core::event::names::objectPicked), testing::IsEmpty());
}

TEST_P(Camera, FlyingPansAndZoomsWithTheMouse) {
    install<CameraFlyMode>();
    dragBy(5, -3, mouse::Middle);
    dragBy(7, 10, mouse::Right);
    scroll({1, 1});
    scroll({5}, NoModifier);
    EXPECT_THAT(travel(), IsNear(Vector3f(-0.5f, 0.3f, -1.4f)));

    lookThrough("view");
    scroll({1, 1});
    EXPECT_FLOAT_EQ(camera->getYFov(), viewHeight + 0.4f);
    EXPECT_THAT(travel(), IsNear(Vector3f(0, 0, 0)));
}

TEST_P(Camera, AKeyLeavesNoDriftWhateverChangesWhileItIsHeld) {
    const auto fly = install<CameraFlyMode>();
    logic->KeyDown('W', NoModifier);
    install<CameraOrbitMode>();
    logic->KeyUp('W', NoModifier);
    window->setCameraMode(fly);
    EXPECT_FALSE(handler->update(boost::posix_time::seconds(1)));

    logic->KeyDown('L', NoModifier);
    handler->setSettings({{CameraInputHandler::UpAxis, UpAxis::X}});
    tick();
    logic->KeyUp('L', NoModifier);
    EXPECT_FALSE(handler->update(boost::posix_time::seconds(1)));
}

// The orbit mode

TEST_P(Camera, OrbitsTheSelectionEvenFromARig) {
    install<CameraOrbitMode>();
    select("cube");
    dragBy(0, 30, mouse::Left);
    mountOnRig();
    dragBy(50, 0, mouse::Left);

    const Matrix3f expected = turnedLeft(0.5f) * pitched(-0.3f);
    EXPECT_THAT(turn(), IsNear(expected));
    EXPECT_THAT(travel(), IsNear(Vector3f(centre + 10 * expected.col(2) - start)));
    EXPECT_GT(centrePixel().r, 50);
}

TEST_P(Camera, OrbitsTheLastSelectionOnceTheSceneHasForgottenIt) {
    install<CameraOrbitMode>();
    select("cube");
    // A visit to another scene takes the selection and the camera away.
    makeScene(events)->addSceneController(logic);
    sceneManager->addSceneController(logic);
    lookThrough("eye");
    EXPECT_FALSE(handler->getSelectedNode());

    dragBy(20, 0, mouse::Left);
    EXPECT_THAT(travel(), IsNear(Vector3f(centre + 10 * turnedLeft(0.2f).col(2) - start)));
}

TEST_P(Camera, PansShiftThePivotUntilAnotherNodeIsSelected) {
    install<CameraOrbitMode>();
    select("cube");
    dragBy(5, -10, mouse::Middle);
    scroll({1});
    EXPECT_THAT(travel(), IsNear(Vector3f(-0.5f, 1, -1)));

    dragBy(20, 0, mouse::Left);
    const Vector3f pivot = centre + Vector3f(-0.5f, 1, 0);
    EXPECT_THAT(travel(), IsNear(Vector3f(pivot + 9 * turnedLeft(0.2f).col(2) - start)));

    select("root");
    dragBy(-20, 0, mouse::Left);
    EXPECT_THAT(travel().head<2>().eval(), IsNear(Eigen::Vector2f(0, 0)));
}

TEST_P(Camera, APresentationNeedsNoModifierAndKeepsOutOfTheSelection) {
    const auto orbit = install<CameraOrbitMode>();
    orbit->setPresentationMode(true);
    select("cube");

    dragBy(10, 4, mouse::Middle, NoModifier);
    EXPECT_THAT(travel(), IsNear(Vector3f(0, -0.4f, 0)));
    scroll({9}, NoModifier);
    EXPECT_THAT(travel(), IsNear(Vector3f(0, -0.4f, 0)));

    // 1.3 from the centre is clear of a face, but inside an edge.
    dragBy(0, 87, mouse::Right, NoModifier);
    dragBy(70, 0, mouse::Left, NoModifier);
    EXPECT_THAT(travel(), IsNear(Vector3f(0, -0.4f, -8.7f)));
    dragBy(10, 0, mouse::Left, NoModifier);
    EXPECT_THAT(turn(), IsNear(turnedLeft(0.1f)));

    orbit->setPresentationMode(false);
    dragBy(60, 0, mouse::Left);
    EXPECT_THAT(turn(), IsNear(turnedLeft(0.7f)));
    dragBy(0, 0, mouse::Left, NoModifier);
    EXPECT_THAT(heard(core::event::names::objectPicked), testing::SizeIs(1));
}

// The rotation-only mode

TEST_P(Camera, LooksRoundFromOneSpotAndTakesEveryClick) {
    install<CameraRotationOnlyMode>();
    dragBy(0, 10, mouse::Left, NoModifier);
    dragBy(20, 0, mouse::Right, NoModifier);

    // This mode turns about the world's y axis, whichever is up.
    EXPECT_THAT(Matrix3f(upright * turn()),
                IsNear(Matrix3f(turnedLeft(0.02f) * upright * pitched(-0.01f))));
    EXPECT_THAT(heard(core::event::names::objectPicked), testing::IsEmpty());

    for (const auto& [steps, yFov] : {std::pair(1, 58.0f), {30, 20}, {-30, 60}}) {
        scroll({steps, steps}, NoModifier);
        EXPECT_EQ(lens->getYFov(), yFov);
    }
    EXPECT_THAT(travel(), IsNear(Vector3f(0, 0, 0)));
}

// The handler

TEST_P(Camera, ZoomToExtentsFramesTheLastSelection) {
    install<CameraFlyMode>();
    dragBy(40, 0, mouse::Middle);
    window->zoomExtents();
    catchUp();
    EXPECT_THAT(travel(), IsNear(Vector3f(-4, 0, 0)));

    const float radius = std::sqrt(3.0f);
    select("cube");
    select("");
    mountOnRig();
    window->zoomExtents();
    catchUp();
    EXPECT_THAT(travel(), IsNear(Vector3f(0, 0, 1.9626105f * radius - 10)));
    EXPECT_THAT(pixelAt(width / 4, height / 4).r, testing::Gt(50));
    EXPECT_THAT(pixelAt(2, height / 2), IsGrey(0));

    lookThrough("view");
    window->zoomExtents();
    catchUp();
    EXPECT_FLOAT_EQ(camera->getYFov(), 2 * radius);
    EXPECT_THAT(centrePixel(), IsColour(1, 0, 0, 0.1f));
}

TEST_P(Camera, TheHandlerKeepsWhatItHasWhenGivenSomethingUnusable) {
    const auto fly = install<CameraFlyMode>();
    window->setCameraMode(nullptr);
    EXPECT_EQ(window->getCameraMode(), fly);

    raise(core::event::names::activeCamera, "unknown");
    EXPECT_EQ(handler->getActiveCamera(), lens);

    EXPECT_THROW(handler->setSettings({{CameraInputHandler::TranslationSpeed, 2.0f},
                                       {CameraInputHandler::RotationSpeed, 1}}),
                 boost::bad_any_cast);
    EXPECT_EQ(boost::any_cast<float>(handler->getSettings(CameraInputHandler::TranslationSpeed)),
              2);
    EXPECT_TRUE(handler->getSettings(CameraInputHandler::CameraSettings(3)).empty());
}

} // namespace
} // namespace kestrane::test
