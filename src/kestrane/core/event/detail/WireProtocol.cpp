#include <kestrane/core/event/detail/WireProtocol.h>

#include <kestrane/core/utils/Text.h>

#include <algorithm>
#include <initializer_list>

namespace kestrane::core::event::detail {

namespace {

constexpr char separator = ',';
constexpr std::string_view identifyTag = "I";
constexpr std::string_view listenTag = "L";
constexpr std::string_view eventTag = "E";

Tag tagOf(std::string_view field) {
    if (field == eventTag)
        return Tag::event;
    if (field == listenTag)
        return Tag::listen;
    return field == identifyTag ? Tag::identify : Tag::unknown;
}

std::string lineOf(std::string_view tag, std::initializer_list<std::string_view> fields) {
    std::size_t length = tag.size() + lineEnd.size();
    for (const std::string_view field : fields)
        length += 1 + field.size();

    std::string line;
    line.reserve(length);
    line += tag;
    for (const std::string_view field : fields) {
        line += separator;
        line += field;
    }
    std::replace_if(
        line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    line += lineEnd;
    return line;
}

} // namespace

Message parseLine(std::string_view line) {
    std::vector<std::string_view> fields = utils::split(line, separator);
    if (fields.empty())
        return {};
    const Tag tag = tagOf(fields.front());
    fields.erase(fields.begin());
    for (std::string_view& field : fields)
        field = utils::trimmed(field);
    return {tag, std::move(fields)};
}

Event remoteEvent(std::string_view type, std::string_view data, std::string_view uniqueID) {
    Event event{std::string(type), std::string(data), std::string(uniqueID)};
    event.setRemote(true);
    return event;
}

std::string identifyLine(std::string_view uniqueID) {
    return lineOf(identifyTag, {uniqueID});
}

std::string listenLine(const EventType& type) {
    return lineOf(listenTag, {type.text()});
}

std::string eventLine(const Event& event) {
    return lineOf(eventTag, {event.type().text(), event.data().text(), event.uniqueID()});
}

} // namespace kestrane::core::event::detail
