#include <kestrane/engine/input/InputActionHandler.h>

#include <algorithm>

namespace kestrane::engine::input {

namespace {

template <typename List, typename Action>
bool contains(const List& list, const Action& action) {
    return std::find(list.begin(), list.end(), action) != list.end();
}

template <typename States>
bool isDown(const States& states, typename States::key_type code) {
    const auto found = states.find(code);
    return found != states.end() && found->second;
}

bool isAnyDown(const ButtonStates& buttons) {
    return std::any_of(buttons.begin(), buttons.end(),
                       [](const auto& button) { return button.second; });
}

bool meetsCondition(mouse::Buttons condition, const ButtonStates& buttons) {
    return condition == (isAnyDown(buttons) ? mouse::AnyButton : mouse::NoButton);
}

// The next two work on a copy of their list, and look at the table again before each callback,
// since an earlier callback may have cleared it.

/// Ends the active actions for which `isHeld` is false.
template <typename Table, typename Condition, typename... Arguments>
bool endActions(Table& table, Condition isHeld, const Arguments&... arguments) {
    bool claimed = false;
    for (const auto& action : table.with([](auto& all) { return all.active; })) {
        if (isHeld(*action) || !table.with([&](auto& all) { return contains(all.active, action); }))
            continue;
        claimed |= action->deactivate(arguments...);
        table.with([&](auto& all) {
            all.active.erase(std::remove(all.active.begin(), all.active.end(), action),
                             all.active.end());
        });
    }
    return claimed;
}

/// Activates the registered actions for which `fires` is true.
template <typename Table, typename Condition, typename... Arguments>
bool fireActions(Table& table, Condition fires, const Arguments&... arguments) {
    bool claimed = false;
    for (const auto& action : table.with([](auto& all) { return all.registered; })) {
        if (!fires(action) ||
            !table.with([&](auto& all) { return contains(all.registered, action); }))
            continue;
        claimed |= action->activate(arguments...);
        table.with([&](auto& all) {
            if (contains(all.registered, action) && !contains(all.active, action))
                all.active.push_back(action);
        });
    }
    return claimed;
}

} // namespace

InputActionHandler::InputActionHandler(const InputActionHandler& other) {
    *this = other;
}

InputActionHandler& InputActionHandler::operator=(const InputActionHandler& other) {
    const std::lock_guard lock(dispatchMutex_);
    keyboardActions_ = other.keyboardActions_;
    mouseActions_ = other.mouseActions_;
    lastPosition_ = other.lastPosition_;
    return *this;
}

bool InputActionHandler::processEvent(KeyStates& keys, int& modifiers, ButtonStates buttons,
                                      Eigen::Vector2i& position, WheelAmounts wheel) {
    const std::lock_guard lock(dispatchMutex_);
    const bool keysClaimed = processKeys(keys, modifiers);
    return processMouse(buttons, modifiers, position, wheel) || keysClaimed;
}

bool InputActionHandler::processKeys(const KeyStates& keys, int modifiers) {
    const auto isHeld = [&](const KeyboardInputAction& action) {
        return action.modifiers == modifiers && isDown(keys, action.key);
    };
    const auto fires = [&](const boost::shared_ptr<KeyboardInputAction>& action) {
        return isHeld(*action) && !isActiveKeyboardAction(action);
    };

    const bool claimed = endActions(keyboardActions_, isHeld);
    return fireActions(keyboardActions_, fires) || claimed;
}

bool InputActionHandler::processMouse(const ButtonStates& buttons, int modifiers,
                                      const Eigen::Vector2i& position, const WheelAmounts& wheel) {
    const auto isHeld = [&](const MouseInputAction& action) {
        return action.modifiers == modifiers && action.button != mouse::NoButton &&
               isDown(buttons, action.button);
    };
    const auto fires = [&](const boost::shared_ptr<MouseInputAction>& action) {
        return action->modifiers == modifiers &&
               (isDown(buttons, action->button) || meetsCondition(action->button, buttons));
    };

    const Eigen::Vector2i delta = position - std::exchange(lastPosition_, position);
    const bool claimed = endActions(mouseActions_, isHeld, delta, position, wheel);
    return fireActions(mouseActions_, fires, delta, position, wheel) || claimed;
}

void InputActionHandler::addKeyboardInputAction(boost::shared_ptr<KeyboardInputAction> action) {
    if (action)
        keyboardActions_.with([&](auto& all) { all.registered.push_back(std::move(action)); });
}

void InputActionHandler::addMouseInputAction(boost::shared_ptr<MouseInputAction> action) {
    if (action)
        mouseActions_.with([&](auto& all) { all.registered.push_back(std::move(action)); });
}

void InputActionHandler::keepMouseInputAction(boost::shared_ptr<MouseInputAction> action) {
    if (action)
        mouseActions_.with([&](auto& all) {
            if (!contains(all.registered, action))
                all.registered.push_back(std::move(action));
        });
}

void InputActionHandler::clearKeyboardActions() {
    const std::lock_guard lock(dispatchMutex_);
    keyboardActions_.set({});
}

void InputActionHandler::clearMouseActions() {
    const std::lock_guard lock(dispatchMutex_);
    mouseActions_.set({});
}

void InputActionHandler::clearAllActions() {
    clearKeyboardActions();
    clearMouseActions();
}

bool InputActionHandler::isActiveKeyboardAction(
    boost::shared_ptr<KeyboardInputAction> action) const {
    return contains(keyboardActions_.get().active, action);
}

bool InputActionHandler::isActiveMouseAction(boost::shared_ptr<MouseInputAction> action) const {
    return contains(mouseActions_.get().active, action);
}

} // namespace kestrane::engine::input
