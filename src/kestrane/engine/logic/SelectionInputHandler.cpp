#include <kestrane/engine/logic/SelectionInputHandler.h>

#include <kestrane/core/event/EventNames.h>
#include <kestrane/core/utils/NumberText.h>
#include <kestrane/engine/logic/LogicManager.h>
#include <kestrane/engine/window/ILayout.h>
#include <kestrane/engine/window/Viewport.h>
#include <kestrane/scene/LayerNames.h>
#include <kestrane/scene/Scene.h>

#include <boost/make_shared.hpp>

namespace kestrane::engine::logic {

using core::event::Event;
namespace names = core::event::names;

namespace {

constexpr char pickTag[] = "Picking";
constexpr char defaultTag[] = "SelectionInputHandler";

/// Picks count a node's geometry instances first, and then those of its controller instances.
boost::shared_ptr<scene::InstanceGeometry> instanceAt(const scene::Node& node, unsigned index) {
    const unsigned geometryCount = node.getInstanceGeometryCount();
    if (index < geometryCount)
        return node.getInstanceGeometry(index);
    const auto controller = node.getInstanceController(index - geometryCount);
    return controller ? controller->getInstanceGeometry() : nullptr;
}

std::string materialIDOf(const scene::Node& node, int geometryIndex, int primitiveIndex) {
    if (geometryIndex < 0 || primitiveIndex < 0)
        return {};
    const auto instance = instanceAt(node, geometryIndex);
    const auto geometry = instance ? instance->getGeometry() : nullptr;
    if (!geometry || geometry->getType() != scene::IGeometry::Type::Mesh)
        return {};

    const auto mesh = boost::dynamic_pointer_cast<scene::Mesh>(geometry);
    const auto primitive = mesh ? mesh->getPrimitive(primitiveIndex) : nullptr;
    const auto material =
        primitive ? instance->getMaterial(primitive->getMaterialSymbol()) : nullptr;
    return material ? material->getMaterialID() : std::string();
}

} // namespace

SelectionInputHandler::SelectionInputHandler(boost::shared_ptr<LogicManager> logicManager)
    : EventBase(logicManager ? logicManager->getEventManager() : nullptr),
      logicManager_(logicManager),
      selectionAction_(boost::make_shared<input::MouseInputAction>(input::MouseInputAction{
          "Mouse Selection", input::mouse::Left, input::keyboard::NoModifier,
          [this](auto delta, auto position, auto) { return mouseActionActivate(delta, position); },
          [this](auto delta, auto position, auto) { return mouseActionDone(delta, position); }})) {
    EventBase::registerHandler(names::objectPicked,
                               [this](Event event) { handleObjectPicked(std::move(event)); });
    EventBase::registerHandler(names::selectObject,
                               [this](Event event) { handleSelectObject(std::move(event)); });
}

SelectionInputHandler::~SelectionInputHandler() {
    EventBase::setEventManager(nullptr);
}

void SelectionInputHandler::attach() {
    const auto logicManager = logicManager_.lock();
    if (!logicManager)
        return;

    pending_.set(std::nullopt);
    if (selectedNode_ && selectedNode_->getSceneManager() != logicManager->getSceneManager())
        select(nullptr);

    keepMouseInputAction(selectionAction_);
}

// Input thread

bool SelectionInputHandler::processEvent(input::KeyStates& keys, int& modifiers,
                                         input::ButtonStates buttons, Eigen::Vector2i& position,
                                         input::WheelAmounts wheel) {
    return picking_ && InputActionHandler::processEvent(keys, modifiers, std::move(buttons),
                                                        position, std::move(wheel));
}

bool SelectionInputHandler::mouseActionActivate(Eigen::Vector2i, Eigen::Vector2i position) {
    const auto logicManager = logicManager_.lock();
    if (!logicManager)
        return false;

    if (!std::exchange(pressed_, true))
        if (const auto layout = logicManager->getLayout())
            layout->pickScene(position.x(), position.y(), core::event::arguments::selection);
    return true;
}

bool SelectionInputHandler::mouseActionDone(Eigen::Vector2i, Eigen::Vector2i) {
    pressed_ = false;
    return false;
}

// Dispatch thread

void SelectionInputHandler::handleObjectPicked(Event event) {
    const core::event::EventData& data = event.data();
    if (data.getArg(5) != window::scenePickTag ||
        data.getArg(6) != core::event::arguments::selection)
        return;

    const auto indexAt = [&](int n) { return core::utils::parseInt(data.getArg(n)).value_or(-1); };
    pending_.set(Request{data.getArg(1), pickTag, indexAt(2), indexAt(3)});
}

void SelectionInputHandler::handleSelectObject(Event event) {
    const std::string tag = event.data().getArg(2);
    pending_.set(Request{event.data().getArg(1), tag.empty() ? defaultTag : tag, 0, 0});
}

// Scene-update thread

bool SelectionInputHandler::update(boost::posix_time::time_duration) {
    const auto logicManager = logicManager_.lock();
    const std::optional<Request> request = pending_.exchange(std::nullopt);
    if (!logicManager || !request)
        return false;

    const auto sceneManager = logicManager->getSceneManager();
    select(sceneManager ? sceneManager->getNodeByID(request->nodeID) : nullptr);
    announce(*request);
    return true;
}

void SelectionInputHandler::select(boost::shared_ptr<scene::Node> node) {
    if (selectedNode_)
        selectedNode_->removeFromLayer(scene::layers::selected);
    selectedNode_ = std::move(node);
    if (selectedNode_)
        selectedNode_->addToLayer(scene::layers::selected);
}

void SelectionInputHandler::announce(const Request& request) {
    if (selectedNode_) {
        triggerEvent(names::objectSelected, request.nodeID + ',' + request.tag);
        triggerEvent(names::materialSelected,
                     materialIDOf(*selectedNode_, request.geometryIndex, request.primitiveIndex));
    } else {
        triggerEvent(names::objectSelected, "");
        triggerEvent(names::materialSelected, "");
    }
    triggerEvent(names::updateViews, "");
}

} // namespace kestrane::engine::logic
