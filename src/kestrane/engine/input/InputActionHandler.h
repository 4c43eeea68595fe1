#pragma once

#include <kestrane/core/utils/Guarded.h>
#include <kestrane/engine/Export.h>
#include <kestrane/engine/input/KeyboardInputAction.h>
#include <kestrane/engine/input/MouseInputAction.h>

#include <boost/shared_ptr.hpp>

#include <mutex>
#include <vector>

namespace kestrane::engine::input {

/// A table of named actions, which it starts and ends as the input changes.
///
/// processEvent() belongs to the input thread. Any thread may change the table, and so may a
/// callback. A copy shares the actions.
class KESTRANE_ENGINE_API InputActionHandler {
public:
    InputActionHandler() = default;
    InputActionHandler(const InputActionHandler& other);
    InputActionHandler& operator=(const InputActionHandler& other);
    virtual ~InputActionHandler() = default;

    /// Calls every callback that is due: keys before the mouse, and endings before starts. True if
    /// any of them claimed the input.
    virtual bool processEvent(KeyStates& keys, int& modifiers, ButtonStates buttons,
                              Eigen::Vector2i& position, WheelAmounts wheel);

    /// These ignore an empty pointer, and never wait for a callback.
    void addKeyboardInputAction(boost::shared_ptr<KeyboardInputAction> action);
    void addMouseInputAction(boost::shared_ptr<MouseInputAction> action);

    /// These drop active actions without ending them. Once they return, no other thread is inside
    /// a callback of what was dropped.
    void clearKeyboardActions();
    void clearMouseActions();
    void clearAllActions();

    bool isActiveKeyboardAction(boost::shared_ptr<KeyboardInputAction> action) const;
    bool isActiveMouseAction(boost::shared_ptr<MouseInputAction> action) const;

protected:
    /// Adds `action` unless it is there already, for a handler that registers its own actions
    /// each time that it is attached: it keeps one of each, and a press that one began goes on.
    void keepMouseInputAction(boost::shared_ptr<MouseInputAction> action);

private:
    template <typename Action>
    struct Table {
        std::vector<boost::shared_ptr<Action>> registered;

        /// In the order in which they started.
        std::vector<boost::shared_ptr<Action>> active;
    };

    bool processKeys(const KeyStates& keys, int modifiers);
    bool processMouse(const ButtonStates& buttons, int modifiers, const Eigen::Vector2i& position,
                      const WheelAmounts& wheel);

    /// Held while callbacks run.
    std::recursive_mutex dispatchMutex_;

    core::utils::Guarded<Table<KeyboardInputAction>> keyboardActions_;
    core::utils::Guarded<Table<MouseInputAction>> mouseActions_;
    Eigen::Vector2i lastPosition_{0, 0};
};

} // namespace kestrane::engine::input
