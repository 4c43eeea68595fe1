#include <kestrane/engine/logic/LogicManager.h>

#include <kestrane/core/event/EventNames.h>
#include <kestrane/engine/logic/RotationUndoAction.h>
#include <kestrane/engine/logic/TranslationUndoAction.h>
#include <support/CapturedStream.h>
#include <support/IsNear.h>
#include <support/SceneBuilding.h>

#include <gmock/gmock.h>

namespace kestrane::engine::logic {
namespace {

using namespace input;
using namespace test;
using Eigen::Vector3f;
using testing::ElementsAre;
using testing::Pair;

/// Keeps the last state that it was offered.
struct Spy final : IInputHandler {
    void attach() override { ++attachments; }

    bool processEvent(KeyStates& newKeys, int& newModifiers, ButtonStates newButtons,
                      Eigen::Vector2i& newPosition, WheelAmounts newWheel) override {
        std::tie(keys, modifiers, buttons, position, wheel) =
            std::tie(newKeys, newModifiers, newButtons, newPosition, newWheel);
        ++inputs;
        return claims;
    }

    bool update(boost::posix_time::time_duration) override {
        ++updates;
        return claims;
    }

    bool claims = false;
    int attachments = 0;
    int inputs = 0;
    int updates = 0;
    KeyStates keys;
    int modifiers = 0;
    ButtonStates buttons;
    Eigen::Vector2i position{0, 0};
    WheelAmounts wheel;
};

class Logic : public testing::Test {
protected:
    Logic() {
        logic->addInputHandler(first);
        logic->addInputHandler(nullptr);
        logic->addInputHandler(second);
        sceneManager->getRoot()->addNode(box);
        sceneManager->addSceneController(logic);
    }

    void recordMove(const std::string& payload) {
        logic->handleTranslationAction({core::event::names::translationAction, payload});
    }

    bool undo() {
        logic->undo();
        return logic->update({});
    }

    bool redo() {
        logic->redo();
        return logic->update({});
    }

    boost::shared_ptr<LogicManager> logic = boost::make_shared<LogicManager>(nullptr);
    boost::shared_ptr<Spy> first = boost::make_shared<Spy>();
    boost::shared_ptr<Spy> second = boost::make_shared<Spy>();
    boost::shared_ptr<scene::SceneManager> sceneManager = makeScene();
    boost::shared_ptr<scene::Node> box = makeNode("box");
};

TEST_F(Logic, KeepsTheInputStateUntilItIsReset) {
    logic->KeyDown('W', keyboard::NoModifier);
    logic->MouseButtonDown(mouse::Middle, 3, 4, keyboard::NoModifier);
    EXPECT_TRUE(logic->KeyDown(0, keyboard::Shift));
    EXPECT_THAT(second->keys, ElementsAre(Pair('W', true)));
    EXPECT_TRUE(second->buttons[mouse::Middle]);
    EXPECT_EQ(second->modifiers, keyboard::Shift);
    EXPECT_EQ(second->position, Eigen::Vector2i(3, 4));

    logic->resetInputState();
    EXPECT_TRUE(second->keys.empty() && second->buttons.empty());
    EXPECT_EQ(second->modifiers, keyboard::NoModifier);
    EXPECT_EQ(second->position, Eigen::Vector2i(0, 0));
}

TEST_F(Logic, AClaimEndsTheDispatchAndAWheelStepIsSeenOnce) {
    first->claims = true;
    logic->MouseWheel(0, 3, 10, 20, keyboard::NoModifier);
    EXPECT_THAT(first->wheel, ElementsAre(Pair(0, 3)));
    EXPECT_TRUE(first->buttons[mouse::Wheel]);
    EXPECT_EQ(second->inputs, 0);

    EXPECT_TRUE(logic->update({}));
    EXPECT_EQ(second->updates, 1);

    logic->removeInputHandler(first);
    logic->MouseMove(10, 20, keyboard::NoModifier);
    EXPECT_THAT(second->wheel, ElementsAre(Pair(0, 0)));
    EXPECT_FALSE(second->buttons[mouse::Wheel]);
    EXPECT_FALSE(logic->update({}));
}

TEST_F(Logic, UndoesOneRecordPerUpdateAndForgetsTheRedoAfterANewOne) {
    recordMove("box,1 0 0");
    recordMove("box,0 2 0");

    logic->undo();
    EXPECT_TRUE(undo());
    EXPECT_THAT(box->getTranslation(), IsNear(Vector3f(0, -2, 0)));
    EXPECT_FALSE(logic->update({}));

    logic->undo();
    EXPECT_TRUE(redo());
    EXPECT_THAT(box->getTranslation(), IsNear(Vector3f(0, -2, 0)));

    recordMove("gone,0 0 3");
    EXPECT_FALSE(redo());
    EXPECT_TRUE(undo());
    EXPECT_TRUE(undo());
    EXPECT_THAT(box->getTranslation(), IsNear(Vector3f(-1, -2, 0)));
    EXPECT_FALSE(undo());
}

TEST_F(Logic, ReadsWhatItCanOfAPayload) {
    struct Case {
        const char* numbers;
        Vector3f move;
        const char* message;
    };
    const char* const failure = "[EXCEPTION] Could not convert from eventData string to vector.\n";
    for (const auto& [numbers, move, message] :
         {Case{" 1.5   -2 0.25", {1.5f, -2, 0.25f}, ""}, Case{"1 2 3 x", {1, 2, 3}, ""},
          Case{"1", {1, 0, 0}, ""}, Case{"1 2x 3", {1, 0, 0}, failure},
          Case{"nan 1 1", {0, 0, 0}, ""}}) {
        SCOPED_TRACE(numbers);
        CapturedStream errors;
        box->setTranslation({0, 0, 0});
        recordMove(std::string("box,") + numbers);
        undo();
        EXPECT_THAT(box->getTranslation(), IsNear(Vector3f(-move)));
        EXPECT_EQ(errors.take(), message);
    }
}

TEST_F(Logic, ARotationIsRecordedColumnByColumn) {
    logic->handleRotationAction({core::event::names::rotationAction, "box,0 1 0 -1 0 0 0 0 1 "});
    undo();
    EXPECT_THAT(box->getRotation().col(0).eval(), IsNear(Eigen::Vector4f(0, -1, 0, 0)));
    redo();
    EXPECT_THAT(box->getRotation(), IsNear(Eigen::Matrix4f::Identity().eval()));
}

TEST_F(Logic, ARecordThatDoesNotApplySaysSo) {
    RotationUndoAction flat("box", Vector3f(1, 1, 0).asDiagonal());
    RotationUndoAction turnOfNothing("gone", Eigen::Matrix3f::Identity());
    TranslationUndoAction moveOfNothing("gone", {1, 2, 3});
    for (auto* action : std::initializer_list<IUndoAction*>{&flat, &turnOfNothing, &moveOfNothing})
        EXPECT_FALSE(action->undo(sceneManager) || action->redo(sceneManager) ||
                     action->undo(nullptr));
    EXPECT_EQ(box->getTransformations(), Eigen::Matrix4f::Identity());
}

TEST_F(Logic, TheHistoryBelongsToOneScene) {
    recordMove("box,1 0 0");
    recordMove("box,1 0 0");
    sceneManager->addSceneController(logic);
    EXPECT_TRUE(undo());

    const auto other = makeScene();
    other->getRoot()->addNode(makeNode("box"));
    other->addSceneController(logic);
    EXPECT_EQ(first->attachments, 3);
    EXPECT_FALSE(undo() || redo());
    EXPECT_FALSE(sceneManager->removeSceneController(logic));
}

} // namespace
} // namespace kestrane::engine::logic
