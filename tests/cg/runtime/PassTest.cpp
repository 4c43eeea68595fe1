#include <cg/EffectTest.h>

namespace kestrane::cg {
namespace {

using test::IsColour;
using testing::HasSubstr;

using Passes = EffectTest;

double stateOf(GLenum name, int component = 0) {
    double values[4]{};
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
             {"LightEnable[2] = true;", GL_LIGHT2, 1},
             {"Texture2DEnable[0] = true; Texture2DEnable[1] = false;", GL_TEXTURE_2D, 1},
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

TEST_F(Passes, FailOnlyTheirOwnTechnique) {
    for (const std::string fault :
         {"Sparkle = true;", "DepthFunc = 3;", "DepthFunc = Wireframe;", "LightEnable[8] = true;",
          "PolygonOffset = float3(1, 2, 3);", "FragmentProgram = compile arbfp1 missing();"}) {
        SCOPED_TRACE(fault);
        const CGtechnique bad = cgGetFirstTechnique(
            compile("technique Bad { pass {\n" + fault + "} } technique Good { pass {} }"));
        EXPECT_FALSE(cgValidateTechnique(bad));
        EXPECT_EQ(cgGetError(), CG_INVALID_TECHNIQUE_ERROR);
        EXPECT_THAT(listing(), HasSubstr("effect(2)"));
        EXPECT_TRUE(cgValidateTechnique(cgGetNextTechnique(bad)));
    }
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
        } })");
    const CGpass pass = firstPass(effect);
    EXPECT_TRUE(cgGetPassProgram(pass, CGdomain(4)));
    EXPECT_FALSE(cgGetPassProgram(firstPass(compileColour("", "1")), CGdomain(4)));

    glClear(GL_COLOR_BUFFER_BIT);
    cgSetPassState(pass);
    glBegin(GL_PATCHES);
    for (int corner = 0; corner < 3; ++corner)
        glVertex2f(0, 0);
    glEnd();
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
