#include <kestrane/core/logger/BasicDecorator.h>

#include <kestrane/core/logger/detail/TimeStamp.h>

namespace kestrane::core::logger {

BasicDecorator::~BasicDecorator() = default;

std::string BasicDecorator::decorate(std::string message) {
    // One allocation for the line: a message is logged for each node that a document instances.
    const detail::TimeStamp stamp;
    std::string line;
    line.reserve(stamp.text().size() + message.size() + 1);
    line.append(stamp.text()).append(message).push_back('\n');
    return line;
}

} // namespace kestrane::core::logger
