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
