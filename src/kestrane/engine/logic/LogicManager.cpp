#include <kestrane/engine/logic/LogicManager.h>

#include <kestrane/core/event/EventNames.h>
#include <kestrane/engine/logic/ActorManager.h>
#include <kestrane/engine/logic/RotationUndoAction.h>
#include <kestrane/engine/logic/TranslationUndoAction.h>
#include <kestrane/engine/logic/detail/PayloadNumbers.h>
#include <kestrane/engine/window/Window.h>
#include <kestrane/scene/SceneManager.h>

#include <boost/make_shared.hpp>

#include <algorithm>

namespace kestrane::engine::logic {

using core::event::Event;
using input::keyboard::Modifiers;
using input::mouse::Buttons;

namespace {

using Stack = std::vector<boost::shared_ptr<IUndoAction>>;

/// Moves the newest record from one stack to the other, and returns it. Empty if there is none.
boost::shared_ptr<IUndoAction> moveNewest(Stack& from, Stack& to) {
    if (from.empty())
        return nullptr;
    to.push_back(std::move(from.back()));
    from.pop_back();
    return to.back();
}

} // namespace

LogicManager::LogicManager(window::Window* window)
    : EventBase(window ? window->getEventManager() : nullptr), window_(window),
      actorManager_(boost::make_shared<ActorManager>(EventBase::getEventManager())) {
    EventBase::registerHandler(core::event::names::translationAction,
                               [this](Event event) { handleTranslationAction(std::move(event)); });
    EventBase::registerHandler(core::event::names::rotationAction,
                               [this](Event event) { handleRotationAction(std::move(event)); });
}

LogicManager::~LogicManager() {
    LogicManager::setEventManager(nullptr);
}

void LogicManager::setEventManager(boost::shared_ptr<core::event::EventManager> eventManager) {
    EventBase::setEventManager(eventManager);
    actorManager_->setEventManager(eventManager);
    for (const auto& handler : handlers_.get())
        if (auto* listener = dynamic_cast<EventBase*>(handler.get()))
            listener->setEventManager(eventManager);
}

// The window

window::Window* LogicManager::getWindow() const {
    const std::lock_guard lock(windowMutex_);
    return window_;
}

boost::shared_ptr<window::ILayout> LogicManager::getLayout() const {
    const std::lock_guard lock(windowMutex_);
    return window_ ? window_->getLayout() : nullptr;
}

void LogicManager::forgetWindow() {
    const std::lock_guard lock(windowMutex_);
    window_ = nullptr;
}

// Input

void LogicManager::addInputHandler(boost::shared_ptr<IInputHandler> handler) {
    if (handler)
        handlers_.with([&](auto& chain) { chain.push_back(std::move(handler)); });
}

void LogicManager::removeInputHandler(boost::shared_ptr<IInputHandler> handler) {
    handlers_.with([&](auto& chain) {
        if (const auto found = std::find(chain.begin(), chain.end(), handler); found != chain.end())
            chain.erase(found);
    });
}

bool LogicManager::KeyDown(unsigned key, unsigned modifiers) {
    return setKey(key, true, modifiers);
}

bool LogicManager::KeyUp(unsigned key, unsigned modifiers) {
    return setKey(key, false, modifiers);
}

bool LogicManager::setKey(unsigned key, bool down, unsigned modifiers) {
    if (key != input::keyboard::NoKey)
        keys_[input::keyboard::Keys(key)] = down;
    return dispatch(static_cast<int>(modifiers));
}

bool LogicManager::MouseButtonDown(Buttons button, int x, int y, Modifiers modifiers) {
    position_ = {x, y};
    buttons_[button] = true;
    return dispatch(modifiers);
}

bool LogicManager::MouseButtonUp(Buttons button, int x, int y, Modifiers modifiers) {
    position_ = {x, y};
    buttons_[button] = false;
    return dispatch(modifiers);
}

bool LogicManager::MouseMove(int x, int y, Modifiers modifiers) {
    position_ = {x, y};
    return dispatch(modifiers);
}

bool LogicManager::MouseWheel(int wheel, int amount, int x, int y, Modifiers modifiers) {
    position_ = {x, y};
    buttons_[input::mouse::Wheel] = true;
    wheel_[wheel] = amount;
    return dispatch(modifiers);
}

void LogicManager::resetInputState() {
    keys_.clear();
    buttons_.clear();
    position_ = {0, 0};
    wheel_.clear();
    dispatch(input::keyboard::NoModifier);
}

bool LogicManager::dispatch(int modifiers) {
    modifiers_ = modifiers;
    for (const auto& handler : handlers_.get())
        if (handler->processEvent(keys_, modifiers_, buttons_, position_, wheel_))
            break;

    for (auto& [wheel, amount] : wheel_)
        amount = 0;
    buttons_[input::mouse::Wheel] = false;
    return true;
}

// The scene

bool LogicManager::isReadOnly() {
    return false;
}

boost::shared_ptr<scene::SceneManager> LogicManager::getSceneManager() const {
    const auto attached = sceneManager_.get();
    return attached ? attached->lock() : nullptr;
}

void LogicManager::attach(boost::shared_ptr<scene::SceneManager> sceneManager) {
    if (!sceneManager)
        return;

    if (const auto attached = sceneManager_.get(); attached && attached->lock() != sceneManager) {
        if (const auto previous = attached->lock())
            previous->removeSceneController(shared_from_this());
        // The records name their nodes by ID, and the new scene may use the same IDs.
        history_.set({});
    }
    sceneManager_.set(sceneManager);
    for (const auto& handler : handlers_.get())
        handler->attach();
}

bool LogicManager::update(boost::posix_time::time_duration elapsed) {
    bool changed = false;
    for (const auto& handler : handlers_.get())
        changed |= handler->update(elapsed);
    return carryOutRequests() || changed;
}

// Undo and redo

void LogicManager::undo() {
    history_.with([](History& history) { history.undoRequested = true; });
}

void LogicManager::redo() {
    history_.with([](History& history) { history.redoRequested = true; });
}

bool LogicManager::carryOutRequests() {
    boost::shared_ptr<IUndoAction> toUndo;
    boost::shared_ptr<IUndoAction> toRedo;
    history_.with([&](History& history) {
        if (std::exchange(history.undoRequested, false))
            toUndo = moveNewest(history.undoStack, history.redoStack);
        if (std::exchange(history.redoRequested, false))
            toRedo = moveNewest(history.redoStack, history.undoStack);
    });

    if (toUndo)
        toUndo->undo(getSceneManager());
    if (toRedo)
        toRedo->redo(getSceneManager());
    return toUndo || toRedo;
}

void LogicManager::handleTranslationAction(Event event) {
    record(boost::make_shared<TranslationUndoAction>(
        event.data().getArg(1), detail::parseNumbers<Eigen::Vector3f>(event.data().getArg(2))));
}

void LogicManager::handleRotationAction(Event event) {
    record(boost::make_shared<RotationUndoAction>(
        event.data().getArg(1), detail::parseNumbers<Eigen::Matrix3f>(event.data().getArg(2))));
}

void LogicManager::record(boost::shared_ptr<IUndoAction> action) {
    history_.with([&](History& history) {
        history.undoStack.push_back(std::move(action));
        history.redoStack.clear();
    });
}

} // namespace kestrane::engine::logic
