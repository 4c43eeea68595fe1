#include <kestrane/engine/input/InputActionHandler.h>

#include <boost/make_shared.hpp>
#include <gmock/gmock.h>

namespace kestrane::engine::input {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr keyboard::Keys keyW{'W'};

/// Its actions note each call: "+name" for a start and "-name" for an end.
class InputActions : public testing::Test {
protected:
    auto addKey(const std::string& name, keyboard::Modifiers required, bool claims = true) {
        const auto action = boost::make_shared<KeyboardInputAction>(
            KeyboardInputAction{name, keyW, required, [=] { return note('+' + name, claims); },
                                [=] { return note('-' + name, claims); }});
        handler.addKeyboardInputAction(action);
        return action;
    }

    auto addButton(const std::string& name, mouse::Buttons button) {
        const auto callback = [this](std::string call) {
            return [this, call](Eigen::Vector2i delta, auto...) {
                lastDelta = delta;
                return note(call, true);
            };
        };
        const auto action = boost::make_shared<MouseInputAction>(MouseInputAction{
            name, button, keyboard::NoModifier, callback('+' + name), callback('-' + name)});
        handler.addMouseInputAction(action);
        return action;
    }

    /// Offers the present state, and returns the calls that it caused.
    std::vector<std::string> process() {
        claimed = handler.processEvent(keys, modifiers, buttons, position, {});
        return std::exchange(calls_, {});
    }

    InputActionHandler handler;
    KeyStates keys;
    int modifiers = keyboard::NoModifier;
    ButtonStates buttons;
    Eigen::Vector2i position{0, 0};

    bool claimed = false;
    Eigen::Vector2i lastDelta{0, 0};

private:
    bool note(std::string call, bool claims) {
        calls_.push_back(std::move(call));
        return claims;
    }

    std::vector<std::string> calls_;
};

TEST_F(InputActions, AKeyFiresOncePerPressAndWithExactlyItsModifiers) {
    const auto fast = addKey("fast", keyboard::Shift);
    addKey("slow", keyboard::NoModifier);

    keys[keyW] = true;
    EXPECT_THAT(process(), ElementsAre("+slow"));
    EXPECT_THAT(process(), IsEmpty());
    EXPECT_FALSE(claimed);

    modifiers = keyboard::Shift;
    EXPECT_THAT(process(), ElementsAre("-slow", "+fast"));
    EXPECT_TRUE(handler.isActiveKeyboardAction(fast));

    modifiers = keyboard::Shift | keyboard::Control;
    EXPECT_THAT(process(), ElementsAre("-fast"));
    EXPECT_FALSE(handler.isActiveKeyboardAction(fast));
}

TEST_F(InputActions, OneClaimIsEnoughAndSkipsNoCallback) {
    addKey("first", keyboard::NoModifier, true);
    addKey("second", keyboard::NoModifier, false);
    keys[keyW] = true;
    EXPECT_THAT(process(), ElementsAre("+first", "+second"));
    EXPECT_TRUE(claimed);
}

TEST_F(InputActions, ADragGetsEveryMovementBetweenTheHovers) {
    addButton("drag", mouse::Left);
    addButton("hover", mouse::NoButton);
    addButton("any", mouse::AnyButton);

    position = {90, 100};
    EXPECT_THAT(process(), ElementsAre("+hover"));
    EXPECT_THAT(process(), ElementsAre("-hover", "+hover"));

    buttons[mouse::Left] = true;
    position = {100, 100};
    EXPECT_THAT(process(), ElementsAre("-hover", "+drag", "+any"));
    EXPECT_EQ(lastDelta, Eigen::Vector2i(10, 0));

    position = {103, 98};
    EXPECT_THAT(process(), ElementsAre("-any", "+drag", "+any"));
    EXPECT_EQ(lastDelta, Eigen::Vector2i(3, -2));

    buttons[mouse::Left] = false;
    EXPECT_THAT(process(), ElementsAre("-drag", "-any", "+hover"));
}

TEST_F(InputActions, AnActionAddedTwiceFiresTwiceAndEndsOnce) {
    handler.addMouseInputAction(addButton("drag", mouse::Left));
    handler.addMouseInputAction(nullptr);
    buttons[mouse::Left] = true;
    EXPECT_THAT(process(), ElementsAre("+drag", "+drag"));
    buttons.clear();
    EXPECT_THAT(process(), ElementsAre("-drag"));
}

TEST_F(InputActions, ClearingEndsNothingAndTakesEffectAtOnceEvenFromACallback) {
    addButton("drag", mouse::Left);
    buttons[mouse::Left] = true;
    process();

    const auto clearing = addKey("clear", keyboard::NoModifier);
    clearing->activate = [&] {
        handler.clearAllActions();
        return true;
    };
    addKey("later", keyboard::NoModifier);
    keys[keyW] = true;
    buttons.clear();
    EXPECT_THAT(process(), IsEmpty());
    EXPECT_FALSE(handler.isActiveKeyboardAction(clearing));
}

} // namespace
} // namespace kestrane::engine::input
