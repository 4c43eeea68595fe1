#pragma once

#include <kestrane/core/logger/IDecorator.h>

namespace kestrane::core::logger {

/// Leaves messages as they are.
class KESTRANE_CORE_API RawDecorator : public IDecorator {
public:
    std::string decorate(std::string message) override;
    virtual ~RawDecorator();
};

} // namespace kestrane::core::logger
