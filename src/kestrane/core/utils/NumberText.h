#pragma once

#include <kestrane/core/Export.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Numbers to and from the text of events. Nothing here reads or changes a locale.

namespace kestrane::core::utils {

/// With this many significant digits every float reads back exactly.
inline constexpr int exactDigits = 9;

/// As many as a stream writes by default.
inline constexpr int streamDigits = 6;

/// What "%.*g" gives.
KESTRANE_CORE_API std::string toText(float value, int digits = exactDigits);

/// The same characters written at `at`, as std::to_chars writes them: returns their end. Up to
/// nine digits they take at most `longestFloatText`; `end` must leave room for them.
KESTRANE_CORE_API char* toChars(char* at, char* end, float value, int digits = exactDigits);

/// The length of "-1.23456789e-38".
inline constexpr std::size_t longestFloatText = 15;

/// Plain decimal.
template <typename Integer, std::enable_if_t<std::is_integral_v<Integer>, int> = 0>
std::string toText(Integer value) {
    return std::to_string(value);
}

/// The text of each value, each followed by one blank.
KESTRANE_CORE_API std::string floatListText(const float* values, std::size_t count);

/// The number that the whole of `text` spells, with an optional sign; "nan", "inf" and "infinity"
/// count, in either case. Nothing for white space, any other text, or a number that is too large.
KESTRANE_CORE_API std::optional<float> parseFloat(std::string_view text);

/// The same for decimal integers. A negative number is not unsigned.
KESTRANE_CORE_API std::optional<int> parseInt(std::string_view text);
KESTRANE_CORE_API std::optional<unsigned> parseUnsigned(std::string_view text);

struct FloatList {
    /// The numbers before the first piece that is none.
    std::vector<float> values;

    /// False when such a piece ended the list.
    bool valid = true;
};

/// Reads numbers that are separated by one or more blanks. Pieces after `limit` are not looked at.
KESTRANE_CORE_API FloatList parseFloatList(std::string_view text, std::size_t limit = SIZE_MAX);

/// The same into `values`, which has room for `limit`: returns how many were stored, and sets
/// `valid` as the list's. Allocates nothing.
KESTRANE_CORE_API std::size_t parseFloats(std::string_view text, float* values, std::size_t limit,
                                          bool& valid);

} // namespace kestrane::core::utils
