#include <kestrane/core/event/EventData.h>

#include <kestrane/core/utils/Text.h>

#include <ostream>

namespace kestrane::core::event {

std::string EventData::getData() const {
    return data_;
}

std::string EventData::getArg(int n) const {
    if (n < 1)
        return {};
    std::string_view rest = data_;
    for (; n > 1; --n) {
        const std::size_t comma = rest.find(',');
        if (comma == rest.npos)
            return {};
        rest.remove_prefix(comma + 1);
    }
    return std::string(utils::trimmed(rest.substr(0, rest.find(','))));
}

std::ostream& operator<<(std::ostream& stream, const EventData& data) {
    return stream << data.getData();
}

} // namespace kestrane::core::event
