#pragma once

#include <kestrane/core/logger/IWriter.h>

#include <boost/shared_ptr.hpp>

#include <atomic>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace kestrane::core::logger {

/// Passes messages to its writers, the latest added first, and flushes each at once, so that a log
/// is complete up to its last message even if the process stops abruptly.
///
/// A member of the component that logs; see setUpLogger(). Any thread may use it.
class KESTRANE_CORE_API Logger {
public:
    /// The switch for all loggers of the process.
    static std::atomic<bool> active;

    Logger();
    virtual ~Logger();

    /// A logger that is not additive drops its other writers. False for an empty pointer.
    bool addWriter(boost::shared_ptr<IWriter> writer);

    /// Adds the shared writer of that file, with whatever decorator it has.
    bool addFileWriter(std::string fileName);
    bool addConsoleWriter();

    /// Logs `value` as a stream formats it. Each insertion of a chain is a message of its own.
    template <typename T>
    Logger& operator<<(const T& value) {
        if (isGlobalActive() && isActive()) {
            std::ostringstream text;
            text << value;
            log(text.str());
        }
        return *this;
    }

    void log(std::string message);

    /// The entry point for a scripting layer.
    void logFromLua(const char* message);

    void flush();

    unsigned getWritersCount() const;

    bool isAdditive() const;
    void setAdditive(bool additive);

    /// This logger's own switch. It writes only while both switches are on.
    bool isActive() const;
    void setActive(bool enabled);

    static bool isGlobalActive();
    static void setGlobalActive(bool enabled);

private:
    void flushWriters();

    mutable std::mutex lock_;
    std::vector<boost::shared_ptr<IWriter>> writers_;
    bool additive_ = true;
    bool enabled_ = true;
};

} // namespace kestrane::core::logger
