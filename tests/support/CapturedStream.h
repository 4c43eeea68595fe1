#pragma once

#include <iostream>
#include <sstream>
#include <string>

namespace kestrane::test {

/// Catches what is written to a standard stream, such as the console's share of a log.
///
/// No other thread may write to the stream meanwhile. What is not taken is passed on at the end.
class CapturedStream {
public:
    explicit CapturedStream(std::ostream& stream = std::cerr)
        : stream_(stream), previous_(stream.rdbuf(&buffer_)) {}

    ~CapturedStream() {
        stream_.rdbuf(previous_);
        stream_ << buffer_.str();
    }

    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    /// What has been written since the previous call.
    std::string take() {
        std::string text = buffer_.str();
        buffer_.str("");
        return text;
    }

private:
    std::stringbuf buffer_;
    std::ostream& stream_;
    std::streambuf* previous_;
};

} // namespace kestrane::test
