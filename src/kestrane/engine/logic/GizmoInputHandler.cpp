#include <kestrane/engine/logic/GizmoInputHandler.h>

#include <kestrane/core/event/EventNames.h>
#include <kestrane/core/utils/NumberText.h>
#include <kestrane/engine/logic/LogicManager.h>
#include <kestrane/engine/logic/RotationGizmo.h>
#include <kestrane/engine/logic/RulerGizmo.h>
#include <kestrane/engine/logic/TranslationGizmo.h>
#include <kestrane/engine/logic/detail/GizmoScene.h>
#include <kestrane/engine/logic/detail/PayloadNumbers.h>
#include <kestrane/engine/window/ILayout.h>
#include <kestrane/engine/window/Viewport.h>
#include <kestrane/engine/window/Window.h>
#include <kestrane/scene/SceneManager.h>
#include <kestrane/scene/nodes/Node.h>

#include <boost/make_shared.hpp>

#include <algorithm>

namespace kestrane::engine::logic {

namespace arguments = core::event::arguments;
namespace names = core::event::names;
using core::event::Event;
using core::interfaces::IInputValidator;
using Eigen::Vector2i;

namespace {

/// Why a pick was asked for, in the last argument of "ObjectPicked".
namespace purposes {
constexpr char gizmoPress[] = "";
constexpr char gizmoHover[] = "GZ_HIGHLIGHT";
constexpr char rulerPress[] = "ruler";
constexpr char rulerHover[] = "rulerMove";
} // namespace purposes

/// What a stream makes of a row vector, but in no locale: each number is as wide as the widest.
std::string rowText(const Eigen::Vector3f& vector) {
    std::vector<std::string> numbers;
    std::size_t width = 0;
    for (const float value : vector) {
        numbers.push_back(core::utils::toText(value, core::utils::streamDigits));
        width = std::max(width, numbers.back().size());
    }
    std::string text;
    for (const std::string& number : numbers)
        text += std::string(width - number.size(), ' ') + number + ' ';
    text.pop_back();
    return text;
}

} // namespace

GizmoInputHandler::GizmoInputHandler(boost::shared_ptr<LogicManager> logicManager, std::string name)
    : EventBase(logicManager ? logicManager->getEventManager() : nullptr), name_(std::move(name)),
      logicManager_(logicManager),
      scene_(boost::make_shared<detail::GizmoScene>(EventBase::getEventManager())),
      translation_(boost::make_shared<TranslationGizmo>(this, scene_)),
      rotation_(boost::make_shared<RotationGizmo>(this, scene_)),
      ruler_(boost::make_shared<RulerGizmo>(this, scene_)) {
    scene_->furnish(ruler_->getNode());
    if (window::Window* window = logicManager ? logicManager->getWindow() : nullptr)
        window->addAuxRenderScene(scene_);
    registerHandlers();
}

GizmoInputHandler::~GizmoInputHandler() {
    EventBase::setEventManager({});
}

void GizmoInputHandler::registerHandlers() {
    using Handler = GizmoInputHandler;
    const auto on = [this](const char* name, void (Handler::*handle)(Event)) {
        registerHandler(name, [this, handle](Event event) { (this->*handle)(std::move(event)); });
    };
    on(names::objectPicked, &Handler::handleObjectPicked);
    on(names::objectSelected, &Handler::handleObjectSelected);
    on(names::activeCamera, &Handler::handleActiveCamera);
    on(names::setManipulator, &Handler::handleSetManipulator);
    on(names::setManipulatorMode, &Handler::handleSetManipulatorMode);
    on(names::newLayout, &Handler::handleNewLayout);
}

std::vector<boost::shared_ptr<input::MouseInputAction>> GizmoInputHandler::makeActions() {
    using Handler = GizmoInputHandler;
    using Callback = bool (Handler::*)(Vector2i, Vector2i);
    const auto bound = [this](Callback callback) {
        return [this, callback](Vector2i movement, Vector2i position, const input::WheelAmounts&) {
            return (this->*callback)(movement, position);
        };
    };
    const auto make = [&](const char* name, input::mouse::Buttons button, Callback activate,
                          Callback deactivate) {
        return boost::make_shared<input::MouseInputAction>(input::MouseInputAction{
            name, button, input::keyboard::NoModifier, bound(activate), bound(deactivate)});
    };
    return {make("Mouse Gizmo Translation", input::mouse::Left, &Handler::mouseActionActivate,
                 &Handler::mouseActionDone),
            make("Mouse Gizmo Move", input::mouse::NoButton, &Handler::mouseMoveActionActivate,
                 &Handler::noOp)};
}

void GizmoInputHandler::attach() {
    if (selectedNode_.exchange({})) {
        selection_.set({});
        scene_->mirror({});
    }
    {
        // What was dragged so far belongs to the old scene, and is not to be undone in this one.
        const std::lock_guard lock(dragMutex_);
        haltDrag();
        pending_ = {};
        pendingNode_.reset();
        total_ = {};
    }
    pressUnanswered_ = false;
    if (activeTool_ == ruler_.get())
        ruler_->setActive(true);
    for (const auto& action : actions_)
        keepMouseInputAction(action);
}

// Parts and settings

void GizmoInputHandler::setEventManager(boost::shared_ptr<core::event::EventManager> eventManager) {
    EventBase::setEventManager(eventManager);
    scene_->setEventManager(std::move(eventManager));
    pressUnanswered_ = false;
}

void GizmoInputHandler::setActiveCamera(boost::shared_ptr<camera::ICamera> camera) {
    activeCamera_.set(std::move(camera));
}

boost::shared_ptr<camera::ICamera> GizmoInputHandler::getActiveCamera() {
    return activeCamera_.get();
}

void GizmoInputHandler::handleActiveCamera(Event event) {
    activeCamera_.set(scene_->getCameraInstanceByID(event.data().getArg(1)));
}

void GizmoInputHandler::handleNewLayout(Event) {}

boost::shared_ptr<scenegraph::IRenderScene> GizmoInputHandler::getRenderScene() {
    return scene_;
}

boost::shared_ptr<window::ILayout> GizmoInputHandler::getLayout() {
    const auto logicManager = logicManager_.lock();
    return logicManager ? logicManager->getLayout() : nullptr;
}

boost::shared_ptr<window::Viewport> GizmoInputHandler::getGizmoViewport() {
    const auto layout = getLayout();
    return layout ? layout->getViewport(static_cast<int>(layout->getActiveViewport())) : nullptr;
}

void GizmoInputHandler::setInputValidator(boost::shared_ptr<IInputValidator> validator) {
    validator_.set(std::move(validator));
}

boost::shared_ptr<IInputValidator> GizmoInputHandler::getInputValidator() {
    return validator_.get();
}

// The tool and the selection

void GizmoInputHandler::handleSetManipulator(Event event) {
    IManipulator* chosen = nullptr;
    for (IManipulator* tool : {translation_.get(), rotation_.get(), ruler_.get()})
        if (tool->getFunction() == event.data().getArg(1))
            chosen = tool;

    IManipulator* const previous = activeTool_.exchange(chosen);
    if (previous)
        previous->setActive(false);
    if (chosen) {
        chosen->setCoordinateSystem(coordinateSystem_);
        chosen->setActive(true);
    }
    if (chosen != previous)
        haltDrag();
    attachManipulator();
    pressUnanswered_ = false;
    toolChanged_ = true;
}

void GizmoInputHandler::handleSetManipulatorMode(Event event) {
    const bool isLocal = event.data().getArg(1) == arguments::object;
    const std::lock_guard lock(dragMutex_);
    // The pointer moved along the axes that were shown.
    followPointer();
    coordinateSystem_ = isLocal ? IManipulator::Local : IManipulator::World;
    if (IManipulator* const tool = activeTool_)
        tool->setCoordinateSystem(coordinateSystem_);
}

void GizmoInputHandler::handleObjectSelected(Event event) {
    const std::string nodeID = event.data().getArg(1);
    if (nodeID != selection_.get().nodeID)
        haltDrag();
    selection_.set({nodeID, true});
}

bool GizmoInputHandler::followSelection(LogicManager& logicManager) {
    const Selection selection = selection_.with([](Selection& stored) {
        return Selection{stored.nodeID, std::exchange(stored.changed, false)};
    });
    if (!selection.changed)
        return false;

    const auto sceneManager = logicManager.getSceneManager();
    const auto node = sceneManager ? sceneManager->getNodeByID(selection.nodeID) : nullptr;
    selectedNode_.set(node);
    if (node)
        attachSelectedNode(node);
    else
        scene_->mirror({});
    return true;
}

void GizmoInputHandler::attachSelectedNode(boost::shared_ptr<scene::Node> node) {
    if (!node)
        return;
    scene_->mirror(node);
    attachManipulator();
}

void GizmoInputHandler::attachManipulator() {
    const std::lock_guard lock(hangingMutex_);
    IManipulator* const tool = activeTool_;
    if (!tool || tool == ruler_.get())
        return scene_->show({});
    scene_->show(tool->getNode());
    tool->setHighlight(IGizmo::noPart);
}

// The mouse

bool GizmoInputHandler::processEvent(input::KeyStates& keys, int& modifiers,
                                     input::ButtonStates buttons, Vector2i& position,
                                     input::WheelAmounts wheel) {
    return InputActionHandler::processEvent(keys, modifiers, std::move(buttons), position,
                                            std::move(wheel));
}

bool GizmoInputHandler::mouseActionActivate(Vector2i, Vector2i position) {
    const IManipulator* const tool = activeTool_;
    const bool isRuler = tool == ruler_.get();
    const auto layout = getLayout();
    if (!layout || !tool || (!isRuler && selection_.get().nodeID.empty()))
        return false;

    const std::lock_guard lock(dragMutex_);
    if (!std::exchange(pressed_, true)) {
        mousePosition_ = position;
        pressUnanswered_ = true;
        if (isRuler)
            layout->pickScene(position.x(), position.y(), purposes::rulerPress);
        else
            layout->pickGizmos(position.x(), position.y(), purposes::gizmoPress);
    } else if (draggedTool_) {
        mousePosition_ = position;
        moved_ = true;
    }
    return true;
}

bool GizmoInputHandler::mouseMoveActionActivate(Vector2i, Vector2i position) {
    const IManipulator* const tool = activeTool_;
    const bool isRuler = tool == ruler_.get();
    const auto layout = getLayout();
    if (!layout || !tool || (!isRuler && !selectedNode_.get()))
        return false;

    // A renderer keeps only its latest request, so a hover would swallow a click within one frame.
    if (pressUnanswered_)
        return true;

    const std::lock_guard lock(dragMutex_);
    const Vector2i previous = std::exchange(mousePosition_, position);
    if (isRuler)
        layout->pickScene(previous.x(), previous.y(), purposes::rulerHover);
    else
        layout->pickGizmos(position.x(), position.y(), purposes::gizmoHover);
    return true;
}

bool GizmoInputHandler::mouseActionDone(Vector2i, Vector2i) {
    std::unique_lock lock(dragMutex_);
    pressed_ = false;
    if (!draggedTool_)
        return false;
    followPointer();
    std::exchange(draggedTool_, nullptr)->stop();
    announceDrag();
    if (beginning_)
        return true;

    // The validator may lock the scene, whose update may be waiting for this lock.
    lock.unlock();
    if (const auto validator = validator_.get())
        validator->manipulationFinished();
    return true;
}

bool GizmoInputHandler::noOp(Vector2i, Vector2i) {
    return false;
}

// The answers to picks

/// The arguments of "ObjectPicked" that matter here. A miss has no node and no point.
struct GizmoInputHandler::Pick {
    explicit Pick(const core::event::EventData& data)
        : nodeID(data.getArg(1)), point(data.getArg(4)), tag(data.getArg(5)),
          purpose(data.getArg(6)) {}

    std::string nodeID;
    std::string point;
    std::string tag;
    std::string purpose;
};

void GizmoInputHandler::handleObjectPicked(Event event) {
    const Pick pick(event.data());
    if (pick.tag == window::gizmoPickTag)
        handleGizmoPick(pick);
    else if (activeTool_ == ruler_.get())
        handleRulerPick(pick);
    if (pick.purpose != purposes::gizmoHover && pick.purpose != purposes::rulerHover)
        pressUnanswered_ = false;
}

void GizmoInputHandler::handleGizmoPick(const Pick& pick) {
    if (pick.nodeID.empty() && pick.purpose != purposes::gizmoHover)
        return passPressToSelection();
    IManipulator* const tool = activeTool_;
    if (tool && highlightAndGrab(*tool, tool->findID(pick.nodeID)))
        announceBeginning();
}

void GizmoInputHandler::passPressToSelection() {
    const auto layout = getLayout();
    const std::lock_guard lock(dragMutex_);
    if (layout)
        layout->pickScene(mousePosition_.x(), mousePosition_.y(), arguments::selection);
}

void GizmoInputHandler::handleRulerPick(const Pick& pick) {
    const auto point = detail::parseNumbers<Eigen::Vector3f>(pick.point);
    const bool hit = !pick.nodeID.empty();
    if (pick.purpose == purposes::rulerPress)
        ruler_->start(getGizmoViewport(), point.x(), point.y(), point.z(), hit);
    else if (pick.purpose == purposes::rulerHover && hit)
        ruler_->update(point.x(), point.y(), point.z());
    else if (pick.purpose == purposes::rulerHover)
        ruler_->stop();
}

// The drag

bool GizmoInputHandler::highlightAndGrab(IManipulator& tool, int part) {
    const auto viewport = getGizmoViewport();
    const std::lock_guard lock(dragMutex_);

    // The answer to a late hover may have begun the drag already.
    if (draggedTool_)
        return false;
    tool.setHighlight(part);
    if (part < 0 || !pressed_)
        return false;

    draggedTool_ = &tool;
    draggedNodeID_ = selection_.get().nodeID;
    beginning_ = true;
    total_ = {};
    const Eigen::Vector2f pointer = mousePosition_.cast<float>();
    tool.start(viewport, pointer.x(), pointer.y(), 0, part);
    return true;
}

void GizmoInputHandler::announceBeginning() {
    const auto validator = validator_.get();
    if (validator)
        validator->manipulationStarted();

    // A release in the meantime has left its call to this thread, to keep the two in order.
    std::unique_lock lock(dragMutex_);
    beginning_ = false;
    const bool released = !draggedTool_;
    lock.unlock();
    if (validator && released)
        validator->manipulationFinished();
}

void GizmoInputHandler::haltDrag() {
    const std::lock_guard lock(dragMutex_);
    followPointer();
    if (draggedTool_)
        draggedTool_->stop();
}

bool GizmoInputHandler::followPointer() {
    if (!std::exchange(moved_, false) || !draggedTool_)
        return false;
    const Eigen::Vector2f pointer = mousePosition_.cast<float>();
    draggedTool_->update(pointer.x(), pointer.y(), 0);
    return true;
}

bool GizmoInputHandler::update(boost::posix_time::time_duration) {
    const auto logicManager = logicManager_.lock();
    if (!logicManager)
        return false;
    bool changed = toolChanged_.exchange(false);
    changed |= applyDrag();
    changed |= followSelection(*logicManager);
    return changed;
}

bool GizmoInputHandler::applyDrag() {
    const auto validator = validator_.get();
    const std::lock_guard lock(dragMutex_);
    const bool moved = selectedNode_.get() && followPointer();
    const Motion step = std::exchange(pending_, {});
    const auto node = std::exchange(pendingNode_, nullptr);
    if (!node)
        return moved;
    if (step.rotates() && !(validator && validator->vetoRotation(node->getID(), step.rotation)))
        node->rotate(step.rotation);
    if (step.translates() &&
        !(validator && validator->vetoTranslation(node->getID(), step.translation)))
        node->move(step.translation);
    return moved || step.rotates() || step.translates();
}

void GizmoInputHandler::addObjectTranslation(Eigen::Vector3f translation) {
    const std::lock_guard lock(dragMutex_);
    notePendingNode();
    pending_.translation += translation;
    total_.translation += translation;
}

void GizmoInputHandler::addObjectRotation(Eigen::Matrix3f rotation) {
    const std::lock_guard lock(dragMutex_);
    notePendingNode();
    pending_.rotation *= rotation;
    total_.rotation *= rotation;
}

void GizmoInputHandler::notePendingNode() {
    // A step that is reported outside update() may be applied after the selection has changed.
    if (!pendingNode_)
        pendingNode_ = selectedNode_.get();
}

void GizmoInputHandler::announceDrag() {
    const std::string subject = draggedNodeID_ + ',';
    if (total_.translates())
        triggerEvent(names::translationAction, subject + rowText(total_.translation));
    if (total_.rotates())
        triggerEvent(
            names::rotationAction,
            subject + core::utils::floatListText(total_.rotation.data(), total_.rotation.size()));
}

} // namespace kestrane::engine::logic
