#include <kestrane/core/utils/NumberText.h>

#include <kestrane/core/utils/Text.h>

#include <charconv>
#include <cmath>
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

} // namespace

std::string toText(float value, int digits) {
    char text[128]; // Enough for every digit that a float has.
    return {text,
            std::to_chars(text, std::end(text), value, std::chars_format::general, digits).ptr};
}

std::string floatListText(const float* values, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += toText(values[i]);
        text += ' ';
    }
    return text;
}

std::optional<float> parseFloat(std::string_view text) {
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

FloatList parseFloatList(std::string_view text, std::size_t limit) {
    std::vector<std::string_view> pieces = split(text, ' ');
    if (pieces.size() > limit)
        pieces.resize(limit);

    FloatList list;
    list.values.reserve(pieces.size());
    for (const std::string_view piece : pieces) {
        const auto value = parseFloat(piece);
        if (!value) {
            list.valid = false;
            break;
        }
        list.values.push_back(*value);
    }
    return list;
}

} // namespace kestrane::core::utils
