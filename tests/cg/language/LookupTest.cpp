#include "LanguageTest.h"

namespace kestrane::cg {
namespace {

class Lookups : public LanguageTest {
protected:
    static GLuint bindNew(GLenum target, GLint minFilter = GL_NEAREST) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(target, texture);
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter);
        glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        return texture;
    }

    static void fill(GLenum target, int level, int size, const std::vector<float>& reds) {
        glTexImage2D(target, level, GL_R32F, size, size, 0, GL_RED, GL_FLOAT, reds.data());
    }

    static GLuint plain(float red) {
        const GLuint texture = bindNew(GL_TEXTURE_2D);
        fill(GL_TEXTURE_2D, 0, 1, {red});
        return texture;
    }

    static GLuint shadowMap(float depth) {
        const GLuint texture = bindNew(GL_TEXTURE_2D);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                     &depth);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
        return texture;
    }
};

TEST_F(Lookups, ReadEveryKindOfTexture) {
    const std::vector<float> reds{1, 2, 3, 4, 5, 6, 7, 8};
    std::map<std::string, GLuint> textures;
    textures["line"] = bindNew(GL_TEXTURE_1D);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_R32F, 4, 0, GL_RED, GL_FLOAT, reds.data());
    textures["flat"] = textures["any"] = bindNew(GL_TEXTURE_2D, GL_NEAREST_MIPMAP_NEAREST);
    fill(GL_TEXTURE_2D, 0, 2, reds);
    fill(GL_TEXTURE_2D, 1, 1, {9});
    textures["solid"] = bindNew(GL_TEXTURE_3D);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_R32F, 2, 2, 2, 0, GL_RED, GL_FLOAT, reds.data());
    textures["rectangle"] = bindNew(GL_TEXTURE_RECTANGLE);
    fill(GL_TEXTURE_RECTANGLE, 0, 2, reds);
    textures["cube"] = bindNew(GL_TEXTURE_CUBE_MAP);
    for (int face = 0; face < 6; ++face)
        fill(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, 1, {reds[face]});
    textures["shadow"] = shadowMap(0.5f);

    const std::string samplers = R"(
        sampler1D line; sampler2D flat; sampler any; sampler3D solid; samplerRECT rectangle;
        samplerCUBE cube; sampler2D shadow; float far = 0.75;
        float4 through(sampler2D s, float2 at) { sampler2D copy = s; return tex2D(copy, at); })";
    glTexCoord2f(0.75f, 0.25f);
    for (const auto& [lookup, red] : std::initializer_list<std::pair<std::string, float>>{
             {"tex1D(line, 0.6)", 3},
             {"tex1Dproj(line, float2(0.6, 2))", 2},
             {"tex2D(flat, float4(0.75, 0.25, 9, 9))", 2},
             {"h4tex2D(any, 0.75)", 4},
             {"tex2Dproj(flat, float3(0.5, 1.5, 2))", 3},
             {"tex2Dproj(flat, float4(0.5, 1.5, 9, 2))", 3},
             {"tex2Dlod(flat, float4(0, 0, 0, 1))", 9},
             {"tex2Dbias(flat, float4(position.xy / 16, 0, 4))", 9},
             {"tex2D(flat, 0.25, float2(1, 0), float2(0, 1))", 9},
             {"tex2Dgrad(flat, 0.25, 0, 0)", 1},
             {"tex3D(solid, float3(0.75, 0.25, 0.75))", 6},
             {"texRECT(rectangle, float2(0.5, 1.5))", 3},
             {"texRECTproj(rectangle, float3(3, 3, 2))", 4},
             {"texCUBE(cube, float3(0, -1, 0))", 4},
             {"texCUBElod(cube, float4(0, 0, 1, 0))", 5},
             {"tex2D(shadow, float3(0, 0, far))", 0},
             {"tex2Dproj(shadow, float4(0, 0, far, 2))", 1},
             {"tex2Dlod(shadow, float4(0, 0, 0.25, 0))", 1},
             {"through(far > 0 ? flat : shadow, 0.75)", 4}}) {
        SCOPED_TRACE(lookup);
        const CGeffect effect =
            compile(samplers + "float4 f(float4 position : WPOS) : COLOR { return " + lookup +
                    "; } technique { pass { FragmentProgram = compile fp40 f(); } }");
        for (const auto& [name, texture] : textures)
            cgGLSetTextureParameter(parameter(effect, name), texture);
        EXPECT_EQ(result(effect)[0], red);
    }
}

TEST_F(Lookups, FetchTexelsTellSizesAndReadArrays) {
    std::map<std::string, GLuint> textures;
    textures["flat"] = textures["other"] = bindNew(GL_TEXTURE_2D, GL_NEAREST_MIPMAP_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R32F, 4, 2, 0, GL_RED, GL_FLOAT,
                 std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}.data());
    glTexImage2D(GL_TEXTURE_2D, 1, GL_R32F, 2, 1, 0, GL_RED, GL_FLOAT,
                 std::vector<float>{9, 10}.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 1);
    textures["line"] = bindNew(GL_TEXTURE_1D);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_R32F, 4, 0, GL_RED, GL_FLOAT,
                 std::vector<float>{1, 2, 3, 4}.data());
    textures["solid"] = bindNew(GL_TEXTURE_3D);
    glTexImage3D(GL_TEXTURE_3D, 0, GL_R32F, 2, 2, 2, 0, GL_RED, GL_FLOAT,
                 std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}.data());
    textures["rectangle"] = bindNew(GL_TEXTURE_RECTANGLE);
    glTexImage2D(GL_TEXTURE_RECTANGLE, 0, GL_R32F, 4, 2, 0, GL_RED, GL_FLOAT,
                 std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}.data());
    textures["cube"] = bindNew(GL_TEXTURE_CUBE_MAP);
    for (int face = 0; face < 6; ++face)
        fill(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, 2, {1, 2, 3, 4});
    // Layer L holds 10 L + 1 onwards.
    textures["layers"] = bindNew(GL_TEXTURE_2D_ARRAY);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_R32F, 2, 2, 3, 0, GL_RED, GL_FLOAT,
                 std::vector<float>{1, 2, 3, 4, 11, 12, 13, 14, 21, 22, 23, 24}.data());
    textures["strip"] = bindNew(GL_TEXTURE_1D_ARRAY);
    glTexImage2D(GL_TEXTURE_1D_ARRAY, 0, GL_R32F, 2, 3, 0, GL_RED, GL_FLOAT,
                 std::vector<float>{1, 2, 11, 12, 21, 22}.data());
    // Face F of cube C holds 10 C + F.
    textures["cubes"] = bindNew(GL_TEXTURE_CUBE_MAP_ARRAY);
    std::vector<float> faces;
    for (int face = 0; face < 12; ++face)
        faces.push_back(float(face / 6 * 10 + face % 6));
    glTexImage3D(GL_TEXTURE_CUBE_MAP_ARRAY, 0, GL_R32F, 1, 1, 12, 0, GL_RED, GL_FLOAT,
                 faces.data());
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_TEXTURE_BUFFER, buffer);
    const std::array<float, 3> words{5, 6, 7};
    glBufferData(GL_TEXTURE_BUFFER, sizeof words, words.data(), GL_STATIC_DRAW);
    glGenTextures(1, &textures["buffer"]);
    glBindTexture(GL_TEXTURE_BUFFER, textures["buffer"]);
    glTexBuffer(GL_TEXTURE_BUFFER, GL_R32F, buffer);

    const std::string samplers = R"(
        sampler2D flat, other; sampler1D line; sampler3D solid; samplerRECT rectangle;
        samplerCUBE cube; sampler2DARRAY layers; sampler1DARRAY strip; samplerCUBEARRAY cubes;
        samplerBUF buffer; float far = 0.75;
        float4 through(sampler2D s) {
            sampler2D copy = s;
            return tex2Dfetch(copy, int4(1, 1, 0, 0)) + tex2D(copy, 0.1, int2(1, 0));
        })";
    for (const auto& [lookup, expected] : std::initializer_list<std::pair<std::string, Float4>>{
             {"tex2Dfetch(flat, int4(3, 1, 0, 0))", {8, 0, 0, 1}},
             {"tex2Dfetch(flat, int4(1, 0, 0, 1))", {10, 0, 0, 1}},
             {"tex2Dfetch(flat, int4(0, 0, 0, 0), int2(2, 1))", {7, 0, 0, 1}},
             {"tex1Dfetch(line, int4(2, 0, 0, 0))", {3, 0, 0, 1}},
             {"tex3Dfetch(solid, int4(1, 0, 1, 0))", {6, 0, 0, 1}},
             {"texRECTfetch(rectangle, int2(3, 1))", {8, 0, 0, 1}},
             {"tex2DARRAYfetch(layers, int4(1, 1, 2, 0))", {24, 0, 0, 1}},
             {"tex1DARRAYfetch(strip, int4(1, 1, 0, 0))", {12, 0, 0, 1}},
             {"texBUF(buffer, 2)", {7, 0, 0, 1}},
             {"through(far > 0 ? flat : other)", {8, 0, 0, 2}},
             {"float4(tex2Dsize(flat, 0), 1)", {4, 2, 0, 1}},
             {"float4(tex2Dsize(flat, 1), 1)", {2, 1, 0, 1}},
             {"float4(tex1Dsize(line, 0), 1)", {4, 0, 0, 1}},
             {"float4(tex3Dsize(solid, 0), 1)", {2, 2, 2, 1}},
             {"float4(texRECTsize(rectangle, 0), 1)", {4, 2, 0, 1}},
             {"float4(texCUBEsize(cube, 0), 1)", {2, 2, 0, 1}},
             {"float4(tex2DARRAYsize(layers, 0), 1)", {2, 2, 3, 1}},
             {"float4(tex1DARRAYsize(strip, 0), 1)", {2, 3, 0, 1}},
             {"float4(texCUBEARRAYsize(cubes, 0), 1)", {1, 1, 2, 1}},
             {"float4(texBUFsize(buffer, 0), 1)", {3, 0, 0, 1}},
             {"tex2DARRAY(layers, float3(0.75, 0.25, 1))", {12, 0, 0, 1}},
             {"tex2DARRAYlod(layers, float4(0.25, 0.75, 2, 0))", {23, 0, 0, 1}},
             {"tex1DARRAY(strip, float2(0.75, 2))", {22, 0, 0, 1}},
             {"texCUBEARRAY(cubes, float4(0, -1, 0, 1))", {13, 0, 0, 1}},
             {"tex2D(flat, float2(0.125, 0.25), int2(1, 1))", {6, 0, 0, 1}},
             {"tex2Dlod(flat, float4(0.125, 0.25, 0, 0), int2(3, 0))", {4, 0, 0, 1}},
             {"tex2Dproj(flat, float3(0.25, 0.5, 2), int2(1, 0))", {2, 0, 0, 1}},
             {"tex1D(line, 0.1, 2)", {3, 0, 0, 1}},
             {"tex2DARRAY(layers, float3(0.25, 0.25, 2), int2(1, 0))", {22, 0, 0, 1}},
             {"texRECT(rectangle, float2(0.5, 0.5), int2(2, 1))", {7, 0, 0, 1}}}) {
        SCOPED_TRACE(lookup);
        const CGeffect effect = compile(samplers + "float4 f() : COLOR { return " + lookup +
                                        "; } technique { pass { FragmentProgram = compile gp4fp "
                                        "f(); } }");
        for (const auto& [name, texture] : textures)
            cgGLSetTextureParameter(parameter(effect, name), texture);
        EXPECT_THAT(result(effect), IsNear(expected));
        cgDestroyEffect(effect);
    }
}

TEST_F(Lookups, CompareDepthsOfCubeMapsAndArrays) {
    const GLuint cube = bindNew(GL_TEXTURE_CUBE_MAP);
    const float depth = 0.5f;
    for (int face = 0; face < 6; ++face)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_DEPTH_COMPONENT24, 1, 1, 0,
                     GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
    const GLuint layers = bindNew(GL_TEXTURE_2D_ARRAY);
    const std::array<float, 2> depths{0.25f, 0.75f};
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_DEPTH_COMPONENT24, 1, 1, 2, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, depths.data());
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);

    const CGeffect effect = compile(R"(
        samplerCUBE cube; sampler2DARRAY layers;
        float4 f() : COLOR {
            return float4(texCUBE(cube, float4(1, 0, 0, 0.25)).r, texCUBE(cube, float4(0, 0, -1, 0.75)).r,
                          tex2DARRAY(layers, float4(0, 0, 0, 0.5)).r, tex2DARRAY(layers, float4(0, 0, 1, 0.5)).r);
        }
        technique { pass { FragmentProgram = compile gp4fp f(); } })");
    cgGLSetTextureParameter(parameter(effect, "cube"), cube);
    cgGLSetTextureParameter(parameter(effect, "layers"), layers);
    EXPECT_THAT(result(effect), IsNear({1, 0, 0, 1}));
}

using TexelPicture = EffectTest;

TEST_F(TexelPicture, ShowsEachTexelOfATextureOfKnownSize) {
    const std::array<test::Pixel, 8> colours{{{255, 0, 0, 255},
                                              {0, 255, 0, 255},
                                              {0, 0, 255, 255},
                                              {255, 255, 0, 255},
                                              {0, 255, 255, 255},
                                              {255, 0, 255, 255},
                                              {255, 255, 255, 255},
                                              {128, 128, 128, 255}}};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 4, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, colours.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);

    // The frame is 16 by 16, so each texel covers 4 by 8 pixels.
    const CGeffect effect = compile(R"(
        sampler2D colours;
        float4 f(float2 at : WPOS) : COLOR {
            int3 size = tex2Dsize(colours, 0);
            return tex2Dfetch(colours, int4(at * size.xy / 16, 0, 0));
        }
        technique { pass { FragmentProgram = compile gp4fp f(); } })");
    cgGLSetTextureParameter(parameter(effect, "colours"), texture);
    draw(effect);
    const test::Picture picture = frame();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(picture.at(x, y), colours[y / 8 * 4 + x / 4]) << x << ", " << y;
}

TEST_F(Lookups, FindSamplersInAnArrayOfStructs) {
    const CGeffect effect = compile(R"(
        struct Light { float weight; sampler2D map; };
        Light lights[4];
        int count = 3;
        float lit(Light light) { return light.weight * tex2Dproj(light.map, float4(0, 0, 1, 2)).r; }
        float4 f(uniform Light all[], uniform int n) : COLOR {
            float4 each = 0;
            for (int i = 0; i < n; i++)
                each[i] = lit(all[i]);
            return each;
        }
        technique { pass { FragmentProgram = compile gp4fp f(lights, count); } })");
    const std::array maps{shadowMap(0.75f), plain(5), shadowMap(0.25f), plain(7)};
    for (int i = 0; i < 4; ++i) {
        const CGparameter light = cgGetArrayParameter(parameter(effect, "lights"), i);
        cgSetParameter1f(cgGetNamedStructParameter(light, "weight"), float(i + 2));
        cgGLSetTextureParameter(cgGetNamedStructParameter(light, "map"), maps[i]);
    }
    EXPECT_THAT(result(effect), IsNear({2, 15, 0, 0}));
}

TEST_F(Lookups, WorkInVertexProgramsAndOnNamedUnits) {
    glActiveTexture(GL_TEXTURE2);
    plain(0.5f);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_THAT(result(compile(R"(
        void v(inout float4 p : POSITION, out float4 c : COLOR, uniform sampler2D s : TEXUNIT2) {
            c = tex2D(s, p.xy) + tex2Dbias(s, p) / 2 - float4(0, 0, 0, 1);
        }
        technique { pass { VertexProgram = compile vp40 v(); } })")),
                IsNear({0.75, 0, 0, 0.5}));
}

} // namespace
} // namespace kestrane::cg
