#include <kestrane/core/event/EventType.h>

#include <ostream>

namespace kestrane::core::event {

std::string EventType::getID() const {
    return id_;
}

std::ostream& operator<<(std::ostream& stream, const EventType& type) {
    return stream << type.getID();
}

} // namespace kestrane::core::event
