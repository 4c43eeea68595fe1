#include <kestrane/core/event/Event.h>

#include <ctime>
#include <ostream>

namespace kestrane::core::event {

namespace {

std::shared_ptr<const std::string> sharedText(std::string text) {
    return text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text));
}

} // namespace

Event::Event(EventType type, EventData data, std::string uniqueID)
    : type_(std::move(type)), data_(std::move(data)), creationTime_(std::time(nullptr)),
      uniqueID_(sharedText(std::move(uniqueID))) {}

EventType Event::getEventType() const {
    return type();
}

EventData Event::getEventData() const {
    return data();
}

std::string Event::getUniqueID() const {
    return uniqueID();
}

const std::string& Event::uniqueID() const {
    static const std::string none;
    return uniqueID_ ? *uniqueID_ : none;
}

void Event::setUniqueID(std::string uniqueID) {
    uniqueID_ = sharedText(std::move(uniqueID));
}

void Event::shareUniqueID(std::shared_ptr<const std::string> uniqueID) {
    uniqueID_ = std::move(uniqueID);
}

void Event::shareContents() {
    if (shared_)
        return;
    shared_ = std::make_shared<const Contents>(Contents{std::move(type_), std::move(data_)});
    type_ = EventType(std::string());
    data_ = EventData(std::string());
}

std::string Event::toString() const {
    return "Event( " + type().getID() + ", " + data().getData() + ")";
}

std::ostream& operator<<(std::ostream& stream, const Event& event) {
    return stream << event.toString();
}

} // namespace kestrane::core::event
