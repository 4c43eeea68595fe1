#include <kestrane/core/logger/ConsoleWriter.h>

#include <kestrane/core/logger/BasicDecorator.h>

#include <boost/make_shared.hpp>

#include <iostream>
#include <mutex>

namespace kestrane::core::logger {

namespace {

/// More than this goes to the stream without waiting for a flush.
constexpr std::size_t longestPendingText = 64 * 1024;

/// Set once the pending text is gone, while the process ends. Static objects of a host may still
/// log after that, and their text then goes to the stream at once.
bool pendingTextGone = false;

/// What the writers have written and not yet flushed. One for all of them, since they share the
/// stream. Whatever is left reaches the stream when the process ends.
class PendingText {
public:
    ~PendingText() {
        flush();
        pendingTextGone = true;
    }

    void append(const std::string& text) {
        text_ += text;
        if (text_.size() > longestPendingText)
            hand();
    }

    void flush() {
        hand();
        std::cerr.flush();
    }

private:
    void hand() {
        std::cerr.write(text_.data(), static_cast<std::streamsize>(text_.size()));
        text_.clear();
    }

    std::string text_;
};

/// Guards the pending text and the decorators, which writers may share.
std::mutex consoleMutex;
PendingText pendingText;

} // namespace

ConsoleWriter::ConsoleWriter() : decorator_(boost::make_shared<BasicDecorator>()) {}

ConsoleWriter::~ConsoleWriter() = default;

void ConsoleWriter::write(std::string message) {
    const std::lock_guard lock(consoleMutex);
    const std::string text = decorator_->decorate(std::move(message));
    if (pendingTextGone)
        std::cerr << text;
    else
        pendingText.append(text);
}

void ConsoleWriter::flush() {
    const std::lock_guard lock(consoleMutex);
    if (pendingTextGone)
        std::cerr.flush();
    else
        pendingText.flush();
}

bool ConsoleWriter::setDecorator(boost::shared_ptr<IDecorator> decorator) {
    if (!decorator)
        return false;
    const std::lock_guard lock(consoleMutex);
    decorator_.swap(decorator);
    return true;
}

} // namespace kestrane::core::logger
