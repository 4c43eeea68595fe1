#include <cg/EffectTest.h>

namespace kestrane::cg {
namespace {

using test::IsColour;

class Samplers : public EffectTest {
protected:
    /// Of one texel. It is left bound.
    static GLuint makeTexture(GLenum format, std::vector<float> texel) {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, format, 1, 1, 0, format, GL_FLOAT, texel.data());
        return texture;
    }

    /// Of a black texel and a white one, side by side. It is left bound.
    static GLuint makeBlackAndWhiteTexture() {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        const float texels[]{0, 0, 0, 1, 1, 1};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 1, 0, GL_RGB, GL_FLOAT, texels);
        return texture;
    }

    CGparameter samplerWith(const std::string& states, const std::string& type = "sampler2D") {
        return parameter(
            compile("float bias = 1; texture t; " + type + " s = sampler_state {" + states + "};"),
            "s");
    }
};

TEST_F(Samplers, ReportTheirStates) {
    const CGparameter sampler = samplerWith("minfilter = linear; TEXTURE = <t>;");
    const CGstateassignment second =
        cgGetNextStateAssignment(cgGetFirstSamplerStateAssignment(sampler));
    EXPECT_STREQ(cgGetStateName(cgGetSamplerStateAssignmentState(second)), "Texture");
    EXPECT_STREQ(cgGetParameterName(cgGetTextureStateAssignmentValue(second)), "t");
    EXPECT_EQ(cgGetNamedSamplerStateAssignment(sampler, "texture"), second);
    EXPECT_FALSE(cgGetNextStateAssignment(second));
}

TEST_F(Samplers, ApplyTheirStatesToTheBoundTexture) {
    struct Case {
        const char* states;
        GLenum name;
        float value;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"MinFilter = LinearMipMapLinear;", GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR},
             {"MipFilter = Point; MinFilter = Linear;", GL_TEXTURE_MIN_FILTER,
              GL_LINEAR_MIPMAP_NEAREST},
             {"MinFilter = Point; MipFilter = None;", GL_TEXTURE_MIN_FILTER, GL_NEAREST},
             {"MagFilter = NearestMipMapLinear;", GL_TEXTURE_MAG_FILTER, GL_NEAREST},
             {"WrapT = MirroredRepeat;", GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT},
             {"AddressU = Clamp;", GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
             {"LODBias = -bias / 2;", GL_TEXTURE_LOD_BIAS, -0.5f},
             {"MaxAnisotropy = 4;", GL_TEXTURE_MAX_ANISOTROPY_EXT, 4},
             {"GenerateMipmap = true;", GL_GENERATE_MIPMAP, 1},
             {"CompareMode = CompareRToTexture;", GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE},
             {"CompareFunc = Greater;", GL_TEXTURE_COMPARE_FUNC, GL_GREATER},
             {"BorderColor = float4(0.5, 0, 0, 1);", GL_TEXTURE_BORDER_COLOR, 0.5f},
             {"SRGBTexture = false;", GL_TEXTURE_SRGB_DECODE_EXT, GL_SKIP_DECODE_EXT},
             {"MaxMipLevel = 3; MinMipLevel = 1;", GL_TEXTURE_MAX_LOD, 3},
         }) {
        makeTexture(GL_RGB, {0, 0, 0});
        cgSetSamplerState(samplerWith(c.states));
        float values[4]{};
        glGetTexParameterfv(GL_TEXTURE_2D, c.name, values);
        EXPECT_EQ(values[0], c.value) << c.states;
    }

    cgSetSamplerState(
        samplerWith("WrapS = Repeat; MinFilter = LinearMipMapLinear;", "samplerRECT"));
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
}

TEST_F(Samplers, KeepTheirTexturesThroughAPass) {
    const GLuint red = makeTexture(GL_RGB, {1, 0, 0});
    const GLuint green = makeTexture(GL_RGB, {0, 1, 0});
    const GLuint blue = makeTexture(GL_RGB, {0, 0, 1});
    const CGeffect outer = compileColour("sampler2D a, b;", "tex2D(a, 0.5) + tex2D(b, 0.5) / 2");
    const CGeffect inner = compileColour("sampler2D a;", "tex2D(a, 0.5)");
    cgGLSetTextureParameter(parameter(outer, "a"), red);
    cgGLSetTextureParameter(parameter(outer, "b"), green);
    cgGLSetTextureParameter(parameter(inner, "a"), blue);

    cgSetPassState(firstPass(outer));
    glBindTexture(GL_TEXTURE_2D, blue);
    EXPECT_THAT(drawQuad(), IsColour(1, 0.5f, 0));
    EXPECT_THAT(draw(inner), IsColour(0, 0, 1));
    EXPECT_THAT(drawQuad(), IsColour(1, 0.5f, 0));
    cgGLSetTextureParameter(parameter(outer, "b"), blue);
    EXPECT_THAT(drawQuad(), IsColour(1, 0, 0.5f));
    cgResetPassState(firstPass(outer));
}

TEST_F(Samplers, CompareDepthsWhenTheirTextureDoes) {
    const CGeffect effect = compileColour(R"(
        struct Light { float depth; sampler2D map; };
        Light lights[3];
        float lookUp(Light light) { return tex2Dproj(light.map, float4(0, 0, light.depth, 1)).r; }
        float4 lookUpAll() {
            float4 result = 1;
            for (int i = 0; i < 3; ++i)
                result[i] = lookUp(lights[i]);
            return result;
        })",
                                          "lookUpAll()");
    const CGparameter shared = cgCreateParameterArray(cg, cgGetNamedUserType(effect, "Light"), 3);
    cgConnectParameter(shared, parameter(effect, "lights"));
    for (int i = 0; i < 3; ++i) {
        const CGparameter light = cgGetArrayParameter(shared, i);
        cgSetParameter1f(cgGetNamedStructParameter(light, "depth"), i == 0 ? 0.25f : 0.75f);
        cgGLSetTextureParameter(cgGetNamedStructParameter(light, "map"),
                                makeTexture(GL_DEPTH_COMPONENT, {0.5f}));
        if (i < 2)
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
    }
    EXPECT_THAT(draw(effect), IsColour(1, 0, 0.5f));

    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
    EXPECT_THAT(draw(effect), IsColour(1, 0, 0));
}

TEST_F(Samplers, OfOneTextureKeepTheirOwnStates) {
    // Between the centres of a black texel and a white one, a quarter of the way.
    const CGeffect effect =
        compileColour(R"(
        texture t;
        sampler2D nearest = sampler_state { Texture = <t>; MinFilter = Point; MagFilter = Point; };
        sampler2D linear = sampler_state { Texture = <t>; MinFilter = Linear; MagFilter = Linear; };
        float2 at = {0.375, 0.5};)",
                      "float4(tex2D(nearest, at).r, tex2D(linear, at).r, 0, 1)");
    const GLuint texture = makeBlackAndWhiteTexture();
    for (const char* sampler : {"nearest", "linear"}) {
        cgGLSetTextureParameter(parameter(effect, sampler), texture);
        cgSetSamplerState(parameter(effect, sampler));
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_THAT(draw(effect), IsColour(0, 0.25f, 0));
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
    GLint bound = -1;
    glActiveTexture(GL_TEXTURE1);
    glGetIntegerv(GL_SAMPLER_BINDING, &bound);
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(bound, 0) << "a sampler object left bound would override the next texture's states";
    glDeleteTextures(1, &texture);
}

TEST_F(Samplers, OfOneTextureTakeWhatTheyDoNotNameFromItsOwnerNotFromEachOther) {
    // A quarter of the way from the centre of a black texel to that of a white one.
    const CGeffect effect = compileColour(R"(
        texture t;
        sampler2D nearest = sampler_state { Texture = <t>; MinFilter = Point; MagFilter = Point; };
        sampler2D plain = sampler_state { Texture = <t>; };
        float2 at = {0.375, 0.5};)",
                                          "float4(tex2D(nearest, at).r, tex2D(plain, at).r, 0, 1)");
    const GLuint texture = makeBlackAndWhiteTexture();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    const auto setUp = [&](std::initializer_list<const char*> samplers) {
        for (const char* sampler : samplers) {
            cgGLSetTextureParameter(parameter(effect, sampler), texture);
            glBindTexture(GL_TEXTURE_2D, texture);
            cgSetSamplerState(parameter(effect, sampler));
        }
        glBindTexture(GL_TEXTURE_2D, 0);
    };

    setUp({"plain", "nearest"});
    EXPECT_THAT(draw(effect), IsColour(0, 0.25f, 0));
    setUp({"nearest", "plain"});
    EXPECT_THAT(draw(effect), IsColour(0, 0.25f, 0));

    // What the owner sets later holds for the samplers set up after.
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    setUp({"plain", "nearest"});
    EXPECT_THAT(draw(effect), IsColour(0, 0, 0));
    glDeleteTextures(1, &texture);
}

TEST_F(Samplers, FollowTheComparisonOfTheirTextureUnlessTheyNameOne) {
    const CGeffect effect = compileColour(R"(
        texture t;
        sampler2D follows = sampler_state { Texture = <t>; MinFilter = Nearest; };
        sampler2D plain = sampler_state { Texture = <t>; CompareMode = None; };)",
                                          "float4(tex2Dproj(follows, float4(0.5, 0.5, 0.25, 1)).r, "
                                          "tex2D(plain, 0.5).r, 0, 1)");
    const GLuint depths = makeTexture(GL_DEPTH_COMPONENT, {0.5f});
    for (const char* sampler : {"follows", "plain"}) {
        cgGLSetTextureParameter(parameter(effect, sampler), depths);
        cgSetSamplerState(parameter(effect, sampler));
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
    EXPECT_THAT(draw(effect), IsColour(1, 0.5f, 0));
    glDeleteTextures(1, &depths);
}

TEST_F(Samplers, WithAFaultyStateFailTheTechniquesThatUseThem) {
    const std::string sampler = "sampler2D s = sampler_state { WrapS = 5; };";
    EXPECT_TRUE(cgValidateTechnique(cgGetFirstTechnique(compileColour(sampler, "1"))));
    EXPECT_FALSE(cgValidateTechnique(cgGetFirstTechnique(compileColour(sampler, "tex2D(s, 0.5)"))));
    EXPECT_EQ(cgGetError(), CG_INVALID_TECHNIQUE_ERROR);
    EXPECT_THAT(listing(), testing::HasSubstr("WrapS"));
}

} // namespace
} // namespace kestrane::cg
