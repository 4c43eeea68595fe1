#include <kestrane/core/logger/Logger.h>

#include <kestrane/core/logger/ConsoleWriter.h>
#include <kestrane/core/logger/FileWriterFactory.h>

#include <boost/make_shared.hpp>

#include <string_view>

namespace kestrane::core::logger {

namespace {

/// Whether a host reading the log after a crash must find `message` there.
bool isError(std::string_view message) {
    for (const std::string_view level : {"[ERROR] ", "[EXCEPTION] ", "[CG_ERROR] "})
        if (message.substr(0, level.size()) == level)
            return true;
    return false;
}

} // namespace

std::atomic<bool> Logger::active = true;

Logger::Logger() = default;

Logger::~Logger() {
    flushWriters();
}

bool Logger::addWriter(boost::shared_ptr<IWriter> writer) {
    if (!writer)
        return false;
    const std::lock_guard lock(lock_);
    if (!additive_)
        writers_.clear();
    writers_.insert(writers_.begin(), std::move(writer));
    return true;
}

bool Logger::addFileWriter(std::string fileName) {
    return addWriter(FileWriterFactory::getInstance()->getFileWriter(std::move(fileName)));
}

bool Logger::addConsoleWriter() {
    return addWriter(boost::make_shared<ConsoleWriter>());
}

void Logger::log(std::string message) {
    const std::lock_guard lock(lock_);
    if (!active || !enabled_)
        return;
    const bool flushNow = batches_ == 0 || isError(message);
    for (const auto& writer : writers_) {
        writer->write(message);
        if (flushNow)
            writer->flush();
    }
}

void Logger::logFromLua(const char* message) {
    log(message ? message : "");
}

void Logger::flush() {
    const std::lock_guard lock(lock_);
    flushWriters();
}

unsigned Logger::getWritersCount() const {
    const std::lock_guard lock(lock_);
    return static_cast<unsigned>(writers_.size());
}

bool Logger::isAdditive() const {
    const std::lock_guard lock(lock_);
    return additive_;
}

void Logger::setAdditive(bool additive) {
    const std::lock_guard lock(lock_);
    additive_ = additive;
}

bool Logger::isActive() const {
    const std::lock_guard lock(lock_);
    return enabled_;
}

void Logger::setActive(bool enabled) {
    const std::lock_guard lock(lock_);
    flushWriters();
    enabled_ = enabled;
}

bool Logger::isGlobalActive() {
    return active;
}

void Logger::setGlobalActive(bool enabled) {
    active = enabled;
}

void Logger::flushWriters() {
    for (const auto& writer : writers_)
        writer->flush();
}

BatchScope::BatchScope(Logger& logger) : logger_(logger) {
    const std::lock_guard lock(logger_.lock_);
    ++logger_.batches_;
}

BatchScope::~BatchScope() {
    const std::lock_guard lock(logger_.lock_);
    if (--logger_.batches_ == 0)
        logger_.flushWriters();
}

} // namespace kestrane::core::logger
