#pragma once

#include <kestrane/core/event/EventBase.h>
#include <kestrane/core/utils/Guarded.h>
#include <kestrane/engine/input/IKeyboardController.h>
#include <kestrane/engine/input/IMouseController.h>
#include <kestrane/engine/logic/IInputHandler.h>
#include <kestrane/engine/logic/IUndoAction.h>
#include <kestrane/scene/ISceneController.h>

#include <boost/enable_shared_from_this.hpp>

#include <mutex>
#include <optional>
#include <vector>

namespace kestrane::engine::window {
class ILayout;
class Window;
} // namespace kestrane::engine::window

namespace kestrane::engine::logic {

class ActorManager;

/// Takes a window's input, offers it to a chain of input handlers, and keeps the undo history.
///
/// Always held by shared pointer: by its window, and by the scene that it is attached to and only
/// observes. It may outlive both. The six input operations, resetInputState() and
/// getMousePosition() belong to the host's input thread; any thread may call the rest.
class KESTRANE_ENGINE_API LogicManager : public boost::enable_shared_from_this<LogicManager>,
                                         public input::IKeyboardController,
                                         public input::IMouseController,
                                         public scene::ISceneController,
                                         public core::event::EventBase {
public:
    /// Takes the event manager of `window`, which may be null.
    explicit LogicManager(window::Window* window);

    LogicManager(const LogicManager&) = delete;
    LogicManager& operator=(const LogicManager&) = delete;

    /// Each stores the input, offers it to the handlers until one claims it, and returns true.
    bool KeyDown(unsigned key, unsigned modifiers) override;
    bool KeyUp(unsigned key, unsigned modifiers) override;
    bool MouseButtonDown(input::mouse::Buttons button, int x, int y,
                         input::keyboard::Modifiers modifiers) override;
    bool MouseButtonUp(input::mouse::Buttons button, int x, int y,
                       input::keyboard::Modifiers modifiers) override;
    bool MouseMove(int x, int y, input::keyboard::Modifiers modifiers) override;
    bool MouseWheel(int wheel, int amount, int x, int y,
                    input::keyboard::Modifiers modifiers) override;

    bool isReadOnly() override;

    /// Attaches every handler. A change of scene leaves the old one and forgets its history.
    void attach(boost::shared_ptr<scene::SceneManager> sceneManager) override;

    /// Updates every handler, then carries out a requested undo and a requested redo.
    bool update(boost::posix_time::time_duration elapsed) override;

    /// Also gives the event manager to every handler that is an EventBase.
    void setEventManager(boost::shared_ptr<core::event::EventManager> eventManager) override;

    ~LogicManager() override;

    /// Appends `handler` to the chain, without attaching it. Ignores an empty pointer.
    void addInputHandler(boost::shared_ptr<IInputHandler> handler);
    void removeInputHandler(boost::shared_ptr<IInputHandler> handler);

    /// Lets go of all keys and buttons, as when the window loses the focus.
    void resetInputState();

    /// Ask the next update() for one step, however often they are called before it.
    void undo();
    void redo();

    boost::shared_ptr<ActorManager> getActorManager() const { return actorManager_; }
    Eigen::Vector2i getMousePosition() const { return position_; }
    boost::shared_ptr<scene::SceneManager> getSceneManager() const;

    /// Null once the window is gone.
    window::Window* getWindow() const;

    /// The window's layout, or nothing once the window is gone. Safe while it is being destroyed.
    boost::shared_ptr<window::ILayout> getLayout() const;

    /// Record a finished drag, and empty the redo stack. Dispatch thread.
    void handleTranslationAction(core::event::Event event);
    void handleRotationAction(core::event::Event event);

private:
    friend class window::Window; // calls forgetWindow()

    struct History {
        std::vector<boost::shared_ptr<IUndoAction>> undoStack;
        std::vector<boost::shared_ptr<IUndoAction>> redoStack;
        bool undoRequested = false;
        bool redoRequested = false;
    };

    void forgetWindow();

    bool setKey(unsigned key, bool down, unsigned modifiers);
    bool dispatch(int modifiers);

    void record(boost::shared_ptr<IUndoAction> action);
    bool carryOutRequests();

    mutable std::mutex windowMutex_;
    window::Window* window_;

    const boost::shared_ptr<ActorManager> actorManager_;

    /// Has no value until the first attach().
    core::utils::Guarded<std::optional<boost::weak_ptr<scene::SceneManager>>> sceneManager_;
    core::utils::Guarded<std::vector<boost::shared_ptr<IInputHandler>>> handlers_;
    core::utils::Guarded<History> history_;

    input::KeyStates keys_;
    int modifiers_ = input::keyboard::NoModifier;
    input::ButtonStates buttons_;
    Eigen::Vector2i position_{0, 0};
    input::WheelAmounts wheel_;
};

} // namespace kestrane::engine::logic
