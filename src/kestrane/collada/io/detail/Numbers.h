#pragma once

#include <array>
#include <charconv>
#include <cstdint>
#include <string>
#include <type_traits>

// The numbers of a document, to and from text. Unlike those of events they are read leniently.

namespace kestrane::collada::io {

/// Reads the number at `position` and returns where it ends. Text that is no number reads as 0.
const char* readNumber(const char* position, const char* end, double& value);

/// The same for an integer, of which the low bits are kept.
template <typename Integer, std::enable_if_t<std::is_integral_v<Integer>, int> = 0>
const char* readNumber(const char* position, const char* end, Integer& value) {
    const bool negative = position != end && *position == '-';
    if (negative || (position != end && *position == '+'))
        ++position;
    std::uint64_t magnitude = 0;
    for (; position != end && *position >= '0' && *position <= '9'; ++position)
        magnitude = magnitude * 10 + static_cast<unsigned>(*position - '0');
    value = static_cast<Integer>(negative ? -magnitude : magnitude);
    return position;
}

/// Whether a float can hold `value` exactly.
bool isSinglePrecision(double value);

/// Appends a short text that reads back as `value`: as the same float, if a float can hold it.
void appendNumber(double value, std::string& text);

template <typename Integer, std::enable_if_t<std::is_integral_v<Integer>, int> = 0>
void appendNumber(Integer value, std::string& text) {
    std::array<char, 24> digits;
    text.append(digits.data(), std::to_chars(digits.data(), &digits.back(), value).ptr);
}

} // namespace kestrane::collada::io
