#include "Hand.h"

#include <kestrane/core/event/EventManager.h>
#include <kestrane/core/event/EventNames.h>
#include <kestrane/engine/logic/LogicManager.h>

#include <chrono>
#include <thread>

namespace kestrane::soak {

namespace {

namespace keyboard = engine::input::keyboard;
namespace mouse = engine::input::mouse;
namespace names = core::event::names;
namespace arguments = core::event::arguments;

} // namespace

Hand::Hand(boost::shared_ptr<engine::logic::LogicManager> logic,
           boost::shared_ptr<core::event::EventManager> events, Eigen::Vector2i windowSize,
           NodeIDs nodeIDs, std::uint32_t seed)
    : logic_(std::move(logic)), events_(std::move(events)), size_(std::move(windowSize)),
      nodeIDs_(std::move(nodeIDs)), random_(seed) {}

void Hand::step() {
    const keyboard::Modifiers held = anyOf<keyboard::Modifiers>(
        {keyboard::NoModifier, keyboard::NoModifier, keyboard::Shift, keyboard::Control});
    switch (between(0, 7)) {
    case 0:
        logic_->MouseMove(between(0, size_.x() - 1), between(0, size_.y() - 1), held);
        break;
    case 1:
    case 2:
        drag(held);
        break;
    case 3:
        logic_->MouseWheel(0, between(-3, 3), between(0, size_.x() - 1), between(0, size_.y() - 1),
                           held);
        break;
    case 4:
        pressKey(held);
        break;
    case 5:
        between(0, 1) ? logic_->undo() : logic_->redo();
        break;
    case 6:
        events_->triggerEvent(names::setManipulator,
                              anyOf<std::string>({arguments::translation, arguments::rotation,
                                                  arguments::ruler, "none"}));
        events_->triggerEvent(names::setManipulatorMode,
                              anyOf<std::string>({arguments::object, "world"}));
        break;
    case 7:
        if (const auto nodes = nodeIDs_(); !nodes.empty())
            events_->triggerEvent(names::selectObject, anyOf(nodes));
        break;
    }
}

void Hand::drag(int modifiers) {
    const auto held = static_cast<keyboard::Modifiers>(modifiers);
    const mouse::Buttons button =
        anyOf<mouse::Buttons>({mouse::Left, mouse::Left, mouse::Right, mouse::Middle});
    int x = between(0, size_.x() - 1);
    int y = between(0, size_.y() - 1);
    logic_->MouseMove(x, y, held);
    logic_->MouseButtonDown(button, x, y, held);
    for (int moves = between(0, 8); moves > 0; --moves) {
        x += between(-20, 20);
        y += between(-20, 20);
        logic_->MouseMove(x, y, held);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    logic_->MouseButtonUp(button, x, y, held);
}

void Hand::pressKey(int modifiers) {
    const unsigned key = anyOf<unsigned>({'W', 'A', 'S', 'D', 'Q', 'E', 'R', 'F', 'Z'});
    logic_->KeyDown(key, modifiers);
    std::this_thread::sleep_for(std::chrono::milliseconds(between(0, 20)));
    logic_->KeyUp(key, modifiers);
}

int Hand::between(int least, int most) {
    return std::uniform_int_distribution(least, most)(random_);
}

} // namespace kestrane::soak
