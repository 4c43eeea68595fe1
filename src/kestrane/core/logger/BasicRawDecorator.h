#pragma once

#include <kestrane/core/logger/IDecorator.h>

namespace kestrane::core::logger {

/// For lines written in pieces. Adds no line end, and puts "<seconds since 1970> : " only before
/// the first message and before each one that follows a message with a line end in it.
class KESTRANE_CORE_API BasicRawDecorator : public IDecorator {
public:
    std::string decorate(std::string message) override;
    virtual ~BasicRawDecorator();

private:
    bool atLineStart_ = true;
};

} // namespace kestrane::core::logger
