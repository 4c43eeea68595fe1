#include <kestrane/core/logger/ConsoleWriter.h>

#include <kestrane/core/logger/BasicDecorator.h>

#include <boost/make_shared.hpp>

#include <iostream>
#include <mutex>

namespace kestrane::core::logger {

namespace {

/// One for all writers, since they share the stream and may share a decorator.
std::mutex consoleMutex;

} // namespace

ConsoleWriter::ConsoleWriter() : decorator_(boost::make_shared<BasicDecorator>()) {}

ConsoleWriter::~ConsoleWriter() = default;

void ConsoleWriter::write(std::string message) {
    const std::lock_guard lock(consoleMutex);
    std::cerr << decorator_->decorate(std::move(message));
}

void ConsoleWriter::flush() {
    const std::lock_guard lock(consoleMutex);
    // A stream that flushes after each insertion, as standard error does unless a host changes
    // that, has nothing left to flush.
    if (!(std::cerr.flags() & std::ios_base::unitbuf))
        std::cerr.flush();
}

bool ConsoleWriter::setDecorator(boost::shared_ptr<IDecorator> decorator) {
    if (!decorator)
        return false;
    const std::lock_guard lock(consoleMutex);
    decorator_.swap(decorator);
    return true;
}

} // namespace kestrane::core::logger
