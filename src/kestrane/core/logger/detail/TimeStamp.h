#pragma once

#include <charconv>
#include <ctime>
#include <string>
#include <string_view>

namespace kestrane::core::logger::detail {

/// What a line of a log starts with: the seconds since 1970, then " : ".
class TimeStamp {
public:
    TimeStamp() {
        constexpr std::string_view separator = " : ";
        char* end =
            std::to_chars(text_, text_ + digits, static_cast<long long>(std::time(nullptr))).ptr;
        size_ = static_cast<std::size_t>(separator.copy(end, separator.size()) + (end - text_));
    }

    std::string_view text() const { return {text_, size_}; }

private:
    static constexpr std::size_t digits = 20;
    char text_[digits + 3];
    std::size_t size_;
};

} // namespace kestrane::core::logger::detail
