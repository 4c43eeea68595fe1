#include "LanguageTest.h"

#include <cstring>

namespace kestrane::cg {
namespace {

// Parameters, so that the work is left for the GPU to do.
const std::string operands = R"(
    float zero = 0; int forty = 40; int all = -1;
    float4 fifths = {0.2, 0.4, 0.6, 0.8}; float2 halves = {1, -2};
)";

float fromBits(std::uint32_t bits) {
    float real = 0;
    std::memcpy(&real, &bits, sizeof real);
    return real;
}

std::array<std::uint32_t, 4> bitsOf(const Float4& reals) {
    std::array<std::uint32_t, 4> bits{};
    std::memcpy(bits.data(), reals.data(), sizeof bits);
    return bits;
}

struct Case {
    std::string code; ///< An expression, or statements that end in a return.
    Float4 expected;
    bool isWorkedOutAhead = true; ///< Whether it can be a parameter's initial value too.
};

/// Packed numbers must match bit for bit, and others as closely as floats can.
enum class Match { Bits, Values };

class Library : public LanguageTest {
protected:
    /// Each case gives the same in a fragment program and as a parameter's initial value.
    void check(Match match, std::initializer_list<Case> cases) {
        const auto expect = [match](const Float4& found, const Float4& expected) {
            if (match == Match::Bits)
                EXPECT_EQ(bitsOf(found), bitsOf(expected));
            else
                EXPECT_THAT(found, testing::Pointwise(testing::FloatNear(1e-6f), expected));
        };
        for (const auto& [code, expected, isWorkedOutAhead] : cases) {
            SCOPED_TRACE(code);
            const std::string body = code.back() == ';' ? code : "return " + code + ";";
            const CGeffect effect =
                compileColour(operands + "float4 f() {" + body + "}" +
                                  (isWorkedOutAhead ? "float4 initial = f();" : ""),
                              "f()");
            if (!effect)
                continue;
            expect(result(effect), expected);
            if (isWorkedOutAhead)
                expect(valueOf(parameter(effect, "initial")), expected);
            cgDestroyEffect(effect);
        }
    }
};

TEST_F(Library, PacksWithTheFirstComponentLowest) {
    check(Match::Bits,
          {
              // 0.2, 0.4, 0.6 and 0.8 of 255 are 0x33, 0x66, 0x99 and 0xcc.
              {"float4(pack_4ubyte(fifths), pack_4ubyte(-fifths), pack_4ubyte(fifths.wzyx), 0)",
               {fromBits(0xcc996633), 0, fromBits(0x336699cc), 0}},
              // Bytes are 128 more than 127 times the number, which stops at -128/127; -63.5 rounds
              // up.
              {"float4(pack_4byte(float4(-1, 0, 0.5, 0.5)), pack_4byte(float4(-2, 1, -0.5, 0.5)), "
               "0, 0)",
               {fromBits(0xc0c08001), fromBits(0xc041ff00), 0, 0}},
              {"float4(pack_2ushort(float2(0.5, 0.25)), pack_2ushort(float2(2, -1)), 0, 0)",
               {fromBits(0x40008000), fromBits(0x0000ffff), 0, 0}},
              {"float4(pack_2half(halves), pack_2half(float2(0.5, 65504)), 0, 0)",
               {fromBits(0xc0003c00), fromBits(0x7bff3800), 0, 0},
               false},
          });
}

TEST_F(Library, UnpacksWhatItPacks) {
    check(Match::Values,
          {
              {"unpack_4ubyte(pack_4ubyte(fifths))", {0.2f, 0.4f, 0.6f, 0.8f}},
              {"unpack_4byte(pack_4byte(float4(-1, -2, 0.5, 1)))",
               {-1, -128 / 127.0f, 64 / 127.0f, 1}},
              {"float4(unpack_2ushort(pack_2ushort(float2(1, 0.25))), 0, 0)",
               {1, 16384 / 65535.0f, 0, 0}},
              {"float4(unpack_2half(pack_2half(halves)), unpack_2half(pack_2half(1.0 / 3)))",
               {1, -2, 0.333251953125f, 0.333251953125f},
               false},
          });
}

TEST_F(Library, HandsOutTheBitsOfNumbers) {
    check(
        Match::Values,
        {
            // 1 and -2 are 0x3f800000 and 0xc0000000; a NaN from arithmetic is 0x7fc00000.
            {"float4(floatToRawIntBits(halves), intBitsToFloat(1065353216), "
             "floatToIntBits(zero / zero))",
             {1065353216, -1073741824, 1, 2143289344}},
            // 40 is 101000 in binary.
            {"float4(bitCount(forty), bitCount(all), findLSB(forty), findLSB(0))", {2, 32, 3, -1}},
            {"float4(findMSB(forty), findMSB(all), findMSB(-8), bitfieldReverse(1))",
             {5, -1, 2, -2147483648.0f}},
            // Of a signed number, the highest bit of the field is its sign.
            {"float4(bitfieldExtract(80, 4, 4), bitfieldExtract(-16, 4, 4), "
             "bitfieldInsert(0, 5, 8, 4), bitfieldInsert(all, 0, 4, 4))",
             {5, -1, 1280, -241}},
            {"float4(bitCount(int2(forty, 7)), findLSB(int2(8, 1)))", {2, 3, 3, 0}},
        });
}

TEST_F(Library, MakesNoiseThatIsZeroOnTheIntegers) {
    check(
        Match::Values,
        {
            {"float4(noise(-4.0), noise(float2(1, 2)), noise(3, -5, 7), noise(float4(1, 2, 3, 4)))",
             {0, 0, 0, 0}},
            {"float4(noise(0.5, 1.5) - noise(float2(0.5, 1.5)), noise(0.5, 1.5, 2.5, 3.5) - "
             "noise(float4(0.5, 1.5, 2.5, 3.5)), 0, 0)",
             {0, 0, 0, 0}},
        });
}

TEST_F(Library, MakesNoiseThatVariesSmoothlyAndAgreesWithInitialValues) {
    const CGeffect effect = compile(R"(
        float4 sample(float2 at) {
            return float4(noise(at.x), noise(at), noise(float3(at, at.x - at.y)), noise(at.xyxy));
        }
        float4 f(float2 at : WPOS) : COLOR { return sample(at / 5); }
        float4 atFirstPixel = sample(0.1);
        technique { pass { FragmentProgram = compile fp40 f(); } })");
    result(effect);
    std::vector<Float4> row;
    for (int x = 0; x < width; ++x)
        row.push_back(floatsAt(x, 3));
    EXPECT_THAT(floatsAt(0, 0), testing::Pointwise(testing::FloatNear(1e-5f),
                                                   valueOf(parameter(effect, "atFirstPixel"))));
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i + 1);
        float low = 1;
        float high = -1;
        for (int x = 0; x < width; ++x) {
            low = std::min(low, row[x][i]);
            high = std::max(high, row[x][i]);
            if (x > 0) {
                EXPECT_LT(std::abs(row[x][i] - row[x - 1][i]), 0.5f);
            }
        }
        EXPECT_GE(low, -1);
        EXPECT_LE(high, 1);
        EXPECT_GT(high - low, 0.1f);
    }
}

using Packing = EffectTest;

TEST_F(Packing, GivesAPictureBackUnchanged) {
    // Alpha falls to 0 at the top, where the packed bits are those of the smallest floats.
    const auto draw = [this](const std::string& colour) {
        glClear(GL_COLOR_BUFFER_BIT);
        EffectTest::draw(compile(R"(
            float4 gradient(float2 at) { return float4(at / 16, 1 - at.x / 16, (15.5 - at.y) / 15); }
            float4 f(float2 at : WPOS) : COLOR { return )" +
                                 colour + R"(; }
            technique { pass { FragmentProgram = compile fp40 f(); } })"));
        return frame();
    };
    const test::Picture direct = draw("gradient(at)");
    const test::Picture roundTrip = draw("unpack_4ubyte(pack_4ubyte(gradient(at)))");
    EXPECT_EQ(roundTrip.shareDiffering(direct, 0), 0);
}

TEST_F(Library, DoesNothingToDebug) {
    check(Match::Values, {{"debug(float4(1, 0, 0, 1)); return fifths;", {0.2f, 0.4f, 0.6f, 0.8f}}});
}

} // namespace
} // namespace kestrane::cg
