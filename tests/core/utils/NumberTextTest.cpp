#include <kestrane/core/utils/NumberText.h>

#include <gmock/gmock.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

namespace kestrane::core::utils {
namespace {

TEST(NumberText, WritesWhatPrintfDoesAndReadsItBackExactly) {
    constexpr std::uint32_t infinityBits = 0x7f800000;
    for (std::uint32_t bits = 0; bits < infinityBits; bits += 104729) {
        float value;
        std::memcpy(&value, &bits, sizeof value);
        char expected[32];
        for (const int digits : {1, streamDigits, exactDigits}) {
            std::snprintf(expected, sizeof expected, "%.*g", digits, -value);
            ASSERT_EQ(toText(-value, digits), expected);
            float nearest = 0;
            std::from_chars(expected, expected + std::strlen(expected), nearest);
            ASSERT_EQ(parseFloat(expected), nearest) << expected;
        }
        ASSERT_EQ(parseFloat(expected), -value);
        char written[longestFloatText];
        ASSERT_EQ(std::string(written, toChars(written, std::end(written), value)), expected + 1);
    }
    // Exact ties round to even; rounding up may carry into one more digit.
    const std::pair<float, const char*> rounded[] = {{0.5f, "0.5"},
                                                     {1e9f, "1e+09"},
                                                     {8589934592.0f, "8.58993459e+09"},
                                                     {9.999999e-5f, "9.99999902e-05"},
                                                     {0.0001f, "9.99999975e-05"},
                                                     {1e-10f, "1.00000001e-10"},
                                                     {FLT_MAX, "3.40282347e+38"},
                                                     {FLT_TRUE_MIN, "1.40129846e-45"}};
    for (const auto& [value, text] : rounded)
        EXPECT_EQ(toText(value), text);
    // Numbers whose exact value is a short decimal, at the edges of each count of digits and of
    // the plain notation.
    constexpr float shortDecimals[] = {1.0f,
                                       155.0f,
                                       98.75f,
                                       152.5f,
                                       0.5f,
                                       0.0625f,
                                       999999.0f,
                                       1234567.0f,
                                       1234567.5f,
                                       16777216.0f,
                                       123456792.0f,
                                       999999936.0f,
                                       1e9f,
                                       4294967296.0f,
                                       0.00048828125f,
                                       0.000244140625f,
                                       0.0001220703125f,
                                       6.103515625e-05f,
                                       0.3f,
                                       12345.678f};
    for (const float shortDecimal : shortDecimals)
        for (const int digits : {1, 2, streamDigits, exactDigits}) {
            char expected[32];
            std::snprintf(expected, sizeof expected, "%.*g", digits, -shortDecimal);
            EXPECT_EQ(toText(-shortDecimal, digits), expected);
        }
    EXPECT_EQ(toText(1 / 3.0f, streamDigits), "0.333333");
    EXPECT_EQ(toText(2.5f, 1), "2");
    EXPECT_EQ(toText(-0.0f), "-0");

    const float unusual[] = {INFINITY, -INFINITY, NAN, -NAN};
    EXPECT_EQ(floatListText(unusual, 4), "inf -inf nan -nan ");
}

TEST(NumberText, ReadsOnlyWholeNumbers) {
    const std::pair<const char*, float> good[] = {{"+1.5", 1.5f},
                                                  {"-.5", -0.5f},
                                                  {"2.", 2.0f},
                                                  {"1E+2", 100.0f},
                                                  {"1e-60", 0.0f},
                                                  {"INF", INFINITY},
                                                  {"-infinity", -INFINITY},
                                                  {"3.40282347e+38", FLT_MAX},
                                                  // Halfway between two floats: to the even one.
                                                  {"16777217", 16777216.0f},
                                                  {"16777219", 16777220.0f},
                                                  {"0.000001", 1e-6f},
                                                  {"1.4e-45", FLT_TRUE_MIN}};
    for (const auto& [text, value] : good)
        EXPECT_EQ(parseFloat(text), value) << text;
    EXPECT_THAT(parseFloat("NAN"), testing::Optional(testing::IsNan()));
    for (const char* text : {"", "+", "+-1", "1e", "1e+", "1,5", " 1", "1\t", "0x10", "1f", "1e60"})
        EXPECT_EQ(parseFloat(text), std::nullopt) << text;

    EXPECT_EQ(parseInt("-12"), -12);
    EXPECT_EQ(parseUnsigned("+4294967295"), 4294967295u);
    for (const char* text : {"", "-1", "1.0", "4294967296"})
        EXPECT_EQ(parseUnsigned(text), std::nullopt) << text;
}

} // namespace
} // namespace kestrane::core::utils
