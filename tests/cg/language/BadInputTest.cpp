#include "LanguageTest.h"

namespace kestrane::cg {
namespace {

using testing::HasSubstr;

struct Case {
    std::string source;
    std::string reason;
};

std::string repeated(const std::string& text, int times) {
    std::string all;
    while (times-- > 0)
        all += text;
    return all;
}

/// `link` once for each number from 1 on, with "#" for the number and "@" for the one before.
std::string chain(const std::string& link, int length) {
    std::string all;
    for (int i = 1; i <= length; ++i)
        for (const char c : link)
            all += c == '#' || c == '@' ? std::to_string(i - (c == '@')) : std::string(1, c);
    return all;
}

using BadInput = EffectTest;

TEST_F(BadInput, AtTheLevelOfTheEffectGivesAListing) {
    for (const auto& [source, reason] : std::initializer_list<Case>{
             {"float a\nfloat b;", "effect(2) : error: syntax error: expected \";\""},
             {"\n\nvoid f() { return 1 +; }", "effect(3)"},
             {"technique { pass {", "the end of the text"},
             {"float a = 1q;", "suffix"},
             {"colour a;", "unknown type \"colour\""},
             {"float a; int a;", "already defined"},
             {"float3 a = {1, 2};", "takes 3 values, not 2"},
             {"int n = 2; float a[n];", "depends on \"n\""},
             {"float a[-1];", "at least 1"},
             {"int a = 1 / 0;", "divides by zero"},
             {"struct S { S s; };", "unknown type"},
             {"float a[60000][60000];", "too large"},
             {chain("float a#[60000];", 100), "too large"},
             {"struct S0 {};" + chain("struct S# { S@ a, b, c, d; };", 40), "too"},
             {"struct E {}; E a[60000][60000];", "too large"},
             {"float f() { for (;;); return 1; } float a = f();", "too long"},
             {"float a = " + repeated("(", 5000), "too deeply"},
             {"float a = 1" + repeated("+ 1", 5000) + ";", "too deeply"},
             {"float a = " + repeated("{", 5000), "too deeply"},
             {"void f() " + repeated("{", 5000), "too deeply"},
             {repeated("float a < ", 5000), "too deeply"},
         }) {
        SCOPED_TRACE(source.substr(0, 80));
        EXPECT_FALSE(cgCreateEffect(cg, source.c_str(), nullptr));
        EXPECT_NE(cgGetError(), CG_NO_ERROR);
        EXPECT_THAT(listing(), HasSubstr(reason));
    }
}

TEST_F(BadInput, InAProgramSpoilsOnlyItsTechnique) {
    const auto body = [](const std::string& code) { return "float4 f() : COLOR {" + code + "}"; };
    const std::string first = "float g0(float x) { return x; }";
    for (const auto& [source, reason] : std::initializer_list<Case>{
             {body("\nreturn missing;"), "effect(2) : error: undefined variable \"missing\""},
             {body("return float3(1, 2, 3);"), "cannot convert from float3 to float4"},
             {body("float2 a; return a.z;"), "no member \"z\""},
             {body("float4 a; a.xx = 1; return a;"), "twice"},
             {body("const float a = 1; a = 2; return a;"), "const"},
             {body("float a[2]; return a[2];"), "out of range"},
             {body("if (float2(1, 0)) return 1; return 0;"), "must be a scalar"},
             {body("break;"), "outside a loop"},
             {body(""), "returns no value"},
             {body("return f();"), "recursion"},
             {body("return mod(1, 2);"), "undefined function mod(int, int)"},
             {body("return glstate.light[0].colour;"), "not supported"},
             {"samplerCUBE s;" + body("return tex2D(s, 0);"), "takes a sampler2D"},
             {"float4 f(uniform float a) : COLOR { return a; }", "no argument"},
             {"float4 f() : NORMAL { return 1; }", "not an output"},
             {"float4 g() : COLOR { return 1; }", "undefined function \"f\""},
             {first + chain("float g#(float x) { return g@(g@(x)); }", 40) + body("return g40(1);"),
              "too large"},
             {first + chain("float g#(float x) { return g@(x); }", 3000) + body("return g3000(1);"),
              "too deeply"},
             // Drivers take gigabytes over these.
             {first + chain("float g#(float x) { return g@(g@(x)); }", 12) + body("return g12(1);"),
              "effect(1) : error: the program is too large"},
             {body("switch (int(ddx(1))) {" + chain("\ncase #: return #;", 20000) + "} return 0;"),
              "effect(258) : error: a switch has more than 256 labels"},
             {body(chain("for (int i# = 0; i# < 2; i#++)\n", 9) + "return 1; return 0;"),
              "effect(9) : error: loops are nested more than 8 deep"},
             {"float h() { float s = 0;" + chain("for (int j# = 0; j# < 2; j#++) ", 5) +
                  "s += 1; return s; }" +
                  body(chain("for (int i# = 0; i# < 2; i#++) ", 4) + "return h(); return 0;"),
              "loops are nested more than 8 deep"},
         }) {
        SCOPED_TRACE(source.substr(0, 80));
        const CGeffect effect = compile(source + R"(
            float4 sound() : COLOR { return 1; }
            technique { pass { FragmentProgram = compile arbfp1 f(); } }
            technique { pass { FragmentProgram = compile arbfp1 sound(); } })");
        EXPECT_FALSE(cgValidateTechnique(cgGetFirstTechnique(effect)));
        EXPECT_THAT(listing(), HasSubstr(reason));
        cgGetError();
        EXPECT_TRUE(cgValidateTechnique(cgGetNextTechnique(cgGetFirstTechnique(effect))));
    }
}

TEST_F(BadInput, AtTheLimitsOfAProgramStillCompiles) {
    // Four loops around a call of a function with four more, and a switch of 256 labels.
    const std::string loops = chain("for (int i# = 0; i# < 2; i#++) ", 4);
    const CGeffect effect = compile(
        "float g0(float x) { float s = x; " + loops + "s += 1; return s; }" +
        chain("float g#(float x) { return g@(x) + g@(x); }", 6) + "float4 f() : COLOR { " + loops +
        "switch (int(g6(0))) { case 0: return 1; " + chain("case #: return #;", 255) +
        "} return 0; }"
        "technique { pass { FragmentProgram = compile arbfp1 f(); } }");
    EXPECT_TRUE(cgValidateTechnique(cgGetFirstTechnique(effect))) << listing();
}

TEST_F(BadInput, LargeParametersAnnotationsAndStatesAreNoPartOfAProgram) {
    // A lookup table of 1,024 float4s, and an annotation and a state of thousands of operations.
    const CGeffect effect = compile(
        "float4 lut[1024] < float Total = " + repeated("(0" + chain(" + #", 60) + ") + ", 70) +
        "0; > = {" + chain("float4(#, 0, 0, 1), ", 1024) +
        "};"
        "float4 f(uniform int i) : COLOR { return lut[i]; }"
        "technique { pass { PointSize = " +
        repeated("(0" + chain(" + lut[#].w", 60) + ") + ", 50) +
        "0; FragmentProgram = compile arbfp1 f(7); } }");
    EXPECT_TRUE(cgValidateTechnique(cgGetFirstTechnique(effect))) << listing();
    std::vector<float> values(4 * 1024);
    cgGetParameterValuefc(parameter(effect, "lut"), int(values.size()), values.data());
    EXPECT_EQ(values[4 * 1023], 1024);
    int count = 0;
    const float* total = cgGetFloatAnnotationValues(
        cgGetNamedParameterAnnotation(parameter(effect, "lut"), "Total"), &count);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(total[0], 70 * 60 * 61 / 2);
}

TEST_F(BadInput, InAPassNamesWhatIsNotSupported) {
    for (const auto& [states, reason] : std::initializer_list<Case>{
             {"VertexProgram = compile arbfp1 v();", "not a profile for vertex programs"},
             {"VertexProgram = compile vp40 v(1);", "takes 1 uniform arguments"},
             {"VertexProgram = compile vp40 derive();", "\"ddx\" needs a fragment program"},
             {"VertexProgram = asm { mov oPos, v0 };", "assembly code is not supported"},
             {"GeometryProgram = compile gp4gp g();", "a geometry program needs a vertex program"},
             {"TessellationControlProgram = compile gp5tcp v();", "needs an evaluation program"},
         }) {
        SCOPED_TRACE(states);
        const CGeffect effect = compile(R"(
            float4 v(float4 p : POSITION) : POSITION { return p; }
            float4 derive(float4 p : POSITION) : POSITION { return ddx(p); }
            TRIANGLE void g(AttribArray<float4> p : POSITION) { emitVertex(p[0] : POSITION); }
            technique { pass {)" + states +
                                        "} }");
        EXPECT_FALSE(cgValidateTechnique(cgGetFirstTechnique(effect)));
        EXPECT_THAT(listing(), HasSubstr(reason));
        cgGetError();
    }
}

// What a conversion of such a float gives is left undefined, so the value is refused instead.
TEST_F(BadInput, AFloatThatNoIntegerHoldsIsRefusedWhereItIsWorkedOut) {
    for (const auto& [source, reason] : std::initializer_list<Case>{
             {"int a = floor(1e30);", "effect(1) : error: the initial value of \"a\""},
             {"int a = -3e9;", "-3e+09 is out of the range of an int"},
             {"uint a = -1.5;", "out of the range of a uint"},
             {"uint a = 5e9;", "out of the range of a uint"},
             {"int a = sqrt(-1.0);", "converts a NaN"},
             {"int2 a = int2(1, 1.0 / 0.0);", "out of the range"},
             {"float a[2] = {1, 2}; float b = a[sqrt(-1.0)];", "converts a NaN"},
         }) {
        SCOPED_TRACE(source);
        EXPECT_FALSE(cgCreateEffect(cg, source.c_str(), nullptr));
        EXPECT_THAT(listing(), HasSubstr(reason));
        cgGetError();
    }
    for (const auto& [state, reason] : std::initializer_list<Case>{
             {"\nStencilRef = int(floor(1e30));", "effect(3) : error: the value of \"StencilRef\""},
             {"StencilRef = int(pow(-1.0, 0.5));", "converts a NaN"},
             {"StencilMask = uint(-exp(100.0));", "out of the range of a uint"},
         }) {
        SCOPED_TRACE(state);
        const CGeffect effect = compile("technique {\n pass {" + state + "} }");
        EXPECT_FALSE(cgValidateTechnique(cgGetFirstTechnique(effect)));
        EXPECT_THAT(listing(), HasSubstr(reason));
        cgGetError();
    }
    // Those that fit are truncated, as before.
    const CGeffect effect =
        compile("int a = -2147483648.5; uint b = 4294967040.0; int c = 3e9 - 2e9;");
    for (const auto& [name, expected] :
         {std::pair{"a", std::numeric_limits<int>::min()}, {"c", 1'000'000'000}}) {
        int value = 0;
        cgGetParameterValueic(parameter(effect, name), 1, &value);
        EXPECT_EQ(value, expected) << name;
    }
    // A uint past the range of an int is read as a float, which holds this one exactly.
    float b = 0;
    cgGetParameterValuefc(parameter(effect, "b"), 1, &b);
    EXPECT_EQ(b, 4294967040.0f);
}

} // namespace
} // namespace kestrane::cg
