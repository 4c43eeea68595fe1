#include <cg/EffectTest.h>

#include <thread>

namespace kestrane::cg {
namespace {

using test::IsColour;

class Lifetime : public EffectTest {
protected:
    static constexpr const char* source = R"(
        float4 colour < int a = 1; > = {0, 1, 0, 1};
        float4 paint() : COLOR { return colour; }
        technique { pass { FragmentProgram = compile arbfp1 paint(); BlendEnable = true; } })";

    static GLuint programInUse() {
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        return program;
    }
};

TEST_F(Lifetime, HandlesOfADestroyedEffectDoNothing) {
    const CGeffect effect = compile(source);
    const CGpass pass = firstPass(effect);
    const CGparameter colour = parameter(effect, "colour");
    const CGannotation annotation = cgGetFirstParameterAnnotation(colour);
    cgSetPassState(pass);
    const GLuint program = programInUse();
    cgDestroyEffect(effect);
    EXPECT_FALSE(glIsProgram(program));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));

    // The successor takes the places that have become free.
    const CGeffect successor = compile(source);
    for (const auto& call : std::initializer_list<std::function<void()>>{
             [&] { cgSetParameter4f(colour, 1, 0, 0, 1); },
             [&] { cgSetParameter4f(nullptr, 1, 0, 0, 1); },
             [&] { cgSetPassState(pass); },
             [&] { cgResetPassState(pass); },
             [&] { cgDestroyEffect(effect); },
             [&] { EXPECT_FALSE(cgGetFirstTechnique(effect)); },
             [&] { EXPECT_STREQ(cgGetParameterName(colour), ""); },
             [&] { EXPECT_STREQ(cgGetAnnotationName(annotation), ""); },
         }) {
        call();
        EXPECT_EQ(cgGetError(), CG_INVALID_HANDLE_ERROR);
    }
    EXPECT_EQ(programInUse(), 0u);
    EXPECT_THAT(draw(successor), IsColour(0, 1, 0));
}

TEST_F(Lifetime, AContextLeavesTheProgramsOfAnotherGLContextAlone) {
    const CGeffect effect = compile(source);
    draw(effect);

    const CGcontext other = createContext();
    {
        offscreen::OffscreenContext otherWindow(4, 4);
        EXPECT_TRUE(
            cgValidateTechnique(cgGetFirstTechnique(cgCreateEffect(other, source, nullptr))));
    }
    context.makeCurrent();
    cgDestroyContext(other);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_THAT(draw(effect), IsColour(0, 1, 0));
}

TEST_F(Lifetime, ContextsOnTwoThreadsAreIndependent) {
    const auto work = [](float value) {
        for (int round = 0; round < 10; ++round) {
            const CGcontext own = createContext();
            const CGparameter colour = parameter(cgCreateEffect(own, source, nullptr), "colour");
            cgSetParameter1f(colour, value);
            float found = 0;
            cgGetParameterValuefc(colour, 1, &found);
            EXPECT_EQ(found, value);
            EXPECT_EQ(cgGetError(), CG_NO_ERROR);
            cgDestroyContext(own);
            cgSetParameter1f(colour, value);
            EXPECT_EQ(cgGetError(), CG_INVALID_HANDLE_ERROR);
        }
    };
    std::thread second(work, 2);
    work(1);
    second.join();
}

} // namespace
} // namespace kestrane::cg
