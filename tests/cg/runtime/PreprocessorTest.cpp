#include <cg/EffectTest.h>
#include <support/TemporaryFolder.h>

#include <malloc.h>

#include <optional>

namespace kestrane::cg {
namespace {

using testing::HasSubstr;

std::string repeated(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

/// What the C library has handed out, or nothing where a sanitizer keeps the heap to itself.
std::optional<std::size_t> heapInUse() {
    const struct mallinfo2 heap = mallinfo2();
    const std::size_t bytes = heap.uordblks + heap.hblkhd;
    return bytes > 0 ? std::optional(bytes) : std::nullopt;
}

class Preprocessing : public EffectTest {
protected:
    float valueOfX(const std::string& source) {
        float value = -1;
        cgGetParameterValuefc(parameter(compile(source, {option.c_str(), "-DGIVEN=7"}), "x"), 1,
                              &value);
        return value;
    }

    std::string failureOf(const std::string& source) {
        const char* options[]{option.c_str(), nullptr};
        EXPECT_FALSE(cgCreateEffect(cg, source.c_str(), options));
        EXPECT_EQ(cgGetError(), CG_COMPILER_ERROR);
        return listing();
    }

    test::TemporaryFolder folder;
    const std::string option = "-I" + folder.path().string();
};

TEST_F(Preprocessing, IncludesFilesAsEditorsLeaveThem) {
    folder.write("sub/a.cgh", "\xEF\xBB\xBF#pragma once\r\n#include \"b.cgh\"\r\nfloat a; // \xE9");
    folder.write("sub/b.cgh", "#define TWICE(v) \\\r\n ((v) * 2)");
    EXPECT_EQ(valueOfX("#include <sub\\a.cgh>\n#include \"sub/a.cgh\"\n"
                       "float x = TWICE(GIVEN + 0.5h);"),
              15);
}

TEST_F(Preprocessing, ForgivesWhatOtherCompilersOnlyWarnOf) {
    EXPECT_EQ(valueOfX("#pragma pack_matrix(row_major)\n#warning old\n"
                       "#define A 1\n#define A(v) v + GIVEN\n#define GIVEN 2\nfloat x = A(3);"),
              5);
}

TEST_F(Preprocessing, EvaluatesConditions) {
    for (const std::string condition :
         {"defined(GIVEN) && !defined __cplusplus && !UNKNOWN", "1 + 2 * 3 == GIVEN", "-1 > 0u",
          "-7 / 2 == -3 && -7 % 2 == -1", "(1 << 4 | 0x3 ^ 01) == 18", "1 || 1 / 0",
          "0 ? 1 / 0 : ~0 <= -1", "(-9223372036854775807 - 1) / -1"})
        EXPECT_EQ(valueOfX("#if !(" + condition + ")\nfloat x = 0;\n#else\nfloat x = 1;\n#endif X"),
                  1)
            << condition;
}

TEST_F(Preprocessing, NamesTheFileAndLineOfAFault) {
    folder.write("good.cgh", "#define BAD = = \n\n\n");
    folder.write("bad.cgh", "/*\n*/\nfloat = ;");
    EXPECT_THAT(failureOf("\n#include \"bad.cgh\""), HasSubstr("bad.cgh(3)"));
    EXPECT_THAT(failureOf("#include \"good.cgh\"\n\n\nfloat x BAD;"), HasSubstr("effect(4)"));
    EXPECT_THAT(failureOf("\n#include \"none.cgh\""),
                testing::AllOf(HasSubstr("effect(2)"), HasSubstr("none.cgh")));
    EXPECT_THAT(failureOf("#error no good"), HasSubstr("no good"));
}

TEST_F(Preprocessing, EndsOnRunawayInput) {
    folder.write("self.cgh", "#include \"self.cgh\"\n#include \"self.cgh\"\n");
    for (const std::string& source : {
             std::string("#include \"self.cgh\""),
             std::string("#include \"/dev/zero\""),
             "#if " + repeated("(", 20000) + "\n#endif",
             "#define F(x) x\n" + repeated("F(", 2000) + repeated(")", 2000),
             "#define F(x) x x x x\n" + repeated("F(", 40) + "1" + repeated(")", 40),
             "#define J(x) x##x\n#define F(x) J(x)\n" + repeated("F(", 50) + "a" +
                 repeated(")", 50),
             "#define F()\n" + repeated("F()", 50000),
             "#define F() G\n#define G() F\nF" + repeated("()", 50000),
         })
        EXPECT_THAT(failureOf(source), HasSubstr("error")) << source.substr(0, 40);
}

TEST_F(Preprocessing, GivesBackTheMemoryOfEachEffect) {
    std::string source = "#define HALF(v) ((v) / 2)\n#ifdef HALF\n";
    for (int i = 0; i < 400; ++i)
        source += "float x" + std::to_string(i) + " = HALF(GIVEN);\n";
    source += "#endif\n";
    const auto compileSome = [&](int times) {
        for (int i = 0; i < times; ++i)
            cgDestroyEffect(compile(source, {"-DGIVEN=2"}));
    };
    compileSome(5);
    const auto before = heapInUse();
    if (!before)
        GTEST_SKIP() << "The heap is the sanitizer's";
    // Each compilation has some 4000 tokens, which would keep as many times 100 bytes.
    compileSome(20);
    EXPECT_LT(*heapInUse(), *before + (1 << 20));
}

} // namespace
} // namespace kestrane::cg
