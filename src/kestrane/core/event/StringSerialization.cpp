#include <kestrane/core/event/StringSerialization.h>

#include <utility>

namespace kestrane::core::event {

namespace {

constexpr char separator = '@';

/// What stands before and after the first separator; without one, the whole text twice.
std::pair<std::string, std::string> splitOnce(const std::string& text) {
    const std::size_t position = text.find(separator);
    if (position == text.npos)
        return {text, text};
    return {text.substr(0, position), text.substr(position + 1)};
}

} // namespace

std::string StringSerialization::toString(Event event) {
    return event.type().text() + separator + event.data().text() + separator + event.uniqueID();
}

Event StringSerialization::fromString(std::string text) {
    auto [type, rest] = splitOnce(text);
    auto [data, uniqueID] = splitOnce(rest);
    return Event(std::move(type), std::move(data), std::move(uniqueID));
}

} // namespace kestrane::core::event
