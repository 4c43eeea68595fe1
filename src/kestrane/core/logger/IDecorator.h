#pragma once

#include <kestrane/core/Export.h>

#include <string>

namespace kestrane::core::logger {

/// Turns a message into the text that a writer puts out.
class KESTRANE_CORE_API IDecorator {
public:
    virtual std::string decorate(std::string message) = 0;

protected:
    ~IDecorator() = default;
};

} // namespace kestrane::core::logger
