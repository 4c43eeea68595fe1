#include <cg/EffectTest.h>

#include <functional>
#include <numeric>

namespace kestrane::cg {
namespace {

using test::IsColour;
using testing::ElementsAre;
using testing::ElementsAreArray;

class Parameters : public EffectTest {
protected:
    static std::vector<float> valuesOf(CGparameter parameter) {
        std::vector<float> values(64);
        values.resize(cgGetParameterValuefc(parameter, values.size(), values.data()));
        return values;
    }
};

TEST_F(Parameters, DescribeThemselves) {
    const CGeffect effect = compile(R"(
        struct S { float a; };
        half h; int2 i; bool b; float3x4 m : World; float4 v[2][3]; S s; S list[4];
        string text = "a"; texture t; samplerCUBE cube;)");
    struct Case {
        const char *name, *type;
        int baseType, rows, columns, totalSize;
    };
    for (const Case& c :
         {Case{"h", "half", 1025, 1, 1, 0}, Case{"i", "int2", 1093, 1, 2, 0},
          Case{"b", "bool", 1114, 1, 1, 0}, Case{"m", "float3x4", 1045, 3, 4, 0},
          Case{"v", "array", 1045, 1, 4, 6}, Case{"s", "struct", CG_STRUCT, 0, 0, 0},
          Case{"list", "array", CG_STRUCT, 0, 0, 4}, Case{"text", "string", 1135, 0, 0, 0},
          Case{"t", "texture", 1137, 0, 0, 0}, Case{"cube", "samplerCUBE", 1069, 0, 0, 0}}) {
        SCOPED_TRACE(c.name);
        const CGparameter found = parameter(effect, c.name);
        EXPECT_STREQ(cgGetTypeString(cgGetParameterType(found)), c.type);
        EXPECT_EQ(cgGetParameterBaseType(found), c.baseType);
        EXPECT_EQ(cgGetParameterRows(found), c.rows);
        EXPECT_EQ(cgGetParameterColumns(found), c.columns);
        EXPECT_EQ(cgGetArrayTotalSize(found), c.totalSize);
    }
    EXPECT_EQ(cgGetArraySize(parameter(effect, "v"), 1), 3);
    EXPECT_EQ(cgGetArrayType(parameter(effect, "list")), cgGetNamedUserType(effect, "S"));
    EXPECT_STREQ(cgGetParameterSemantic(cgGetEffectParameterBySemantic(effect, "WORLD")), "World");
    EXPECT_FALSE(cgGetEffectParameterBySemantic(effect, "View"));
}

TEST_F(Parameters, TakeMatricesInEitherOrderAndAnySize) {
    const CGeffect effect =
        compile("float2x3 m = {1, 2, 3, 4, 5, 6}; float2x2 list[2]; float4x4 whole;");
    const CGparameter m = parameter(effect, "m");
    EXPECT_THAT(valuesOf(m), ElementsAre(1, 4, 2, 5, 3, 6));

    std::vector<float> counting(48);
    std::iota(counting.begin(), counting.end(), 0);
    cgSetParameterValuefc(m, 6, counting.data());
    EXPECT_THAT(valuesOf(m), ElementsAre(0, 1, 2, 3, 4, 5));
    cgSetMatrixParameterfc(m, counting.data());
    EXPECT_THAT(valuesOf(m), ElementsAre(0, 1, 4, 5, 8, 9));
    cgSetMatrixParameterfr(m, counting.data());
    EXPECT_THAT(valuesOf(m), ElementsAre(0, 4, 1, 5, 2, 6));

    // A whole 4 by 4 matrix, as a renderer sets one for every draw.
    const CGparameter whole = parameter(effect, "whole");
    cgSetMatrixParameterfc(whole, counting.data());
    EXPECT_THAT(valuesOf(whole), ElementsAreArray(counting.begin(), counting.begin() + 16));
    cgSetMatrixParameterfr(whole, counting.data() + 16);
    EXPECT_THAT(valuesOf(whole),
                ElementsAre(16, 20, 24, 28, 17, 21, 25, 29, 18, 22, 26, 30, 19, 23, 27, 31));

    cgGLSetMatrixParameterArrayfc(parameter(effect, "list"), 0, 3, counting.data());
    EXPECT_THAT(valuesOf(parameter(effect, "list")), ElementsAre(0, 1, 4, 5, 16, 17, 20, 21));
}

TEST_F(Parameters, ReachTheProgramInEveryType) {
    const CGeffect effect = compileColour("bool on; int2 n; float3x2 m; float4x4 mvp;",
                                          "float4(on ? n.y / 8.0 : 1, m[2][0], mvp[0][3], 1)");
    cgSetParameter1i(parameter(effect, "on"), 5);
    cgSetParameter4f(parameter(effect, "n"), 1, 2.9f, 3, 4);
    const float columns[]{0, 0, 0.5f, 0, 0, 0};
    cgSetParameterValuefc(parameter(effect, "m"), 6, columns);

    glMatrixMode(GL_PROJECTION);
    glScalef(3, 1, 1);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(0.25f, 0, 0);
    cgGLSetStateMatrixParameter(parameter(effect, "mvp"), CG_GL_MODELVIEW_PROJECTION_MATRIX,
                                CG_GL_MATRIX_IDENTITY);
    EXPECT_THAT(draw(effect), IsColour(0.25f, 0.5f, 0.75f));
}

TEST_F(Parameters, RefuseWhatDoesNotFit) {
    const CGeffect effect = compile("float3 v = {1, 2, 3}; float list[2]; sampler2D s;");
    const CGparameter v = parameter(effect, "v");
    const float values[16]{};
    cgSetParameterValuefc(v, 2, values);
    EXPECT_EQ(cgGetError(), CG_NOT_ENOUGH_DATA_ERROR);
    cgSetMatrixParameterfc(v, values);
    EXPECT_EQ(cgGetError(), CG_WRONG_TYPE_ERROR);
    cgSetParameter1f(parameter(effect, "s"), 1);
    EXPECT_EQ(cgGetError(), CG_WRONG_TYPE_ERROR);
    cgConnectParameter(cgCreateParameter(cg, CG_FLOAT2), v);
    EXPECT_EQ(cgGetError(), CG_WRONG_TYPE_ERROR);
    EXPECT_FALSE(cgGetArrayParameter(parameter(effect, "list"), 2));
    EXPECT_EQ(cgGetError(), CG_OUT_OF_BOUNDS_ERROR);
    EXPECT_THAT(valuesOf(v), ElementsAre(1, 2, 3));

    // The engine asks for the code first, and lets the second answer decide.
    CGerror code = CG_NO_ERROR;
    cgGetLastErrorString(&code);
    EXPECT_EQ(code, CG_OUT_OF_BOUNDS_ERROR);
    cgGetLastErrorString(&code);
    EXPECT_EQ(code, CG_NO_ERROR);
}

TEST_F(Parameters, FollowASharedOneThatOutlivesItsEffect) {
    const std::string lights = "struct Light { float power; float4 colour; }; Light lights[2];";
    const CGeffect origin = compile(lights);
    const CGparameter shared = cgCreateParameterArray(cg, cgGetNamedUserType(origin, "Light"), 2);
    cgDestroyEffect(origin);
    const CGparameter colour = cgGetNamedStructParameter(cgGetArrayParameter(shared, 1), "colour");
    cgSetParameter4f(colour, 1, 0, 0, 1);

    const CGeffect first = compileColour(lights, "lights[1].colour");
    const CGeffect second = compileColour(lights, "lights[1].colour.bgra");
    EXPECT_THAT(draw(first), IsColour(0, 0, 0));
    for (const CGeffect effect : {first, second}) {
        EXPECT_EQ(cgGetArrayType(parameter(effect, "lights")), cgGetArrayType(shared));
        cgConnectParameter(shared, parameter(effect, "lights"));
    }
    EXPECT_THAT(draw(first), IsColour(1, 0, 0));

    // Materials write their stored values to every parameter, connected or not.
    cgSetParameter4f(colour, 1, 1, 0, 1);
    const CGparameter own = cgGetArrayParameter(parameter(first, "lights"), 1);
    cgSetParameter4f(cgGetNamedStructParameter(own, "colour"), 0, 0, 0, 0);
    EXPECT_THAT(draw(first), IsColour(1, 1, 0));
    EXPECT_THAT(draw(second), IsColour(0, 1, 1));

    const CGeffect other = compile("struct Light { float4 colour; float power; };");
    EXPECT_NE(cgGetNamedUserType(other, "Light"), cgGetArrayType(shared));
}

TEST_F(Parameters, ChangeTheirVersionExactlyWhenAValueChanges) {
    const std::string lights = "struct Light { float power; float4 colour; }; Light lights[2];";
    const CGeffect effect = compile(lights + "float4 v; float4x4 m;");
    const CGparameter v = parameter(effect, "v");
    const CGparameter m = parameter(effect, "m");
    const CGparameter list = parameter(effect, "lights");
    const CGparameter power = cgGetNamedStructParameter(cgGetArrayParameter(list, 1), "power");
    const CGparameter shared = cgCreateParameterArray(cg, cgGetNamedUserType(effect, "Light"), 2);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    struct Case {
        const char* what;
        CGparameter watched;
        std::function<void()> write;
        bool changes;
    };
    for (const Case& c : {
             Case{"a new value", v, [&] { cgSetParameter4f(v, 1, 2, 3, 4); }, true},
             Case{"the same again", v, [&] { cgSetParameter4f(v, 1, 2, 3, 4); }, false},
             Case{"one component", v, [&] { cgSetParameter1f(v, 5); }, true},
             Case{"a matrix", m, [&] { cgSetMatrixParameterfc(m, identity); }, true},
             Case{"the same matrix by rows", m, [&] { cgSetMatrixParameterfr(m, identity); },
                  false},
             Case{"a member, seen from the array", list, [&] { cgSetParameter1f(power, 2); }, true},
             Case{"another parameter", v, [&] { cgSetParameter1f(power, 3); }, false},
             Case{"connecting it", list, [&] { cgConnectParameter(shared, list); }, true},
             Case{"the shared one", power,
                  [&] {
                      cgSetParameter1f(
                          cgGetNamedStructParameter(cgGetArrayParameter(shared, 1), "power"), 4);
                  },
                  true},
             Case{"the connected one, which keeps the shared value", list,
                  [&] { cgSetParameter1f(power, 5); }, false},
         }) {
        SCOPED_TRACE(c.what);
        const unsigned long long before = cgGetParameterVersion(c.watched);
        EXPECT_GT(before, 0u);
        c.write();
        EXPECT_EQ(cgGetParameterVersion(c.watched) != before, c.changes);
    }
    EXPECT_EQ(cgGetParameterVersion(nullptr), 0u);
    cgGetError();
}

TEST_F(Parameters, KeepTheirDefaultsWhateverIsSetOnThem) {
    const CGeffect effect = compile(R"(
        struct S { float a; float2 b; };
        float f = 2; half3 v = {1, 2, 3}; float2x3 m = {1, 2, 3, 4, 5, 6};
        float list[3] = {4, 5, 6}; S s = {7, {8, 9}}; int i = 3; float4 none;)");
    const CGparameter list = parameter(effect, "list");
    const CGparameter member = cgGetNamedStructParameter(parameter(effect, "s"), "b");
    struct Case {
        const char* what;
        CGparameter parameter;
        std::vector<float> defaults;
    };
    const Case cases[] = {
        {"a number", parameter(effect, "f"), {2}},
        {"a vector", parameter(effect, "v"), {1, 2, 3}},
        {"a matrix, column by column", parameter(effect, "m"), {1, 4, 2, 5, 3, 6}},
        {"an array", list, {4, 5, 6}},
        {"an element", cgGetArrayParameter(list, 1), {5}},
        {"a member", member, {8, 9}},
        {"no initial value", parameter(effect, "none"), {0, 0, 0, 0}}};

    const std::vector<float> written(16, 0.5f);
    const CGparameter shared = cgCreateParameter(cg, cgGetParameterType(parameter(effect, "v")));
    cgSetParameter3f(shared, 7, 7, 7);
    cgConnectParameter(shared, parameter(effect, "v"));
    for (const Case& c : cases)
        cgSetParameterValuefc(c.parameter, written.size(), written.data());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> defaults(16, -1);
        defaults.resize(
            cgGetParameterDefaultValuefc(c.parameter, defaults.size(), defaults.data()));
        EXPECT_THAT(defaults, ElementsAreArray(c.defaults));
        EXPECT_NE(valuesOf(c.parameter), defaults);
    }

    int number = 0;
    cgSetParameter1i(parameter(effect, "i"), 4);
    EXPECT_EQ(cgGetParameterDefaultValueic(parameter(effect, "i"), 1, &number), 1);
    EXPECT_EQ(number, 3);
    float first[2] = {-1, -1};
    EXPECT_EQ(cgGetParameterDefaultValuefc(list, 2, first), 2);
    EXPECT_THAT(first, ElementsAre(4, 5));
    EXPECT_EQ(cgGetParameterDefaultValuefc(shared, 1, first), 1);
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(cgGetError(), CG_NO_ERROR);
}

TEST_F(Parameters, CarryAnnotations) {
    const CGeffect effect = compile(R"(
        texture t < float2 Ratio = {0.5, 2}; int Width = 512; string Format = "R8"; >;
        technique T < string Script = "a"; > { pass P < string Script = "b"; > {} })");
    const CGparameter t = parameter(effect, "t");
    cgSetBoolAnnotation(cgCreateParameterAnnotation(t, "Added", CG_BOOL), CG_TRUE);

    std::vector<std::pair<std::string, int>> found;
    for (CGannotation a = cgGetFirstParameterAnnotation(t); a; a = cgGetNextAnnotation(a))
        found.emplace_back(cgGetAnnotationName(a), cgGetAnnotationType(a));
    EXPECT_EQ(found, (decltype(found){
                         {"Ratio", 1046}, {"Width", 1093}, {"Format", 1135}, {"Added", 1114}}));

    int count = 0;
    EXPECT_EQ(cgGetFloatAnnotationValues(cgGetNamedParameterAnnotation(t, "Ratio"), &count)[1], 2);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(*cgGetIntAnnotationValues(cgGetNamedParameterAnnotation(t, "Width"), &count), 512);
    EXPECT_TRUE(*cgGetBoolAnnotationValues(cgGetNamedParameterAnnotation(t, "Added"), &count));
    EXPECT_FALSE(cgGetStringAnnotationValue(cgGetNamedParameterAnnotation(t, "Width")));

    const CGtechnique technique = cgGetFirstTechnique(effect);
    const CGpass pass = cgGetNamedPass(technique, "P");
    EXPECT_STREQ(cgGetStringAnnotationValue(cgGetNamedTechniqueAnnotation(technique, "Script")),
                 "a");
    EXPECT_STREQ(cgGetStringAnnotationValue(cgGetNamedPassAnnotation(pass, "Script")), "b");
}

} // namespace
} // namespace kestrane::cg
