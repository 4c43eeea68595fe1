#include <kestrane/core/logger/BasicDecorator.h>

#include <kestrane/core/logger/detail/TimeStamp.h>

namespace kestrane::core::logger {

BasicDecorator::~BasicDecorator() = default;

std::string BasicDecorator::decorate(std::string message) {
    return detail::timeStamp() + message + '\n';
}

} // namespace kestrane::core::logger
