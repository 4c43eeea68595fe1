#pragma once

#include <kestrane/core/logger/IWriter.h>

#include <boost/filesystem/path.hpp>

#include <mutex>

namespace kestrane::core::logger {

/// Appends to a file in the logs folder, at first through a BasicDecorator. Each message goes to
/// the system as it is written, in one piece, so that nothing waits in the process for a flush.
///
/// Loggers on any threads may share one. If the file cannot be opened, messages are dropped.
class KESTRANE_CORE_API FileWriter : public IWriter {
public:
    /// Writes to "core.log".
    FileWriter();

    /// Throws boost::filesystem::filesystem_error when the search for the logs folder fails.
    explicit FileWriter(std::string fileName);

    void write(std::string message) override;
    void flush() override;
    bool setDecorator(boost::shared_ptr<IDecorator> decorator) override;

    virtual ~FileWriter();

    /// The full path of the file.
    boost::filesystem::path getLogsPath() const;

private:
    static boost::filesystem::path findLogsPath(boost::filesystem::path start);

    std::mutex mutex_;
    boost::shared_ptr<IDecorator> decorator_;
    const boost::filesystem::path filePath_;
    const int file_; ///< -1 if the file could not be opened.
};

} // namespace kestrane::core::logger
