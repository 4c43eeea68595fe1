#include <kestrane/core/utils/NumberText.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>

namespace kestrane::core::utils {

namespace {

template <typename Number>
std::optional<Number> parse(std::string_view text) {
    // from_chars knows only the minus sign.
    if (text.size() > 1 && text[0] == '+' && text[1] != '-')
        text.remove_prefix(1);

    Number number{};
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    if (error != std::errc() || stop != end)
        return std::nullopt;
    return number;
}

__extension__ using Wide = unsigned __int128;

constexpr int largestExactDigits = 39; // 2^128 has 39 digits.
constexpr int largestFivePower = 44;   // 5^44 times a float's 24 bits stays below 2^128.

template <int Count>
constexpr std::array<Wide, Count> powersOf(unsigned base) {
    std::array<Wide, Count> powers{};
    Wide power = 1;
    for (Wide& entry : powers) {
        entry = power;
        power *= base;
    }
    return powers;
}

constexpr auto powersOfTen = powersOf<largestExactDigits>(10);
constexpr auto powersOfFive = powersOf<largestFivePower + 1>(5);

/// 10 to the number of digits: each is a float exactly.
constexpr float wholeLimits[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f};

/// Of a number that is not 0.
int digitCount(Wide number) {
    const auto high = static_cast<std::uint64_t>(number >> 64);
    const int bits = high ? 128 - __builtin_clzll(high)
                          : 64 - __builtin_clzll(static_cast<std::uint64_t>(number));
    // 1233 / 4096 is just above log10(2): the number has this many digits or one more.
    const int fewest = bits * 1233 >> 12;
    return number >= powersOfTen[fewest] ? fewest + 1 : fewest;
}

/// Writes `number` in decimal at `at` and returns the end.
char* writeDigits(char* at, std::uint64_t number) {
    char reversed[20];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number);
    while (count)
        *at++ = reversed[--count];
    return at;
}

/// What "%.*g" gives for a positive normal float, worked out from its exact decimal value, or null
/// when that value does not fit 128 bits (magnitudes below about 1e-6).
///
/// A float is m times 2 to the e; with e below 0 that is m times 5 to the -e, divided by 10 to
/// the -e, and the digits are rounded half to even from that exact integer.
char* writeGeneral(char* at, float value, int digits) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>(bits >> 23);
    if (biased == 0)
        return nullptr; // Subnormal.
    std::uint32_t mantissa = (bits & 0x7fffff) | 0x800000;
    int binaryExponent = biased - 150;
    const int spareZeros = std::min(__builtin_ctz(mantissa), std::max(0, -binaryExponent));
    mantissa >>= spareZeros;
    binaryExponent += spareZeros;
    if (-binaryExponent > largestFivePower)
        return nullptr;

    Wide exact = mantissa;
    int decimalExponent = 0; // Of the last digit of `exact`.
    if (binaryExponent >= 0) {
        exact <<= binaryExponent;
    } else {
        exact *= powersOfFive[-binaryExponent];
        decimalExponent = binaryExponent;
    }

    int count = digitCount(exact);
    if (count > digits) {
        const Wide divisor = powersOfTen[count - digits];
        const Wide remainder = exact % divisor;
        exact /= divisor;
        decimalExponent += count - digits;
        const Wide half = divisor / 2;
        if (remainder > half || (remainder == half && (exact & 1)))
            ++exact;
        if (exact == powersOfTen[digits]) {
            exact /= 10;
            ++decimalExponent;
        }
        count = digits;
    }
    auto kept = static_cast<std::uint64_t>(exact);
    const int leading = decimalExponent + count - 1;
    for (; kept % 10 == 0; kept /= 10) {
        ++decimalExponent;
        --count;
    }

    char text[20];
    char* const end = writeDigits(text, kept);
    if (leading < -4 || leading >= digits) {
        *at++ = text[0];
        if (count > 1) {
            *at++ = '.';
            at = std::copy(text + 1, end, at);
        }
        *at++ = 'e';
        *at++ = leading < 0 ? '-' : '+';
        const int size = std::abs(leading);
        if (size < 10)
            *at++ = '0';
        return writeDigits(at, static_cast<std::uint64_t>(size));
    }
    if (decimalExponent >= 0) {
        at = std::copy(text, end, at);
        return std::fill_n(at, decimalExponent, '0');
    }
    const int whole = count + decimalExponent;
    if (whole > 0) {
        at = std::copy(text, text + whole, at);
        *at++ = '.';
        return std::copy(text + whole, end, at);
    }
    *at++ = '0';
    *at++ = '.';
    at = std::fill_n(at, -whole, '0');
    return std::copy(text, end, at);
}

} // namespace

char* toChars(char* at, char* end, float value, int digits) {
    if (std::isfinite(value) && digits >= 1 && digits <= exactDigits) {
        char* start = at;
        if (std::signbit(value))
            *start++ = '-';
        if (value == 0) {
            *start++ = '0';
            return start;
        }
        // Most numbers of a matrix are whole, and have no more digits than asked for: then they
        // are written as they are, which every float of that size is exactly.
        const float magnitude = std::abs(value);
        if (magnitude < wholeLimits[digits] && magnitude == std::trunc(magnitude))
            return writeDigits(start, static_cast<std::uint64_t>(magnitude));
        if (char* const written = writeGeneral(start, magnitude, digits))
            return written;
    }
    return std::to_chars(at, end, value, std::chars_format::general, digits).ptr;
}

std::string toText(float value, int digits) {
    char text[128]; // Enough for every digit that a float has.
    return {text, toChars(text, std::end(text), value, digits)};
}

std::string floatListText(const float* values, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        char number[128];
        text.append(number, toChars(number, std::end(number), values[i]));
        text += ' ';
    }
    return text;
}

namespace {

constexpr double exactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                       1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

/// The float that a plain decimal spells, when its digits and its power of ten are small enough
/// for one exact step in double precision; nothing for any other text, which the full reading
/// then takes.
///
/// Both the digits and the power are exact doubles, so the quotient or product is the double
/// nearest the true value. Rounding it once more to a float gives the float nearest the true
/// value unless it lies exactly halfway between two floats, where the true value may lie to
/// either side; that case is left to the full reading too.
std::optional<float> quickDecimal(std::string_view text) {
    const char* at = text.data();
    const char* const end = at + text.size();
    const bool negative = at != end && *at == '-';
    if (at != end && (*at == '-' || *at == '+'))
        ++at;
    std::uint64_t digits = 0;
    int significant = 0;
    int exponent = 0;
    bool any = false;
    const auto take = [&](char digit, bool fraction) {
        any = true;
        if (digits == 0 && digit == '0') {
            exponent -= fraction;
            return;
        }
        digits = digits * 10 + static_cast<unsigned>(digit - '0');
        ++significant;
        exponent -= fraction;
    };
    for (; at != end && *at >= '0' && *at <= '9'; ++at)
        take(*at, false);
    if (at != end && *at == '.')
        for (++at; at != end && *at >= '0' && *at <= '9'; ++at)
            take(*at, true);
    if (!any || significant > 15)
        return std::nullopt;
    if (at != end && (*at == 'e' || *at == 'E')) {
        ++at;
        const bool down = at != end && *at == '-';
        if (at != end && (*at == '-' || *at == '+'))
            ++at;
        if (at == end)
            return std::nullopt;
        int power = 0;
        for (; at != end && *at >= '0' && *at <= '9' && power < 1000; ++at)
            power = power * 10 + (*at - '0');
        exponent += down ? -power : power;
    }
    if (at != end || exponent < -22 || exponent > 22)
        return std::nullopt;

    const double magnitude = exponent < 0
                                 ? static_cast<double>(digits) / exactPowersOfTen[-exponent]
                                 : static_cast<double>(digits) * exactPowersOfTen[exponent];
    std::uint64_t bits;
    std::memcpy(&bits, &magnitude, sizeof bits);
    constexpr std::uint64_t belowFloat = (std::uint64_t{1} << 29) - 1; // 52 - 23 bits.
    if ((bits & belowFloat) == std::uint64_t{1} << 28 ||
        (magnitude != 0 && (magnitude < FLT_MIN || magnitude > FLT_MAX)))
        return std::nullopt;
    const auto value = static_cast<float>(magnitude);
    return negative ? -value : value;
}

} // namespace

std::optional<float> parseFloat(std::string_view text) {
    if (const auto value = quickDecimal(text))
        return value;
    if (const auto value = parse<float>(text))
        return value;
    // A number that is too small for a float is zero, not an error.
    if (const auto wide = parse<long double>(text); wide && std::abs(*wide) < 1)
        return static_cast<float>(*wide);
    return std::nullopt;
}

std::optional<int> parseInt(std::string_view text) {
    return parse<int>(text);
}

std::optional<unsigned> parseUnsigned(std::string_view text) {
    return parse<unsigned>(text);
}

namespace {

/// Hands `store` the numbers of the pieces between blanks, up to `limit`, and tells whether no
/// piece that was not a number stopped it.
template <typename Store>
bool readFloats(std::string_view text, std::size_t limit, Store store) {
    std::size_t count = 0;
    for (std::size_t start = text.find_first_not_of(' '); start != text.npos && count < limit;
         start = text.find_first_not_of(' ', start), ++count) {
        const std::size_t stop = std::min(text.find(' ', start), text.size());
        const auto value = parseFloat(text.substr(start, stop - start));
        if (!value)
            return false;
        store(*value);
        start = stop;
    }
    return true;
}

} // namespace

std::size_t parseFloats(std::string_view text, float* values, std::size_t limit, bool& valid) {
    std::size_t count = 0;
    valid = readFloats(text, limit, [&](float value) { values[count++] = value; });
    return count;
}

FloatList parseFloatList(std::string_view text, std::size_t limit) {
    FloatList list;
    list.valid = readFloats(text, limit, [&](float value) { list.values.push_back(value); });
    return list;
}

} // namespace kestrane::core::utils
