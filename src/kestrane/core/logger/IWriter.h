#pragma once

#include <kestrane/core/logger/IDecorator.h>

#include <boost/shared_ptr.hpp>

#include <string>

namespace kestrane::core::logger {

/// A place where a logger's messages go. A writer must not call back into its logger.
class KESTRANE_CORE_API IWriter {
public:
    virtual void write(std::string message) = 0;
    virtual void flush() = 0;

    /// Refuses an empty pointer, and then returns false.
    virtual bool setDecorator(boost::shared_ptr<IDecorator> decorator) = 0;

protected:
    ~IWriter() = default;
};

} // namespace kestrane::core::logger
