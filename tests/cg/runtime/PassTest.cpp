#include <cg/EffectTest.h>

namespace kestrane::cg {
namespace {

using test::IsColour;
using testing::HasSubstr;

using Passes = EffectTest;

double stateOf(GLenum name, int component = 0) {
    double values[16]{};
    glGetDoublev(name, values);
    return values[component];
}

TEST_F(Passes, SetTheirStatesAndPutThemBack) {
    struct Case {
        const char* states;
        GLenum name;
        double value;
        int component = 0;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"DepthTestEnable = true;", GL_DEPTH_TEST, 1},
             {"zenable = TRUE;", GL_DEPTH_TEST, 1},
             {"ZWriteEnable = false;", GL_DEPTH_WRITEMASK, 0},
             {"DepthFunc = lequal;", GL_DEPTH_FUNC, GL_LEQUAL},
             {"ZFunc = GreaterEqual;", GL_DEPTH_FUNC, GL_GEQUAL},
             {"AlphaBlendEnable = true;", GL_BLEND, 1},
             {"BlendFunc = int2(SrcAlpha, One);", GL_BLEND_SRC_ALPHA, GL_SRC_ALPHA},
             {"SrcBlend = DestColor; DestBlend = InvSrcAlpha;", GL_BLEND_SRC_RGB, GL_DST_COLOR},
             {"DestBlend = InvSrcAlpha;", GL_BLEND_DST_RGB, GL_ONE_MINUS_SRC_ALPHA},
             {"BlendFuncSeparate = int4(One, One, Zero, DstAlpha);", GL_BLEND_DST_ALPHA,
              GL_DST_ALPHA},
             {"BlendEquationSeparate = int2(Min, Max);", GL_BLEND_EQUATION_ALPHA, GL_MAX},
             {"BlendColor = float4(0, 0, 0.5, 0);", GL_BLEND_COLOR, 0.5, 2},
             {"AlphaFunc = float2(Greater, 0.25);", GL_ALPHA_TEST_REF, 0.25},
             {"AlphaRef = 255; AlphaFunc = Less;", GL_ALPHA_TEST_REF, 1},
             {"CullFace = Front;", GL_CULL_FACE_MODE, GL_FRONT},
             {"CullMode = CW;", GL_CULL_FACE, 1},
             {"CullMode = CCW;", GL_CULL_FACE_MODE, GL_FRONT},
             {"FrontFace = CW;", GL_FRONT_FACE, GL_CW},
             {"PolygonMode = int2(Back, Line);", GL_POLYGON_MODE, GL_LINE, 1},
             {"FillMode = Wireframe;", GL_POLYGON_MODE, GL_LINE},
             {"PolygonOffset = float2(1, -2);", GL_POLYGON_OFFSET_UNITS, -2},
             {"ColorMask = bool4(true, false, true, true);", GL_COLOR_WRITEMASK, 0, 1},
             {"StencilFunc = int3(Equal, 0, 15);", GL_STENCIL_BACK_VALUE_MASK, 15},
             {"StencilOpSeparate = int4(Back, Keep, IncrWrap, Keep);",
              GL_STENCIL_BACK_PASS_DEPTH_FAIL, GL_INCR_WRAP},
             {"StencilMask = 3;", GL_STENCIL_WRITEMASK, 3},
             {"PointSize = 4;", GL_POINT_SIZE, 4},
             {"LineWidth = 1.5 * 2;", GL_LINE_WIDTH, 3},
             {"ShadeModel = Flat;", GL_SHADE_MODEL, GL_FLAT},
             {"FogMode = Exp2;", GL_FOG_MODE, GL_EXP2},
             {"FogTableMode = Exp;", GL_FOG_MODE, GL_EXP},
             {"FogMode = Exp2; FogVertexMode = None;", GL_FOG_MODE, GL_EXP2},
             {"FogVertexMode = Linear; FogTableMode = None;", GL_FOG_MODE, GL_LINEAR},
             {"LightEnable[2] = true;", GL_LIGHT2, 1},
             {"Texture2DEnable[0] = true; Texture2DEnable[1] = false;", GL_TEXTURE_2D, 1},
             {"CullMode = Back;", GL_CULL_FACE_MODE, GL_BACK},
             {"CullMode = FrontAndBack;", GL_CULL_FACE_MODE, GL_FRONT_AND_BACK},
             {"CullMode = Front;", GL_CULL_FACE, 0},
             {"ColorWriteEnable = RED | BLUE;", GL_COLOR_WRITEMASK, 0, 1},
             {"ColorWriteEnable = 0x4;", GL_COLOR_WRITEMASK, 1, 2},
             {"ColorWriteEnable = bool4(true, true, false, true);", GL_COLOR_WRITEMASK, 0, 2},
             {"ClearColor = float4(0, 0.5, 0, 1);", GL_COLOR_CLEAR_VALUE, 0.5, 1},
             {"ClearDepth = 0.25;", GL_DEPTH_CLEAR_VALUE, 0.25},
             {"ClearStencil = 7;", GL_STENCIL_CLEAR_VALUE, 7},
             {"SlopScaleDepthBias = 2;", GL_POLYGON_OFFSET_FACTOR, 2},
             {"DepthBias = 4.0 / 16777216;", GL_POLYGON_OFFSET_UNITS, 4},
             {"DepthBias = -1.0 / 16777216;", GL_POLYGON_OFFSET_FILL, 1},
             {"Scissor = int4(1, 2, 3, 4);", GL_SCISSOR_BOX, 3, 2},
             {"RescaleNormalEnable = true;", GL_RESCALE_NORMAL, 1},
             {"SampleAlphaToOneEnable = true;", GL_SAMPLE_ALPHA_TO_ONE, 1},
             {"SampleCoverageEnable = true;", GL_SAMPLE_COVERAGE, 1},
             {"AutoNormalEnable = true;", GL_AUTO_NORMAL, 1},
             {"PolygonStippleEnable = true;", GL_POLYGON_STIPPLE, 1},
             {"PointSizeMin = 2;", GL_POINT_SIZE_MIN, 2},
             {"PointSize_Max = 8;", GL_POINT_SIZE_MAX, 8},
             {"PointDistanceAttenuation = float3(1, 0.5, 0);", GL_POINT_DISTANCE_ATTENUATION, 0.5,
              1},
             {"PointScaleEnable = true; PointScale_C = 0.25;", GL_POINT_DISTANCE_ATTENUATION, 0.25,
              2},
             {"PointSpriteCoordOrigin = LowerLeft;", GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT},
             {"LightModelAmbient = float4(0.5, 0, 0, 1);", GL_LIGHT_MODEL_AMBIENT, 0.5},
             {"LightModelTwoSideEnable = true;", GL_LIGHT_MODEL_TWO_SIDE, 1},
             {"LocalViewer = true;", GL_LIGHT_MODEL_LOCAL_VIEWER, 1},
             {"LightModelColorControl = SeparateSpecular;", GL_LIGHT_MODEL_COLOR_CONTROL,
              GL_SEPARATE_SPECULAR_COLOR},
             {"FogCoordSrc = FogCoord;", GL_FOG_COORD_SRC, GL_FOG_COORD},
             {"FogDistanceMode = EyeRadial;", GL_FOG_DISTANCE_MODE_NV, GL_EYE_RADIAL_NV},
             {"TwoSidedStencilMode = true;", GL_STENCIL_TEST_TWO_SIDE_EXT, 1},
             {"ColorMaterial = int2(Front, Specular);", GL_COLOR_MATERIAL_PARAMETER, GL_SPECULAR},
             {"ModelViewMatrix = float4x4(1, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);",
              GL_MODELVIEW_MATRIX, 5, 12},
             {"ProjectionTransform = float4x4(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);",
              GL_PROJECTION_MATRIX, 3, 5},
         }) {
        SCOPED_TRACE(c.states);
        const double before = stateOf(c.name, c.component);
        const CGpass pass =
            firstPass(compile("technique { pass {" + std::string(c.states) + "} }"));
        cgSetPassState(pass);
        EXPECT_EQ(stateOf(c.name, c.component), c.value) << listing();
        cgResetPassState(pass);
        EXPECT_EQ(stateOf(c.name, c.component), before);
    }
}

/// GL's fixed-function values, which glGet does not give, read at one texture unit.
struct FixedFunctionValue {
    enum Kind {
        Light,
        FrontMaterial,
        BackMaterial,
        Environment,
        Generation,
        Plane,
        Mask,
        Matrix,
        EnvParameter,
        LocalParameter
    } kind;
    GLenum target;
    GLenum name;
    int component;
    int unit = 0;

    double read() const {
        double values[16]{};
        float reals[4]{};
        GLint words[4]{};
        GLboolean mask[4]{};
        glActiveTexture(GL_TEXTURE0 + unit);
        switch (kind) {
        case Light:
            glGetLightfv(target, name, reals);
            break;
        case FrontMaterial:
        case BackMaterial:
            glGetMaterialfv(kind == FrontMaterial ? GL_FRONT : GL_BACK, name, reals);
            break;
        case Environment:
            glGetTexEnvfv(target, name, reals);
            break;
        case Generation:
            glGetTexGeniv(target, name, words);
            std::copy(words, words + 4, values);
            if (name != GL_TEXTURE_GEN_MODE)
                glGetTexGendv(target, name, values);
            break;
        case Plane:
            glGetClipPlane(target, values);
            break;
        case Mask:
            glGetBooleani_v(GL_COLOR_WRITEMASK, target, mask);
            values[component] = mask[component];
            break;
        case Matrix:
            glGetDoublev(GL_TEXTURE_MATRIX, values);
            break;
        case EnvParameter:
            glGetProgramEnvParameterdvARB(target, name, values);
            break;
        case LocalParameter:
            glGetProgramLocalParameterdvARB(target, name, values);
            break;
        }
        glActiveTexture(GL_TEXTURE0);
        return kind <= Environment ? reals[component] : values[component];
    }
};

TEST_F(Passes, SetTheFixedFunctionValuesAndPutThemBack) {
    using V = FixedFunctionValue;
    struct Case {
        const char* states;
        FixedFunctionValue value;
        double expected;
    };
    // GL takes positions, directions and planes through the model-view matrix. It is a scale,
    // so that one put back through it would come out wrong.
    glMatrixMode(GL_MODELVIEW);
    glScaled(2, 2, 2);
    for (const Case& c : std::initializer_list<Case>{
             {"LightDiffuse[3] = float4(0.25, 0.5, 0, 1);",
              {V::Light, GL_LIGHT3, GL_DIFFUSE, 1},
              0.5},
             {"LightAmbient[0] = 0.25;", {V::Light, GL_LIGHT0, GL_AMBIENT, 3}, 0.25},
             {"LightSpecular[7] = float4(0, 0, 0.75, 1);",
              {V::Light, GL_LIGHT7, GL_SPECULAR, 2},
              0.75},
             {"LightPosition[1] = float4(0, 0, 2, 1);", {V::Light, GL_LIGHT1, GL_POSITION, 2}, 4},
             {"LightDirection[0] = float3(0, 1, 0);",
              {V::Light, GL_LIGHT0, GL_SPOT_DIRECTION, 1},
              2},
             {"LightSpotCutoff[0] = 45;", {V::Light, GL_LIGHT0, GL_SPOT_CUTOFF, 0}, 45},
             {"LightPhi[2] = radians(60);", {V::Light, GL_LIGHT2, GL_SPOT_CUTOFF, 0}, 30},
             {"LightSpotExponent[1] = 8;", {V::Light, GL_LIGHT1, GL_SPOT_EXPONENT, 0}, 8},
             {"LightConstantAttenuation[0] = 2;",
              {V::Light, GL_LIGHT0, GL_CONSTANT_ATTENUATION, 0},
              2},
             {"LightAttenuation1[4] = 0.5;", {V::Light, GL_LIGHT4, GL_LINEAR_ATTENUATION, 0}, 0.5},
             {"LightQuadraticAttenuation[5] = 0.125;",
              {V::Light, GL_LIGHT5, GL_QUADRATIC_ATTENUATION, 0},
              0.125},
             {"MaterialDiffuse = float4(0.25, 0.5, 0.75, 1);",
              {V::FrontMaterial, 0, GL_DIFFUSE, 2},
              0.75},
             {"MaterialAmbient = float4(0.25, 0.5, 0.75, 1);",
              {V::BackMaterial, 0, GL_AMBIENT, 1},
              0.5},
             {"MaterialSpecular = 0.5;", {V::FrontMaterial, 0, GL_SPECULAR, 0}, 0.5},
             {"MaterialEmissive = float4(0, 0, 1, 1);", {V::BackMaterial, 0, GL_EMISSION, 2}, 1},
             {"MaterialPower = 16;", {V::FrontMaterial, 0, GL_SHININESS, 0}, 16},
             {"TextureEnvColor[2] = float4(0, 0.5, 0, 0);",
              {V::Environment, GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, 1, 2},
              0.5},
             {"TextureEnvMode[1] = Replace;",
              {V::Environment, GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, 0, 1},
              GL_REPLACE},
             {"PointSpriteCoordReplace[3] = true;",
              {V::Environment, GL_POINT_SPRITE, GL_COORD_REPLACE, 0, 3},
              1},
             {"TexGenRMode[1] = ReflectionMap;",
              {V::Generation, GL_R, GL_TEXTURE_GEN_MODE, 0, 1},
              GL_REFLECTION_MAP},
             {"TexGenQObjectPlane[0] = float4(1, 2, 3, 4);",
              {V::Generation, GL_Q, GL_OBJECT_PLANE, 3},
              4},
             {"TexGenTEyePlane[2] = float4(0, 4, 0, 0);",
              {V::Generation, GL_T, GL_EYE_PLANE, 1, 2},
              2},
             {"ClipPlane[1] = float4(0, 0, 2, 1);", {V::Plane, GL_CLIP_PLANE1, 0, 2}, 1},
             {"ColorWriteEnable2 = 0;", {V::Mask, 2, 0, 0}, 0},
             {"ColorWriteEnable1 = GREEN;", {V::Mask, 1, 0, 1}, 1},
             {"TextureMatrix[1] = float4x4(2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);",
              {V::Matrix, 0, 0, 0, 1},
              2},
             {"TextureTransform[3] = float4x4(1, 0, 0, 0, 0, 1, 0, 7, 0, 0, 1, 0, 0, 0, 0, 1);",
              {V::Matrix, 0, 0, 13, 3},
              7},
             {"VertexEnvParameter[5] = float4(1, 2, 3, 4);",
              {V::EnvParameter, GL_VERTEX_PROGRAM_ARB, 5, 1},
              2},
             {"FragmentLocalParameter[2] = float4(1, 2, 3, 4);",
              {V::LocalParameter, GL_FRAGMENT_PROGRAM_ARB, 2, 3},
              4},
         }) {
        SCOPED_TRACE(c.states);
        const double before = c.value.read();
        const CGpass pass =
            firstPass(compile("technique { pass {" + std::string(c.states) + "} }"));
        cgSetPassState(pass);
        EXPECT_DOUBLE_EQ(c.value.read(), c.expected) << listing();
        cgResetPassState(pass);
        EXPECT_DOUBLE_EQ(c.value.read(), before);
        EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    }
    glLoadIdentity();
}

TEST_F(Passes, HandTheFixedFunctionValuesToPrograms) {
    const CGeffect effect = compileColour(
        "float4 tint = 1;",
        "glstate.light[1].diffuse * glstate.material.diffuse + glstate.lightmodel.ambient.rrra * "
        "float4(0, glstate.fog.params.z, glstate.texgen[2].eye.t.y, 0) * tint",
        "LightDiffuse[1] = float4(1, 0.5, 1, 1); MaterialDiffuse = float4(0.5, 1, 0, 1);"
        "LightModelAmbient = 1; FogEnd = 0.25; TexGenTEyePlane[2] = float4(0, 0.5, 0, 0);");
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_THAT(draw(effect), IsColour(0.5f, 0.75f, 0.5f));
    EXPECT_FALSE(
        cgValidateTechnique(cgGetFirstTechnique(compileColour("", "glstate.light[8].diffuse"))));
    EXPECT_THAT(listing(), HasSubstr("\"glstate.light[8]\" is not supported"));
    cgGetError();
}

TEST_F(Passes, CullTheFaceThatCullModeNames) {
    // The quad is drawn counter-clockwise, so it faces the front.
    struct Case {
        const char* states;
        bool kept;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"CullFaceEnable = true; CullMode = Back;", true},
             {"CullFaceEnable = true; CullMode = Front;", false},
             {"CullFaceEnable = true; CullMode = FrontAndBack;", false},
             {"CullFaceEnable = false; CullMode = Front;", true},
             {"CullMode = CW;", true},
             {"CullMode = CCW;", false},
             {"CullFaceEnable = true; CullMode = None;", true},
         }) {
        SCOPED_TRACE(c.states);
        glClear(GL_COLOR_BUFFER_BIT);
        const CGeffect effect = compileColour("", "float4(0, 1, 0, 1)", c.states);
        EXPECT_THAT(draw(effect), c.kept ? IsColour(0, 1, 0) : IsColour(0, 0, 0));
        EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    }
}

TEST_F(Passes, FailOnlyTheirOwnTechnique) {
    for (const std::string fault :
         {"Sparkle = true;", "DepthFunc = 3;", "DepthFunc = Wireframe;", "LightEnable[8] = true;",
          "PolygonOffset = float3(1, 2, 3);", "FragmentProgram = compile arbfp1 missing();",
          "Texture2D[0] = 1;", "Texture2D[8] = <s>;", "Texture[0] = <f>;"}) {
        SCOPED_TRACE(fault);
        const CGtechnique bad =
            cgGetFirstTechnique(compile("sampler2D s; float f;\ntechnique Bad { pass {\n" + fault +
                                        "} } technique Good { pass {} }"));
        EXPECT_FALSE(cgValidateTechnique(bad));
        EXPECT_EQ(cgGetError(), CG_INVALID_TECHNIQUE_ERROR);
        EXPECT_THAT(listing(), HasSubstr("effect(3)"));
        EXPECT_TRUE(cgValidateTechnique(cgGetNextTechnique(bad)));
    }
}

GLuint makeTexture(GLenum target, std::array<GLubyte, 3> colour) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(target, texture);
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    const GLenum images = target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X : target;
    for (GLenum image = images; image < images + (target == GL_TEXTURE_CUBE_MAP ? 6 : 1); ++image)
        glTexImage2D(image, 0, GL_RGB8, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, colour.data());
    glBindTexture(target, 0);
    return texture;
}

TEST_F(Passes, BindTheTexturesOfTheFixedFunctionUnits) {
    // Drawn without programs: the unit replaces the quad's white with its texture's colour.
    struct Case {
        const char* states;
        int unit;
        GLenum target;
    };
    const GLuint green = makeTexture(GL_TEXTURE_2D, {0, 255, 0});
    const GLuint red = makeTexture(GL_TEXTURE_2D, {255, 0, 0});
    const GLuint greenCube = makeTexture(GL_TEXTURE_CUBE_MAP, {0, 255, 0});
    const GLuint previous = makeTexture(GL_TEXTURE_2D, {0, 0, 255});
    for (const Case& c : std::initializer_list<Case>{
             {"Texture2DEnable[0] = true; Texture2D[0] = <diffuseSampler>;", 0, GL_TEXTURE_2D},
             {"Texture2DEnable[0] = true; Texture2D[0] = (diffuseSampler);", 0, GL_TEXTURE_2D},
             {"Texture2DEnable[2] = true; Texture2D[2] = <diffuseSampler>;", 2, GL_TEXTURE_2D},
             {"Texture2DEnable[1] = true; Texture[1] = <diffuseMap>;", 1, GL_TEXTURE_2D},
             {"TextureCubeMapEnable[0] = true; Texture[0] = <environment>;", 0,
              GL_TEXTURE_CUBE_MAP},
             {"TextureCubeMapEnable[3] = true; TextureCubeMap[3] = <environment>;", 3,
              GL_TEXTURE_CUBE_MAP},
         }) {
        SCOPED_TRACE(c.states);
        const GLenum binding =
            c.target == GL_TEXTURE_2D ? GL_TEXTURE_BINDING_2D : GL_TEXTURE_BINDING_CUBE_MAP;
        const CGeffect effect =
            compile("texture diffuseMap;\n"
                    "sampler2D diffuseSampler = sampler_state { Texture = <diffuseMap>; };\n"
                    "samplerCUBE environment;\n"
                    "technique { pass { " +
                    std::string(c.states) + " TextureEnvMode[" + std::to_string(c.unit) +
                    "] = Replace; } }");
        cgGLSetTextureParameter(parameter(effect, "diffuseSampler"), green);
        cgGLSetTextureParameter(parameter(effect, "environment"), greenCube);
        glActiveTexture(GL_TEXTURE0 + c.unit);
        glBindTexture(c.target, c.target == GL_TEXTURE_2D ? previous : 0);
        glActiveTexture(GL_TEXTURE0);

        glClear(GL_COLOR_BUFFER_BIT);
        const CGpass pass = firstPass(effect);
        cgSetPassState(pass);
        EXPECT_EQ(stateOf(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
        EXPECT_THAT(drawQuad(), IsColour(0, 1, 0)) << listing();
        // The pass follows a texture that is set while it is active.
        if (c.target == GL_TEXTURE_2D) {
            cgGLSetTextureParameter(parameter(effect, "diffuseSampler"), red);
            EXPECT_THAT(drawQuad(), IsColour(1, 0, 0));
        }
        cgResetPassState(pass);

        EXPECT_EQ(stateOf(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
        glActiveTexture(GL_TEXTURE0 + c.unit);
        EXPECT_EQ(stateOf(binding), c.target == GL_TEXTURE_2D ? previous : 0);
        EXPECT_FALSE(glIsEnabled(c.target));
        glActiveTexture(GL_TEXTURE0);
        cgDestroyEffect(effect);
    }

    // With no texture set, the unit keeps what the caller bound there.
    const CGpass pass = firstPass(compile(
        "sampler2D s; technique { pass { Texture2DEnable[0] = true; Texture2D[0] = <s>; } }"));
    glBindTexture(GL_TEXTURE_2D, previous);
    cgSetPassState(pass);
    EXPECT_THAT(drawQuad(), IsColour(0, 0, 1));
    cgResetPassState(pass);
    for (const GLuint texture : {green, red, greenCube, previous})
        glDeleteTextures(1, &texture);
}

TEST_F(Passes, BuildOnEachOtherUntilTheLastIsReset) {
    const CGeffect effect = compile(R"(
        float4 place(float4 p : POSITION, out float4 c : COLOR) : POSITION { c = 0.25; return p; }
        float4 red(float4 c : COLOR) : COLOR { return float4(c.r, 0, 0, 1); }
        float4 green(float4 c : COLOR) : COLOR { return float4(0, c.g, 0, 1); }
        technique {
            pass { VertexProgram = compile arbvp1 place(); FragmentProgram = compile arbfp1 red();
                   BlendEnable = true; BlendFunc = int2(One, One); DepthFunc = Always; }
            pass { FragmentProgram = compile arbfp1 green(); DepthFunc = Never; }
            pass { VertexProgram = NULL; FragmentProgram = NULL; }
        })");
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(0, 0, 1);
    glDepthFunc(GL_GREATER);
    glActiveTexture(GL_TEXTURE3);
    EXPECT_THAT(draw(effect), IsColour(0.25f, 0.25f, 1));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_EQ(stateOf(GL_DEPTH_FUNC), GL_GREATER);
    EXPECT_EQ(stateOf(GL_CURRENT_PROGRAM), 0);
    EXPECT_EQ(stateOf(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
}

TEST_F(Passes, ChooseTheirProgramsByAnExpressionWhenSet) {
    const CGeffect effect = compile(R"(
        int mode <string UIName = "Shading"; int UIMin = 0; int UIMax = 1;> = 0;
        struct VertexOutput { float4 position : POSITION; float4 colour : COLOR0; };
        VertexOutput paint(float4 position : POSITION, uniform float4 colour) {
            VertexOutput OUT;
            OUT.position = position;
            OUT.colour = colour;
            return OUT;
        }
        float4 passOn(float4 colour : COLOR0) : COLOR { return colour; }
        float4 invert(float4 colour : COLOR0) : COLOR { return float4(1 - colour.rgb, 1); }
        vertexshader vertexPrograms[2] = { compile vp40 paint(float4(1, 0, 0, 1)),
                                           compile vp40 paint(float4(0, 0, 1, 1)) };
        pixelshader pixelPrograms[] = { compile fp40 passOn(), compile fp40 invert() };
        technique OneChoice {
            pass { VertexProgram = (vertexPrograms[mode]); FragmentProgram = compile fp40 passOn(); }
        }
        technique TwoChoices {
            pass { VertexShader = (vertexPrograms[mode]); PixelShader = (pixelPrograms[1 - mode]); }
        })");
    const CGtechnique one = cgGetFirstTechnique(effect);
    const CGtechnique two = cgGetNextTechnique(one);
    ASSERT_TRUE(cgValidateTechnique(one)) << listing();
    ASSERT_TRUE(cgValidateTechnique(two)) << listing();
    const auto drawWith = [&](CGtechnique technique, int mode) {
        cgSetParameter1i(parameter(effect, "mode"), mode);
        const CGpass pass = cgGetFirstPass(technique);
        cgSetPassState(pass);
        drawQuad();
        cgResetPassState(pass);
        return centrePixel();
    };
    // Out of range, the index chooses the nearest.
    for (const auto& [mode, oneChoice, twoChoices] :
         {std::tuple{0, IsColour(1, 0, 0), IsColour(0, 1, 1)},
          {1, IsColour(0, 0, 1), IsColour(0, 0, 1)},
          {0, IsColour(1, 0, 0), IsColour(0, 1, 1)},
          {7, IsColour(0, 0, 1), IsColour(0, 0, 1)}}) {
        SCOPED_TRACE(mode);
        EXPECT_THAT(drawWith(one, mode), oneChoice);
        EXPECT_THAT(drawWith(two, mode), twoChoices);
    }
}

TEST_F(Passes, ChooseAgainWhileActiveAndHandTheChoiceOnToAPassWithoutPrograms) {
    // As a renderer that keeps a pass applied while it draws materials of several values.
    const CGeffect effect = compile(R"(
        int mode;
        float4 paint(uniform float4 colour) : COLOR { return colour; }
        fragmentshader paints[2] = { compile fp40 paint(float4(1, 0, 0, 1)),
                                     compile fp40 paint(float4(0, 1, 0, 1)) };
        technique { pass { FragmentProgram = (paints[mode]); } pass Again {} })");
    const CGparameter mode = parameter(effect, "mode");
    const CGpass first = firstPass(effect);
    cgSetParameter1i(mode, 0);
    cgSetPassState(first);
    EXPECT_THAT(drawQuad(), IsColour(1, 0, 0));
    cgSetParameter1i(mode, 1);
    EXPECT_THAT(drawQuad(), IsColour(0, 1, 0));

    cgSetPassState(cgGetNextPass(first));
    EXPECT_THAT(drawQuad(), IsColour(0, 1, 0));
    cgSetParameter1i(mode, 0);
    EXPECT_THAT(drawQuad(), IsColour(1, 0, 0));
    cgResetPassState(first);
    EXPECT_EQ(stateOf(GL_CURRENT_PROGRAM), 0);
}

TEST_F(Passes, FollowValuesWhileActiveAndAroundAnInnerTechnique) {
    const CGeffect outer = compileColour("float4 colour; float size = 1;", "colour",
                                         "PointSize = size * 2; DepthFunc = Always;");
    const CGeffect inner = compileColour("float4 colour = 1;", "colour", "DepthFunc = Never;");
    cgSetPassState(firstPass(outer));
    EXPECT_EQ(stateOf(GL_POINT_SIZE), 2);
    cgSetParameter4f(parameter(outer, "colour"), 1, 0, 0, 1);
    cgSetParameter1f(parameter(outer, "size"), 3);
    EXPECT_THAT(drawQuad(), IsColour(1, 0, 0));
    EXPECT_EQ(stateOf(GL_POINT_SIZE), 6);

    cgSetPassState(firstPass(inner));
    cgSetParameter4f(parameter(outer, "colour"), 0, 1, 0, 1);
    EXPECT_THAT(drawQuad(), IsColour(1, 1, 1));
    cgResetPassState(firstPass(inner));
    EXPECT_THAT(drawQuad(), IsColour(0, 1, 0));
    EXPECT_EQ(stateOf(GL_DEPTH_FUNC), GL_ALWAYS);

    cgResetPassState(firstPass(outer));
    EXPECT_EQ(stateOf(GL_POINT_SIZE), 1);
}

TEST_F(Passes, TakeValuesSetWhileTheCallerHasAProgramOfItsOwnInUse) {
    const CGeffect effect = compileColour("float4 colour = {1, 0, 0, 1};", "colour");
    const CGpass pass = firstPass(effect);
    cgSetPassState(pass);
    EXPECT_THAT(drawQuad(), IsColour(1, 0, 0));
    GLint own = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &own);

    // As the picking does inside a pass: the fixed function for a while, then the pass's again.
    glUseProgram(0);
    cgSetParameter4f(parameter(effect, "colour"), 0, 1, 0, 1);
    glUseProgram(own);
    EXPECT_THAT(drawQuad(), IsColour(0, 1, 0));
    cgResetPassState(pass);
}

TEST_F(Passes, TellWhetherTheyReadTheModelViewMatrixAndWhetherTheyPlaceByIt) {
    const std::string plain = "float4x4 wvp; float4 move(float4 p : POSITION, uniform float4x4 m) "
                              ": POSITION { return mul(m, p); }\n";
    const std::string state = "float4 move(float4 p : POSITION) : POSITION "
                              "{ return mul(glstate.matrix.mvp, p); }\n";
    const std::string paint = "float4 paint() : COLOR { return 1; }\n";
    const auto pass = [](const std::string& programs) {
        return "technique { pass { " + programs + " } }";
    };
    struct Case {
        std::string source;
        bool usesModelView;
        bool placesByModelView = false;
    };
    for (const Case& c : {
             Case{pass("DepthTestEnable = true;"), true},
             Case{paint + pass("FragmentProgram = compile arbfp1 paint();"), true},
             Case{state + paint +
                      pass("VertexProgram = compile arbvp1 move(); "
                           "FragmentProgram = compile arbfp1 paint();"),
                  true},
             Case{plain + paint +
                      pass("VertexProgram = compile arbvp1 move(wvp); "
                           "FragmentProgram = compile arbfp1 paint();"),
                  false},
             Case{plain + paint +
                      pass("LightPosition[0] = float4(0, 0, 1, 0); "
                           "VertexProgram = compile arbvp1 move(wvp); "
                           "FragmentProgram = compile arbfp1 paint();"),
                  true, true},
             Case{pass("ClipPlane[2] = float4(1, 0, 0, 0);"), true, true},
             Case{pass("TexGenSEyePlane[0] = float4(1, 0, 0, 0);"), true, true},
             Case{pass("TexGenSObjectPlane[0] = float4(1, 0, 0, 0);"), true},
             Case{
                 pass(
                     "ModelViewMatrix = float4x4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);"),
                 true, true},
             Case{pass("ProjectionMatrix = float4x4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, "
                       "1);"),
                  true},
         }) {
        SCOPED_TRACE(c.source);
        const CGeffect effect = compile(c.source);
        EXPECT_EQ(cgGLIsPassUsingModelView(firstPass(effect)),
                  c.usesModelView ? CG_TRUE : CG_FALSE);
        EXPECT_EQ(cgGLIsPassPlacingByModelView(firstPass(effect)),
                  c.placesByModelView ? CG_TRUE : CG_FALSE);
    }
}

TEST_F(Passes, TellWhichParametersTheirProgramsAndStatesRead) {
    // The world position goes nowhere, so the driver drops the matrix that makes it.
    const CGeffect effect = compile(R"(
        float4x4 wvp;
        float4x4 world;
        float4 colour;
        float size;
        float4 unused;
        struct Out { float4 position : POSITION; float4 placed : TEXCOORD0; };
        Out move(float4 p : POSITION, uniform float4x4 m, uniform float4x4 w) {
            Out o;
            o.position = mul(m, p);
            o.placed = mul(w, p);
            return o;
        }
        float4 paint(uniform float4 c) : COLOR { return c; }
        technique Programs { pass {
            PointSize = size;
            VertexProgram = compile arbvp1 move(wvp, world);
            FragmentProgram = compile arbfp1 paint(colour);
        } }
        technique Fixed { pass { PointSize = 2; } })");
    const CGtechnique programs = cgGetFirstTechnique(effect);
    const CGtechnique fixed = cgGetNextTechnique(programs);
    const auto used = [&](const char* name, CGtechnique technique) {
        return cgIsParameterUsed(parameter(effect, name), technique) == CG_TRUE;
    };
    // Until it is built, nothing is known.
    EXPECT_FALSE(cgIsTechniqueValidated(programs));
    EXPECT_TRUE(used("unused", programs));

    ASSERT_TRUE(cgValidateTechnique(programs)) << listing();
    ASSERT_TRUE(cgValidateTechnique(fixed)) << listing();
    EXPECT_TRUE(cgIsTechniqueValidated(programs));
    for (const auto& [name, read] :
         {std::pair{"wvp", true}, std::pair{"colour", true}, std::pair{"size", true},
          std::pair{"world", false}, std::pair{"unused", false}})
        EXPECT_EQ(used(name, programs), read) << name;
    EXPECT_TRUE(used("unused", fixed));
}

TEST_F(Passes, TakeTheValuesSetWhileUpdatesAreHeldWhenTheLastHoldEnds) {
    const CGeffect effect = compileColour("float4 colour = {1, 0, 0, 1};", "colour");
    const CGpass pass = firstPass(effect);
    const CGparameter colour = parameter(effect, "colour");
    cgSetPassState(pass);
    cgGLHoldPassUpdates(cg, CG_TRUE);
    cgGLHoldPassUpdates(cg, CG_TRUE);
    cgSetParameter4f(colour, 0, 0, 1, 1);
    cgSetParameter4f(colour, 0, 1, 0, 1);
    cgGLHoldPassUpdates(cg, CG_FALSE);
    cgGLHoldPassUpdates(cg, CG_FALSE);
    EXPECT_THAT(drawQuad(), IsColour(0, 1, 0)) << listing();
    // Released, a value reaches the pass at once again.
    cgSetParameter4f(colour, 0, 0, 1, 1);
    EXPECT_THAT(drawQuad(), IsColour(0, 0, 1));
    cgResetPassState(pass);
}

TEST_F(Passes, SubdivideAPatch) {
    // The corners stay on the bottom edge; only a point that tessellation adds rises above it.
    const CGeffect effect = compile(R"(
        float4 keep(float4 p : POSITION) : POSITION { return p; }
        float4 control(AttribArray<float4> p : POSITION, int id : CONTROLPOINTID,
                       out float edges[3] : EDGETESS, out float inner[1] : INNERTESS) : POSITION {
            edges[0] = edges[1] = edges[2] = inner[0] = 2;
            return p[id];
        }
        float4 evaluate(AttribArray<float4> p : POSITION, float3 w : UV) : POSITION {
            return p[0] + float4(w.x - w.y, 54 * w.x * w.y * w.z - 1, 0, 0);
        }
        float4 paint() : COLOR { return float4(0, 1, 0, 1); }
        technique { pass {
            VertexProgram = compile gp5vp keep();
            TessellationControlProgram = compile gp5tcp control();
            TessellationEvaluationProgram = compile gp5tep evaluate();
            FragmentProgram = compile gp5fp paint();
        }
        pass Again {} })");
    const CGpass pass = firstPass(effect);
    const CGpass again = cgGetNextPass(pass);
    ASSERT_TRUE(cgValidateTechnique(cgGetFirstTechnique(effect))) << listing();
    // A pass without programs of its own draws patches with those of the pass before.
    EXPECT_TRUE(cgGetPassProgram(pass, CGdomain(4)));
    EXPECT_TRUE(cgGetPassProgram(again, CGdomain(4)));
    EXPECT_FALSE(cgGetPassProgram(firstPass(compileColour("", "1")), CGdomain(4)));

    glClear(GL_COLOR_BUFFER_BIT);
    for (const CGpass each : {pass, again}) {
        cgSetPassState(each);
        glBegin(GL_PATCHES);
        for (int corner = 0; corner < 3; ++corner)
            glVertex2f(0, 0);
        glEnd();
    }
    cgResetPassState(pass);
    EXPECT_THAT(centrePixel(), IsColour(0, 1, 0)) << listing();
}

TEST_F(Passes, DrawWhatAGeometryProgramEmits) {
    // The vertex program colours the triangle blue; the geometry program turns it upside down
    // and paints it orange.
    const CGeffect effect = compile(R"(
        void keep(float4 p : POSITION, out float4 place : POSITION, out float4 c : COLOR) {
            place = p;
            c = float4(0, 0, 1, 1);
        }
        TRIANGLE TRIANGLE_OUT void turn(AttribArray<float4> place : POSITION,
                                        AttribArray<float4> c : COLOR) {
            for (int i = 0; i < place.length; i++)
                emitVertex(place[i] * float4(1, -1, 1, 1) : POSITION, float4(1, 0.5, 0, 1) : COLOR);
        }
        float4 paint(float4 c : COLOR) : COLOR { return c; }
        technique { pass {
            VertexProgram = compile gp4vp keep();
            GeometryProgram = compile gp4gp turn();
            FragmentProgram = compile gp4fp paint();
        } })");
    const CGpass pass = firstPass(effect);
    EXPECT_TRUE(cgGetPassProgram(pass, CG_GEOMETRY_DOMAIN));

    glClear(GL_COLOR_BUFFER_BIT);
    cgSetPassState(pass);
    glBegin(GL_TRIANGLES);
    glVertex2f(-1, 1);
    glVertex2f(1, 1);
    glVertex2f(0, -0.5f);
    glEnd();
    cgResetPassState(pass);
    EXPECT_THAT(pixelAt(8, 2), IsColour(1, 0.5f, 0)) << listing();
    EXPECT_THAT(pixelAt(8, 13), IsColour(0, 0, 0));
}

} // namespace
} // namespace kestrane::cg
