#include <engine/logic/GizmoTest.h>

#include <kestrane/engine/logic/TranslationGizmo.h>
#include <kestrane/engine/scenegraph/RenderNode.h>
#include <kestrane/engine/window/LayoutSingle.h>
#include <support/DecimalComma.h>
#include <support/IsNear.h>

#include <functional>
#include <thread>

namespace kestrane::test {
namespace {

using Eigen::Vector2i;
using Eigen::Vector3f;
using testing::ElementsAre;
using testing::IsEmpty;

/// Notes its calls.
struct Validator final : core::interfaces::IInputValidator {
    bool vetoRotation(std::string nodeID, Eigen::Matrix3f) override {
        note("turn " + nodeID);
        return vetoes;
    }

    bool vetoTranslation(std::string nodeID, Vector3f) override {
        note("move " + nodeID);
        return vetoes;
    }

    void manipulationStarted() override {
        onStart();
        note("started");
    }

    void manipulationFinished() override { note("finished"); }

    void note(const std::string& call) {
        calls.with([&](auto& all) { all.push_back(call); });
    }

    bool vetoes = false;
    std::function<void()> onStart = [] {};
    core::utils::Guarded<std::vector<std::string>> calls;
};

class Gizmos : public GizmoTest {
protected:
    explicit Gizmos(UpdateMode mode = UpdateMode::Manual) : GizmoTest(mode) {
        handler()->setInputValidator(validator);
    }

    const boost::shared_ptr<Validator> validator = boost::make_shared<Validator>();
};

// What is shown

TEST_F(Gizmos, TheToolSitsOnTheSelectionAndFollowsItAndItsAncestors) {
    const auto group = makeNode("group");
    root->removeNode(box);
    root->addNode(group);
    group->addNode(box);
    addSquare("other", "0.2 0.2 0.2 1", {-3, 2, 0});
    showWith("translation");
    EXPECT_THAT(colourAt(-0.04f, -0.04f), IsGrey(0.7f));
    EXPECT_THAT(colourAt(0.85f, 0), red);
    EXPECT_THAT(colourAt(0, 0.85f), green);

    box->setTranslation({0.5f, 0, 0});
    group->setTranslation({1.5f, 0, 0});
    catchUp();
    EXPECT_THAT(colourAt(2.85f, 0), red);

    click(pixelOf(-3, 2));
    EXPECT_THAT(colourAt(-2.15f, 2), red);
    EXPECT_THAT(colourAt(2.85f, 0), testing::Not(red));

    raise(names::setManipulator, "Translation");
    EXPECT_EQ(countOf(red), 0);
    raise(names::setManipulator, "translation");
    click(onNothing);
    EXPECT_EQ(countOf(red), 0);
}

TEST_F(Gizmos, TheToolFindsANodeThatMovedBetweenItsSelectionAndTheNextFrame) {
    show();
    raise(names::setManipulator, "translation");
    events->triggerEvent(names::objectSelected, "box");
    settle();
    tick();
    box->setTranslation({2, 0, 0});
    tick();
    settle();

    draw();
    EXPECT_THAT(colourAt(2.85f, 0), red);
}

TEST_F(Gizmos, HoveringHighlightsThePartUnderThePointerAlone) {
    showWith("translation");
    moveTo(onXArrow);
    EXPECT_THAT(colourAt(0.85f, 0), yellow);
    EXPECT_THAT(colourAt(0, 0.85f), green);
    moveTo(onNothing);
    EXPECT_EQ(countOf(yellow), 0);

    raise(names::setManipulator, "rotation");
    moveTo(pointerAt({0.02f, 0.4f, 0}));
    EXPECT_THAT(colourAt(0.02f, -0.4f), yellow);
    EXPECT_THAT(colourAt(0.4f, 0.02f), green);

    EXPECT_THAT(validator->calls.get(), IsEmpty());
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(Gizmos, AClickWithinOneFrameIsNotLostToTheHoverThatFollowsIt) {
    showWith("translation");
    logic->MouseButtonDown(mouse::Left, onNothing.x(), onNothing.y(), keyboard::NoModifier);
    logic->MouseButtonUp(mouse::Left, onNothing.x(), onNothing.y(), keyboard::NoModifier);
    moveTo(centre);
    EXPECT_EQ(heard(names::objectSelected).back(), "");
}

// What is announced

TEST_F(Gizmos, TheReleaseAnnouncesTheSumOfTheStepsWithDecimalPointsInAnyLocale) {
    showWith("translation");
    press(centre);
    {
        const DecimalComma german;
        handler()->addObjectTranslation({1, -2, 0});
        handler()->addObjectTranslation({0.5f, 0, 0.25f});
        handler()->addObjectRotation(Eigen::Matrix3f{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}});
        handler()->addObjectRotation(Eigen::Matrix3f{{1, 0, 0}, {0, 0, -0.5f}, {0, 2, 0}});
        release();
    }

    EXPECT_THAT(heard(names::translationAction), ElementsAre("box, 1.5   -2 0.25"));
    EXPECT_THAT(heard(names::rotationAction), ElementsAre("box,0 1 0 0 0 2 0.5 0 0 "));
}

TEST_F(Gizmos, ThePointersLastMoveCountsInFullAndInTheAxesThatWereShown) {
    // The box's own x axis is the world's y, across the pointer's way.
    box->rotate(Eigen::AngleAxisf(EIGEN_PI / 2, Vector3f::UnitZ()).toRotationMatrix());
    showWith("translation");

    for (const bool axesChange : {false, true}) {
        SCOPED_TRACE(axesChange);
        press(onXArrow);
        // Neither the release nor the change waits for the scene's update to take the move in.
        const Vector2i end = onXArrow + oneRight;
        logic->MouseMove(end.x(), end.y(), keyboard::NoModifier);
        if (axesChange) {
            events->triggerEvent(names::setManipulatorMode, core::event::arguments::object);
            settle();
        }
        logic->MouseButtonUp(mouse::Left, end.x(), end.y(), keyboard::NoModifier);
        catchUp();
        EXPECT_THAT(boxInWorld().translation(), IsNear(Vector3f(1, 0, 0)));

        undo();
        EXPECT_THAT(boxInWorld().translation(), IsNear(Vector3f(0, 0, 0)));
        raise(names::setManipulatorMode, "world");
    }
    EXPECT_EQ(heard(names::translationAction).size(), 2u);
}

TEST_F(Gizmos, ADragThatEndsWhereItBeganAnnouncesNothing) {
    showWith("translation");
    click(onXArrow);
    press(onXArrow);
    moveTo(onXArrow + oneRight);
    moveTo(onXArrow);
    release();

    EXPECT_THAT(heard(names::translationAction), IsEmpty());
    EXPECT_THAT(validator->calls.get(),
                ElementsAre("started", "finished", "started", "move box", "move box", "finished"));
}

TEST_F(Gizmos, ANodeWithAScaleOfZeroStaysWhereItIs) {
    box->setScale({1, 0, 1});
    showWith("translation");
    drag(centre, centre + oneRight);

    EXPECT_THAT(validator->calls.get(), ElementsAre("started", "finished"));
    EXPECT_THAT(heard(names::translationAction), IsEmpty());
}

TEST_F(Gizmos, AVetoLeavesTheNodeAloneButTheDragIsStillAnnounced) {
    validator->vetoes = true;
    showWith("translation");
    drag(onXArrow, onXArrow + oneRight);
    raise(names::setManipulator, "rotation");
    const Vector2i onYRing = pointerAt({0.4f, 0.02f, 0});
    drag(onYRing, onYRing + Vector2i(10, 0));

    EXPECT_EQ(boxInWorld().matrix(), Eigen::Matrix4f::Identity());
    EXPECT_THAT(validator->calls.get(),
                ElementsAre("started", "move box", "finished", "started", "turn box", "finished"));
    EXPECT_THAT(heard(names::translationAction), ElementsAre("box,1 0 0"));
    EXPECT_EQ(heard(names::rotationAction).size(), 1u);
}

TEST_F(Gizmos, ADragThatIsOverBeforeTheValidatorHasHeardOfItIsRecordedAndReportedInOrder) {
    showWith("translation");
    std::atomic<bool> waiting = false;
    std::atomic<bool> released = false;
    validator->onStart = [&] {
        waiting = true;
        EXPECT_TRUE(eventually([&] { return released.load(); }));
    };

    logic->MouseButtonDown(mouse::Left, onXArrow.x(), onXArrow.y(), keyboard::NoModifier);
    ASSERT_TRUE(drawUntil([&] { return waiting.load(); }));
    const Vector2i end = onXArrow + oneRight;
    logic->MouseMove(end.x(), end.y(), keyboard::NoModifier);
    tick();
    logic->MouseButtonUp(mouse::Left, end.x(), end.y(), keyboard::NoModifier);
    released = true;

    EXPECT_THAT(heard(names::translationAction), ElementsAre("box,1 0 0"));
    EXPECT_THAT(validator->calls.get(), ElementsAre("move box", "started", "finished"));
}

TEST_F(Gizmos, WhatIsRecordedIsWhatWasDraggedWhateverComesBetween) {
    struct Case {
        const char* event;
        const char* payload;
        float distance;
    };
    const auto other = addSquare("other", "0.2 0.2 0.2 1", {-3, 2, 0});
    showWith("translation");

    for (const auto& [event, payload, distance] :
         {Case{names::objectPicked, "KR_GZ_TR_2,0,0,0 0 0 ,GizmosViewport,GZ_HIGHLIGHT", 2},
          Case{names::selectObject, "other", 1}, Case{names::setManipulator, "rotation", 1},
          Case{names::setManipulator, "none", 1}}) {
        SCOPED_TRACE(payload);
        raise(names::selectObject, "box");
        raise(names::setManipulator, "translation");
        press(onXArrow);
        moveTo(onXArrow + oneRight);
        raise(event, payload);
        moveTo(onXArrow + 2 * oneRight);
        release();
        EXPECT_THAT(box->getTranslation(), IsNear(Vector3f(distance, 0, 0)));

        undo();
        EXPECT_THAT(box->getTranslation(), IsNear(Vector3f(0, 0, 0)));
        EXPECT_EQ(other->getTranslation(), Vector3f(-3, 2, 0));
    }
}

// Lifetimes and threads

class ThreadedGizmos : public Gizmos {
protected:
    ThreadedGizmos() : Gizmos(UpdateMode::Threaded) {}

    /// Replaces the fixture's scene with one like it, on the fixture's present event manager.
    void makeAnotherScene() {
        sceneManager = makeScene(events, updateMode);
        root = sceneManager->getRoot();
        addCamera(sceneManager, "view", {0, 0, 10}, scene::Camera::Type::Orthographic, viewHeight);
        box = addSquare("box", "0.2 0.2 0.2 1", {0, 0, 0});
    }

    void expectWorkingTool() {
        drag(onXArrow, onXArrow + oneRight);
        EXPECT_THAT(box->getTranslation(), IsNear(Vector3f(1, 0, 0)));
        EXPECT_THAT(colourAt(1.85f, 0), yellow);
        undo();
        EXPECT_THAT(box->getTranslation(), IsNear(Vector3f(0, 0, 0)));
    }
};

TEST_F(ThreadedGizmos, WorkOnANewEventManager) {
    viewport.reset();
    window = std::make_unique<engine::window::Window>(
        boost::make_shared<core::event::EventManager>(false), "Moved");
    logic = window->getLogicManager();
    viewport = open(*window);

    window->setEventManager(events);
    showWith("translation");
    expectWorkingTool();
}

TEST_F(ThreadedGizmos, WorkOnASecondSceneThatCameInTheMiddleOfADrag) {
    showWith("translation");
    press(onXArrow);
    moveTo(onXArrow + oneRight);

    makeAnotherScene();
    show();
    release();
    EXPECT_EQ(countOf(green), 0);
    EXPECT_THAT(heard(names::translationAction), IsEmpty());

    click(centre);
    expectWorkingTool();
}

/// Counts the gizmo picks that it is asked for.
class CountingLayout final : public engine::window::LayoutSingle {
public:
    using LayoutSingle::LayoutSingle;

    void pickGizmos(int x, int y, std::string purpose) override {
        ++gizmoPicks;
        LayoutSingle::pickGizmos(x, y, std::move(purpose));
    }

    std::atomic<int> gizmoPicks{0};
};

TEST_F(ThreadedGizmos, AskForOnePickForEachHoverHoweverManyScenesCameBefore) {
    const auto layout = boost::make_shared<CountingLayout>(events, window->getRenderScene());
    layout->init();
    layout->resize({width, height});
    ASSERT_TRUE(window->setLayout(layout));
    viewport = layout->getViewport(0);
    viewport->setClearColor({0, 0, 0, 1});
    for (int document = 0; document < 3; ++document) {
        makeAnotherScene();
        show();
    }
    raise(names::selectObject, "box");
    raise(names::setManipulator, "translation");

    layout->gizmoPicks = 0;
    moveTo(onNothing);
    EXPECT_EQ(layout->gizmoPicks, 1);
    expectWorkingTool();
}

TEST_F(ThreadedGizmos, SurviveTheWindowWhileAnotherThreadDrags) {
    showWith("translation");
    std::atomic<int> gestures = 0;
    std::atomic<bool> done = false;
    std::thread input([&] {
        const auto [x, y] = std::pair(onXArrow.x(), onXArrow.y());
        for (int step = 0; !done; ++step, std::this_thread::yield()) {
            logic->MouseButtonDown(mouse::Left, x + step % 2, y, keyboard::NoModifier);
            if (validator->calls.get().size() >= 5u * (gestures + 1)) {
                logic->MouseButtonUp(mouse::Left, x, y, keyboard::NoModifier);
                ++gestures;
            }
        }
        logic->MouseButtonUp(mouse::Left, x, y, keyboard::NoModifier);
    });
    EXPECT_TRUE(
        drawUntil([&] { return gestures >= 3 && validator->calls.get().back() == "move box"; }));

    const boost::weak_ptr<engine::logic::GizmoInputHandler> observed = handler();
    window.reset();
    done = true;
    input.join();
    logic.reset();
    EXPECT_TRUE(eventually([&] { return observed.expired(); }));
}

TEST_F(Gizmos, ALayoutThatOutlivesTheHandlerDrawsNoTool) {
    showWith("translation");
    const auto gizmoScene = handler()->getRenderScene();
    window->setGizmoInputHandler({});
    window->getLayout()->setGizmoRenderScene(gizmoScene);
    catchUp();
    EXPECT_EQ(countOf(red), 0);
}

TEST_F(Gizmos, ACopyOfAToolSharesItsNodesButNotWhatItDrawsWith) {
    show();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    engine::logic::TranslationGizmo tool(handler().get(), {});
    tool.draw(0);
    {
        engine::logic::TranslationGizmo copy(tool);
        copy.draw(0);
        copy = tool;
        EXPECT_EQ(copy.getNode(), tool.getNode());
        EXPECT_EQ(copy.findID("KR_GZ_TR_2"), 2);
        EXPECT_EQ(copy.findID("KR_GZ_TR_2D"), -1);
    }
    tool.draw(0);
    EXPECT_EQ(tool.getNode()->getChild("KR_GZ_TR_0D")->getGeometryCount(), 1u);
}

} // namespace
} // namespace kestrane::test
