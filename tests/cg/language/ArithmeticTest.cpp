#include "LanguageTest.h"

namespace kestrane::cg {
namespace {

// Parameters, so that the arithmetic is left for the GPU to do.
const std::string operands = R"(
    float s = 2; float n = -7.5; int i = -7; int two = 2; bool yes = true;
    float4 v = {1, 2, 3, 4}; float4 w = {4, 2, 0, -2}; int4 k = {7, -7, 8, 0};
    float2x2 A = {1, 2, 3, 4}; float2x2 B = {5, 6, 7, 8};
    float2x3 R = {1, 2, 3, 4, 5, 6}; int2x2 I = {1, 2, 3, 4}; float1x3 Row = {1, 2, 3};
    float4x4 M = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    float4x4 G = {2, 0, 1, 3,  0, 4, 0, 1,  1, 0, 1, 0,  0, 2, 0, 1};
    float table[] = {10, 20, 30};
)";

struct Case {
    std::string code; ///< An expression, or statements that end in a return.
    Float4 expected;
};

class Arithmetic : public LanguageTest {
protected:
    /// Each case must give the same in a fragment program and as a parameter's initial value.
    void check(std::initializer_list<Case> cases, const std::string& declarations = "") {
        for (const auto& [code, expected] : cases) {
            SCOPED_TRACE(code);
            const std::string body = code.back() == ';' ? code : "return " + code + ";";
            const CGeffect effect = compileColour(
                operands + declarations + "float4 f() {" + body + "} float4 initial = f();", "f()");
            if (!effect)
                continue;
            EXPECT_THAT(result(effect), IsNear(expected));
            EXPECT_THAT(valueOf(parameter(effect, "initial")), IsNear(expected));
            cgDestroyEffect(effect);
        }
    }
};

TEST_F(Arithmetic, PromotesSmearsAndTruncates) {
    check({
        {"s", {2, 2, 2, 2}},
        {"float4(i / two, i / s, yes + yes, -yes)", {-3, -3.5, 2, -1}},
        {"float4(v.xy + w, v.xyz * w.xy)", {5, 4, 4, 4}},
        {"float4((int)n, (bool)n, (float)v, (half)0.5h + 1.5x)", {-7, 1, 1, 2}},
        {"float4(0x10, 010, 1e1f, .5) + 1.xxxx + 0.5.rrrr", {17.5, 9.5, 11.5, 2}},
        {"int a = 7; a *= 0.5; float b = 7; b /= two; return float4(a, b, 1 / 2, 1 / 2.);",
         {3, 3.5, 0, 0.5}},
        {"k % 3", {1, -1, 2, 0}},
        {"float4(n % s, -n % -s, fmod(n, s), fmod(6, s + 1))", {-1.5, 1.5, -1.5, 0}},
        {"float4(k.x & 5, k.x << two, i >> 1, ~k.w ^ 2 | 0)", {5, 28, -4, -3}},
        {"unsigned int u = two; return float4(u * 3u, (u - 3u) >> 28, uint2(v.zw));",
         {6, 15, 3, 4}},
        {"float1 a = s; vector<float, 3> b = v; return float4(a.x + a[0], b);", {4, 1, 2, 3}},
    });
}

TEST_F(Arithmetic, ComparesAndChoosesByComponent) {
    check({
        {"v < w", {1, 0, 0, 0}},
        {"v == w", {0, 1, 0, 0}},
        {"v > 1 && w", {0, 1, 0, 1}},
        {"!w || v == 1", {1, 0, 1, 0}},
        {"v >= w ? v : -1", {-1, 2, 3, 4}},
        {"yes ? k : 0.5", {7, -7, 8, 0}},
        {"(float1x1)s ? v : w", {1, 2, 3, 4}},
        {"float4(any(w == 0), all(w), all(A), any(A > B))", {1, 0, 1, 0}},
        {"(float4)(A > 2 ? A : B)", {5, 6, 3, 4}},
        {"float a = 0, b = 0; bool c = yes || ++a > 0; float d = yes ? 5 : b++;"
         "return float4(a, b, c, d);",
         {1, 1, 1, 5}},
    });
}

TEST_F(Arithmetic, TreatsMatricesAsRows) {
    check({
        {"M[two]", {9, 10, 11, 12}},
        {"float4(M._m02_m12_m22, M._41)", {3, 7, 11, 13}},
        {"float4(R[1][two], R._12_21, (A + B)._m10)", {6, 2, 4, 10}},
        {"float4(A * B)", {5, 12, 21, 32}},
        {"float4(-A / 2 + 1)", {0.5, 0, -0.5, -1}},
        {"float4(mul(A, B))", {19, 22, 43, 50}},
        {"mul(M, v)", {30, 70, 110, 150}},
        {"mul(v, M)", {90, 100, 110, 120}},
        {"float4(mul(R, v.xyz), mul(v.xy, R).yz)", {14, 32, 12, 15}},
        {"float4(mul(R, transpose(R)))", {14, 32, 32, 77}},
        {"float4(mul(A, R)[1], mul(v, w))", {19, 26, 33, 0}},
        {"float4(mul((float3x3)M, v.xyz), mul(s, A)._22)", {14, 38, 62, 8}},
        {"float4(mul(v.xyz, M))", {38, 44, 50, 56}},
        {"float4(mul(transpose(Row), Row)[2], mul(Row, v.xyz))", {3, 6, 9, 14}},
        {"float4((float2x2)s)", {2, 2, 2, 2}},
        {"float4(float2x2(v.wzy, s)[1], float3x3(M)[2].yz)", {2, 2, 10, 11}},
        {"float4x4 m = M; m._m00_m11 = m._m11_m00; m[0].zw = 0; m._12 += 5; return m[0];",
         {6, 7, 0, 0}},
        {"float2x2 m = A; m._m01_m10 *= v.zw; m[two - 1][1]--; return float4(m);", {1, 6, 12, 3}},
        {"int2x2 m = I; m[1] = m[1] / 2; m._m00 = 2.9; return float4(mul(m, I) % 10);",
         {8, 2, 7, 0}},
        {"float4(lerp(A, B, 0.5) - saturate(abs(-A)))", {2, 3, 4, 5}},
        {"float4(determinant(A), determinant((float3x3)G), determinant(G), inverse(A)._m10)",
         {-2, 4, 2, 1.5}},
        {"mul(inverse(G), mul(G, v))", {1, 2, 3, 4}},
        {"float3x3 g = G; return float4(mul(inverse(g), mul(g, v)), 0);", {1, 2, 3, 0}},
    });
}

TEST_F(Arithmetic, HasTheStandardLibrary) {
    check({
        {"float4(floor(n), ceil(n), trunc(n), frac(n - 0.25))", {-8, -7, -7, 0.25}},
        {"float4(round(s + 0.6), sign(n), abs(i) / 2, max(i, two) / 4)", {3, -1, 3, 0}},
        {"clamp(w, 0, 3) + min(v, 1.5) + step(2, v)", {4, 4.5, 2.5, 2.5}},
        {"float4(pow(s, 3), exp2(s), log10(50 * s), rsqrt(2 * s))", {8, 4, 2, 0.5}},
        {"float4(log(exp(s)), log2(s), ldexp(3, s), degrees(atan2(s, -s)))", {2, 1, 12, 135}},
        {"float4(sinh(s), cosh(s), tanh(s), tanh(100 * s))", {3.627, 3.762, 0.964, 1}},
        {"float4 r; sincos(radians(15 * s), r.x, r.y); r.z = modf(n, r.w); return r;",
         {0.5, 0.866, -0.5, -7}},
        {"float e; float m = frexp(6 * s, e); return float4(m, e, isfinite(s), isinf(s));",
         {0.75, 4, 1, 0}},
        {"float4(lerp(v, w, s).xy, smoothstep(0, 8, s), smoothstep(8, 0, s))",
         {7, 2, 0.156, 0.844}},
        {"float4(cross(v.xyz, w.xyz), dot(v, w.xy))", {-6, 12, -6, 8}},
        {"float4(normalize(v.zw), length(v.zw), distance(v.xy, w.xw))", {0.6, 0.8, 5, 5}},
        {"float4(reflect(v.xy, float2(0, 1)), faceforward(v.xy, v.xy, w.xy))", {1, -2, -1, -2}},
        {"float4(refract(float2(.6, -.8), float2(0, 1), 1 / s), refract(float2(.6, -.8), float2(0, "
         "1), s))",
         {0.3, -0.954, 0, 0}},
        {"lit(0.5, 0.5, s)", {1, 0.5, 0.25, 1}},
        {"lit(-0.5, 0.5, s)", {1, 0, 0, 1}},
    });
}

TEST_F(Arithmetic, CallsFunctions) {
    check(
        {
            {"float4(which(s), which(two), which(v.xy), which((half)s))", {1, 2, 3, 4}},
            {"float4(scaled(s), scaled(s, 5), later(s), saturate(v.xy).x)", {6, 10, 9, 42}},
            {"float a = 1; int b = 2; swap(a, b); return float4(a, b, 0, 0);", {2, 1, 0, 0}},
            {"float2x2 m = A; swap(m._m00, m[1].y); twice(m._m01_m10); return float4(m);",
             {4, 4, 6, 1}},
            {"float4(sum(table), sum(float[](1, s)), table.length, table[s - 0.5])",
             {60, 3, 3, 20}},
            {"Pair p = made(s); p.grow(); return float4(p.a, p.b, area(p));", {3, 4, 5, 12}},
            {"v.x = 9; ++counter; counter++; return float4(v.xy, counter, derived);", {9, 2, 2, 4}},
            {"float input = 1, gl_Position = 2, texture = 3, a__b = 4, vec3 = 0, main = 0;"
             "return float4(input, gl_Position, (texture), texture2D(a__b)) + vec3 + main;",
             {1, 2, 3, 4}},
        },
        R"(
        float which(float x) { return 1; }
        float which(int x) { return 2; }
        float which(float2 x) { return 3; }
        float which(half x) { return 4; }
        float texture2D(float x) { return x; }
        float2 saturate(float2 x) { return 41 + saturate(x.y); }
        inline float scaled(const in float x, float by = 3) { return x * by; }
        float later(float x, float y = 7);
        float later(float x, float y) { return x + y; }
        void swap(inout float a, in out float b) { float t = a; a = b; b = t; }
        void twice(inout float2 a) { a *= 2; }
        float sum(float values[]) {
            float total = 0;
            for (int i = 0; i < values.length; i++) total += values[i];
            return total;
        }
        interface Shape { float size(); };
        struct Pair : Shape {
            float2 a; float b;
            void grow() { a += 1; b++; }
            float size() { return a.x * a.y; }
        };
        Pair made(float x) { Pair p = {x, x + 1, x + 2}; return p; }
        float area(Shape shape) { return shape.size(); }
        static int counter;
        static float derived = s * s;
        )");
}

TEST_F(Arithmetic, FollowsControlFlowAndFillsAggregates) {
    check(
        {
            {"float4 r = 0; for (int j = 0; j < 9; ++j) { if (j == 1) continue; if (j > two) break;"
             "r[j] = j + 1; } return r;",
             {1, 0, 3, 0}},
            {"int a = two, b = 0; while (a--) b += 10; do b++; while (false);"
             "[unroll] for (int j = 0; j < 2; j++); for (j = 5; j < 7; j++); return float4(a, b, "
             "j, 0);",
             {-1, 21, 7, 0}},
            {"float4 r = 0; switch (two) { case 1: r.x = 1; case 2: r.y = 1; case 3: r.z = 1; "
             "break;"
             "default: r.w = 1; } return r;",
             {0, 1, 1, 0}},
            {"float a[3] = table; int j = 0; a[j++] += 1; a[j++] %= 3; return float4(a[0], a[1], "
             "a[2], j);",
             {11, 2, 30, 2}},
            {"float2 a[] = {v, 5, 6}; return float4(a[1], a[two]);", {3, 4, 5, 6}},
            {"const int size = 2; float a[size][size + 1] = {1, 2, 3, 4, 5, s};"
             "return float4(a[0][two], a[1][0], a[1][two], offsets[two - 1].y);",
             {3, 4, 2, -1}},
            {"Outer o = (Outer)0; Outer p = (Outer)s; o.inner[1] = p.inner[0];"
             "return float4(o.inner[0].x, o.inner[1].x.y, p.flag);",
             {0, 0, 2, 1}},
            {"Outer o = {{{1}, {s}}, true}; return (yes ? o : (Outer)0).inner[1].x.xyxy;",
             {2, 2, 2, 2}},
        },
        R"(
        const static float2 offsets[2] = {{0, 1}, {0, -1},};
        typedef struct { float2 x; } Inner;
        struct Outer { Inner inner[2]; bool flag; };
        )");
}

} // namespace
} // namespace kestrane::cg
