#include <kestrane/collada/io/detail/Numbers.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace kestrane::collada::io {

const char* readNumber(const char* position, const char* end, double& value) {
    if (position != end && *position == '+')
        ++position;
    value = 0;
    const auto [stop, error] = std::from_chars(position, end, value);
    if (error == std::errc::result_out_of_range)
        value = std::strtod(std::string(position, stop).c_str(), nullptr);
    else if (std::isnan(value))
        value = std::numeric_limits<double>::quiet_NaN();
    return stop;
}

bool isSinglePrecision(double value) {
    return !std::isfinite(value) || (std::abs(value) <= std::numeric_limits<float>::max() &&
                                     static_cast<float>(value) == value);
}

void appendNumber(double value, std::string& text) {
    if (!std::isfinite(value)) {
        text += std::isnan(value) ? "NaN" : value < 0 ? "-INF" : "INF";
        return;
    }

    // A number is read as a double and then narrowed. Rounded twice like that, the shortest text
    // of this one float comes back as its neighbour.
    constexpr float roundsTwice = 7.038531e-26f;
    std::array<char, 32> digits;
    const bool asFloat = isSinglePrecision(value) && std::abs(value) != roundsTwice;
    const auto result =
        asFloat ? std::to_chars(digits.data(), &digits.back(), static_cast<float>(value))
                : std::to_chars(digits.data(), &digits.back(), value);
    text.append(digits.data(), result.ptr);
}

} // namespace kestrane::collada::io
