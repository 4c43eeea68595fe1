#include <kestrane/core/logger/BasicRawDecorator.h>

#include <kestrane/core/logger/detail/TimeStamp.h>

namespace kestrane::core::logger {

BasicRawDecorator::~BasicRawDecorator() = default;

std::string BasicRawDecorator::decorate(std::string message) {
    if (atLineStart_)
        message.insert(0, detail::timeStamp());
    atLineStart_ = message.find('\n') != message.npos;
    return message;
}

} // namespace kestrane::core::logger
