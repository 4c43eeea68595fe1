#pragma once

#include <kestrane/core/logger/FileWriterFactory.h>

#include <support/Eventually.h>

#include <fstream>
#include <iterator>
#include <string>

namespace kestrane::test {

/// What a log file gains from now on. Tests of one program that run side by side share their logs.
class LogTail {
public:
    explicit LogTail(const std::string& fileName)
        : file_(core::logger::FileWriterFactory::getInstance()
                    ->getFileWriter(fileName)
                    ->getLogsPath()
                    .string()),
          start_(std::ifstream(file_, std::ios::ate).tellg()) {}

    /// The file's full path.
    const std::string& path() const { return file_; }

    std::string text() const {
        std::ifstream stream(file_);
        stream.seekg(start_);
        return {std::istreambuf_iterator<char>(stream), {}};
    }

    /// Waits for `message` to appear.
    [[nodiscard]] bool shows(const std::string& message) const {
        return eventually([&] { return text().find(message) != std::string::npos; });
    }

private:
    std::string file_;
    std::streampos start_;
};

} // namespace kestrane::test
