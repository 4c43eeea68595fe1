#include "Status.h"

#include <kestrane/core/event/EventNames.h>

namespace kestrane::viewer {

using core::event::Event;
namespace names = core::event::names;

namespace {

/// A message may hold commas itself, so its position is counted from the end.
std::string withoutPosition(std::string payload) {
    for (int coordinate = 0; coordinate < 2; ++coordinate)
        payload = payload.substr(0, payload.rfind(','));
    return payload;
}

std::string labelled(const std::string& label, const std::string& value) {
    return value.empty() ? "" : " | " + label + value;
}

} // namespace

Status::Status(boost::shared_ptr<core::event::EventManager> events) : EventBase(std::move(events)) {
    registerHandler(names::objectSelected,
                    [this](const Event& event) { selection_.set(event.data().getArg(1)); });
    registerHandler(names::measurementDistance,
                    [this](const Event& event) { distance_.set(event.data().getArg(1)); });
    registerHandler(names::setManipulator, [this](const Event&) { distance_.set({}); });
    registerHandler(names::displayMessageAt,
                    [this](const Event& event) { show(withoutPosition(event.data().text())); });
}

Status::~Status() {
    setEventManager({});
}

std::string Status::text() const {
    return labelled("selected: ", selection_.get()) + labelled("distance: ", distance_.get()) +
           labelled("", message_.get());
}

} // namespace kestrane::viewer
