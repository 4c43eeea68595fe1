#include <kestrane/core/logger/BasicRawDecorator.h>

#include <kestrane/core/logger/detail/TimeStamp.h>

namespace kestrane::core::logger {

BasicRawDecorator::~BasicRawDecorator() = default;

std::string BasicRawDecorator::decorate(std::string message) {
    const bool endsLine = message.find('\n') != message.npos;
    if (atLineStart_)
        message.insert(0, detail::TimeStamp().text());
    atLineStart_ = endsLine;
    return message;
}

} // namespace kestrane::core::logger
