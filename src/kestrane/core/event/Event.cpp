#include <kestrane/core/event/Event.h>

#include <ctime>
#include <ostream>

namespace kestrane::core::event {

Event::Event(EventType type, EventData data, std::string uniqueID)
    : type_(std::move(type)), data_(std::move(data)), creationTime_(std::time(nullptr)),
      uniqueID_(std::move(uniqueID)) {}

EventType Event::getEventType() const {
    return type_;
}

EventData Event::getEventData() const {
    return data_;
}

std::string Event::getUniqueID() const {
    return uniqueID_;
}

void Event::setUniqueID(std::string uniqueID) {
    uniqueID_ = std::move(uniqueID);
}

std::string Event::toString() const {
    return "Event( " + type_.getID() + ", " + data_.getData() + ")";
}

std::ostream& operator<<(std::ostream& stream, const Event& event) {
    return stream << event.toString();
}

} // namespace kestrane::core::event
