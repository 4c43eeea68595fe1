#include <cg/EffectTest.h>

#include <support/AllocationCount.h>

namespace kestrane::cg {
namespace {

using test::IsColour;

using Costs = EffectTest;

TEST_F(Costs, DrawingAllocatesNothingOnceWarm) {
    // As the engine draws: materials of one effect set their values for every primitive, one of
    // which a state follows, and the lights come through a shared array of structs with samplers.
    // The first pass has a geometry program.
    const CGeffect effect = compile(R"(
        struct LightData { float4 colour; sampler2D shadow; };
        LightData lights[2] : LIGHTARRAY;
        float4 tint;
        float4x4 place : WORLDVIEWPROJECTION;
        bool blends;
        texture map;
        sampler2D image = sampler_state { Texture = <map>; MinFilter = Nearest; MagFilter = Nearest; };
        float4 vertex(float4 p : POSITION) : POSITION { return mul(place, p); }
        TRIANGLE void corners(AttribArray<float4> p : POSITION) {
            for (int i = 0; i < p.length; i++)
                emitVertex(p[i] : POSITION);
            restartStrip();
        }
        float4 fragment() : COLOR {
            float4 c = tint * tex2D(image, 0.5);
            for (int i = 0; i < 2; i++)
                c += lights[i].colour * tex2D(lights[i].shadow, 0.5);
            return c;
        }
        technique {
            pass { BlendEnable = blends; BlendFunc = int2(One, One); LineWidth = 1 + blends * 2;
                   MaterialDiffuse = tint; LightPosition[1] = tint; ModelViewMatrix = place;
                   VertexProgram = compile vp40 vertex(); GeometryProgram = compile gp4gp corners();
                   FragmentProgram = compile fp40 fragment(); }
            pass { BlendEnable = true; BlendFunc = int2(Zero, One);
                   Texture2D[0] = <image>; Texture[1] = <map>; }
        })");
    const CGtechnique technique = cgGetFirstTechnique(effect);
    const CGparameter lights =
        cgCreateParameterArray(cg, cgGetNamedUserType(effect, "LightData"), 2);
    cgConnectParameter(lights, parameter(effect, "lights"));

    GLuint white = 0;
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    const GLubyte texel[4]{255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glBindTexture(GL_TEXTURE_2D, 0);
    cgGLSetTextureParameter(parameter(effect, "image"), white);
    glBindTexture(GL_TEXTURE_2D, white);
    cgSetSamplerState(parameter(effect, "image"));
    glBindTexture(GL_TEXTURE_2D, 0);
    const CGparameter firstLight = cgGetArrayParameter(lights, 0);
    cgGLSetTextureParameter(cgGetNamedStructParameter(firstLight, "shadow"), white);
    const CGparameter lightColour = cgGetNamedStructParameter(firstLight, "colour");

    const float identity[16]{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const auto drawFrame = [&](int frame) {
        cgSetParameter4f(lightColour, 0, 0, 0.25f, 0);
        if (!cgValidateTechnique(technique))
            return;
        CGpass last = nullptr;
        for (CGpass pass = cgGetFirstPass(technique); pass; pass = cgGetNextPass(pass)) {
            cgSetPassState(last = pass);
            for (int primitive = 0; primitive < 2; ++primitive) {
                const bool blends = primitive != 0;
                cgSetParameter1i(parameter(effect, "blends"), blends);
                cgSetParameter4f(parameter(effect, "tint"), 0.5f, 0.25f * blends, 0, 1);
                cgSetMatrixParameterfc(parameter(effect, "place"), identity);
                glBegin(GL_TRIANGLE_STRIP);
                for (const auto& [x, y] : {std::pair{-1, -1}, {1, -1}, {-1, 1}, {1, 1}})
                    glVertex2i(x, y);
                glEnd();
            }
        }
        cgResetPassState(last);
        cgSetParameter4f(lightColour, 0, 0, 0.125f * (frame % 2), 0);
    };

    glClear(GL_COLOR_BUFFER_BIT);
    drawFrame(0);
    EXPECT_THAT(centrePixel(), IsColour(1, 0.25f, 0.5f));
    EXPECT_EQ(test::allocationsInProgramOf([&] {
                  for (int frame = 1; frame < 20; ++frame)
                      drawFrame(frame);
              }),
              0);
    glDeleteTextures(1, &white);
}

TEST_F(Costs, ChoosingAProgramByAnExpressionAllocatesNothingOnceWarm) {
    const CGeffect effect = compile(R"(
        int mode;
        float4 paint(uniform float4 colour) : COLOR { return colour; }
        pixelshader programs[3] = { compile fp40 paint(float4(1, 0, 0, 1)),
                                    compile fp40 paint(float4(0, 1, 0, 1)),
                                    compile fp40 paint(float4(0, 0, 1, 1)) };
        technique {
            pass { FragmentProgram = (programs[mode]); }
            pass { FragmentProgram = (programs[2 - mode]); }
        })");
    const CGtechnique technique = cgGetFirstTechnique(effect);
    const CGparameter mode = parameter(effect, "mode");
    const auto drawFrame = [&](int value) {
        cgSetParameter1i(mode, value);
        if (!cgValidateTechnique(technique))
            return;
        CGpass last = nullptr;
        for (CGpass pass = cgGetFirstPass(technique); pass; pass = cgGetNextPass(pass)) {
            cgSetPassState(last = pass);
            glRectf(-1, -1, 1, 1);
        }
        cgResetPassState(last);
    };
    for (int value = 0; value < 3; ++value)
        drawFrame(value);
    EXPECT_EQ(test::allocationsInProgramOf([&] {
                  for (int frame = 0; frame < 20; ++frame)
                      drawFrame(frame % 3);
              }),
              0);
    drawFrame(0);
    EXPECT_THAT(centrePixel(), IsColour(0, 0, 1));
}

TEST_F(Costs, StatesThatFollowAValueNewAtEveryDrawAllocateNothingOnceWarm) {
    // A material's tweakable, or a node's place, that is new at every draw: what the expression
    // comes to is worked out anew each time.
    for (const char* state : {"LineWidth = 1 + k * 0.5;", "ModelViewMatrix = mul(view, place);",
                              "LightPosition[0] = mul(place, float4(0, 0, k, 0));"}) {
        SCOPED_TRACE(state);
        const CGeffect effect = compile(std::string(R"(
            float k;
            float4x4 view;
            float4x4 place;
            float4 paint() : COLOR { return float4(0, 1, 0, 1); }
            technique { pass { FragmentProgram = compile fp40 paint(); )") +
                                        state + " } }");
        const CGpass pass = firstPass(effect);
        int draws = 0;
        const auto drawFrame = [&] {
            cgSetPassState(pass);
            for (int primitive = 0; primitive < 3; ++primitive, ++draws) {
                const float x = 0.001f * draws;
                const float matrix[16]{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, 0, 0, 1};
                cgSetParameter1f(parameter(effect, "k"), x);
                cgSetMatrixParameterfc(parameter(effect, "place"), matrix);
                cgSetMatrixParameterfc(parameter(effect, "view"), matrix);
                glRectf(-1, -1, 1, 1);
            }
            cgResetPassState(pass);
        };
        drawFrame();
        drawFrame();
        EXPECT_EQ(test::allocationsInProgramOf([&] {
                      for (int frame = 0; frame < 20; ++frame)
                          drawFrame();
                  }),
                  0);
        EXPECT_THAT(centrePixel(), IsColour(0, 1, 0));
    }
}

TEST_F(Costs, UploadOnlyValuesThatChanged) {
    const CGeffect effect = compileColour("float4 colour = {1, 0, 0, 1}; float4 unused;", "colour");
    const CGpass pass = firstPass(effect);
    cgSetPassState(pass);
    EXPECT_THAT(drawQuad(), IsColour(1, 0, 0));

    // Behind the runtime's back: a value that it uploads again would put red back.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    GLint uniforms = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &uniforms);
    ASSERT_EQ(uniforms, 1);
    GLchar name[64]{};
    GLint size = 0;
    GLenum type = 0;
    glGetActiveUniform(program, 0, sizeof name, nullptr, &size, &type, name);
    glUniform4f(glGetUniformLocation(program, name), 0, 1, 0, 1);
    cgResetPassState(pass);

    cgSetParameter4f(parameter(effect, "unused"), 1, 1, 1, 1);
    cgSetPassState(pass);
    EXPECT_THAT(drawQuad(), IsColour(0, 1, 0));
    cgSetParameter4f(parameter(effect, "colour"), 0, 0, 1, 1);
    EXPECT_THAT(drawQuad(), IsColour(0, 0, 1));
    cgResetPassState(pass);
}

} // namespace
} // namespace kestrane::cg
