#include <kestrane/core/logger/RawDecorator.h>

namespace kestrane::core::logger {

RawDecorator::~RawDecorator() = default;

std::string RawDecorator::decorate(std::string message) {
    return message;
}

} // namespace kestrane::core::logger
