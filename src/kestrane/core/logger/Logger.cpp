#include <kestrane/core/logger/Logger.h>

#include <kestrane/core/logger/ConsoleWriter.h>
#include <kestrane/core/logger/FileWriterFactory.h>

#include <boost/make_shared.hpp>

namespace kestrane::core::logger {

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
    for (std::size_t i = 0; i < writers_.size(); ++i) {
        const auto& writer = writers_[i];
        writer->write(i + 1 < writers_.size() ? message : std::move(message));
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

} // namespace kestrane::core::logger
