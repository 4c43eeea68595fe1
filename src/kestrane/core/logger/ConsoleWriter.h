#pragma once

#include <kestrane/core/logger/IWriter.h>

namespace kestrane::core::logger {

/// Writes to standard error, at first through a BasicDecorator. Copies share the decorator.
class KESTRANE_CORE_API ConsoleWriter : public IWriter {
public:
    ConsoleWriter();

    void write(std::string message) override;
    void flush() override;
    bool setDecorator(boost::shared_ptr<IDecorator> decorator) override;

    virtual ~ConsoleWriter();

private:
    boost::shared_ptr<IDecorator> decorator_;
};

} // namespace kestrane::core::logger
