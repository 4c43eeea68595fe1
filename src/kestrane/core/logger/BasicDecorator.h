#pragma once

#include <kestrane/core/logger/IDecorator.h>

namespace kestrane::core::logger {

/// Makes each message a line: "<seconds since 1970> : <message>\n".
class KESTRANE_CORE_API BasicDecorator : public IDecorator {
public:
    std::string decorate(std::string message) override;
    virtual ~BasicDecorator();
};

} // namespace kestrane::core::logger
