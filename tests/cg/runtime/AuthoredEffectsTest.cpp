#include <cg/EffectTest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace kestrane::cg {
namespace {

using test::IsColour;

/// Effects in the styles of the tools that people write them with, drawn as those tools do.
class AuthoredEffects : public EffectTest {
protected:
    CGeffect load(const std::string& file) {
        std::ifstream stream(KESTRANE_SOURCE_DIR "/tests/cg/effects/" + file);
        std::stringstream text;
        text << stream.rdbuf();
        EXPECT_FALSE(text.str().empty()) << file;
        return compile(text.str());
    }

    /// The matrices at identity, except for those given, and every sampler on a white texture.
    void setUp(CGeffect effect, const std::map<std::string, std::vector<float>>& values) {
        const float identity[16]{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        for (CGparameter p = cgGetFirstEffectParameter(effect); p; p = cgGetNextParameter(p)) {
            if (cgGetParameterRows(p) == 4 && cgGetParameterColumns(p) == 4)
                cgSetMatrixParameterfr(p, identity);
            if (cgGetParameterType(p) == CG_SAMPLER2D) {
                cgGLSetTextureParameter(p, white);
                glBindTexture(GL_TEXTURE_2D, white);
                cgSetSamplerState(p);
                glBindTexture(GL_TEXTURE_2D, 0);
            }
        }
        for (const auto& [name, numbers] : values)
            if (numbers.size() == 16)
                cgSetMatrixParameterfr(parameter(effect, name), numbers.data());
            else
                cgSetParameterValuefc(parameter(effect, name), int(numbers.size()), numbers.data());
    }

    /// Draws a quad that faces the viewer, in every pass of the technique.
    test::Pixel drawWith(CGtechnique technique) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glNormal3f(0, 0, 1);
        CGpass last = nullptr;
        for (CGpass pass = cgGetFirstPass(technique); pass; pass = cgGetNextPass(pass)) {
            cgSetPassState(last = pass);
            // A strip, which geometry programs take where they refuse quads.
            glBegin(GL_TRIANGLE_STRIP);
            const float corners[4][2]{{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
            for (const auto& [x, y] : corners) {
                glTexCoord2f((x + 1) / 2, (y + 1) / 2);
                glVertex2f(x, y);
            }
            glEnd();
        }
        cgResetPassState(last);
        return centrePixel();
    }

    static GLuint makeWhite() {
        GLuint texture = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        const GLubyte texels[2 * 2 * 4]{255, 255, 255, 255, 255, 255, 255, 255,
                                        255, 255, 255, 255, 255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        glGenerateMipmap(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
        return texture;
    }

    ~AuthoredEffects() override { glDeleteTextures(1, &white); }

    const GLuint white = makeWhite();
};

TEST_F(AuthoredEffects, ValidateEveryTechniqueAndDrawWithIt) {
    // The eye of the glow looks down the z axis from in front of the quad.
    const std::vector<float> eyeInFront{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1};
    const struct {
        const char* file;
        std::map<std::string, std::vector<float>> values;
        std::map<std::string, std::array<float, 3>> colours;
    } cases[] = {
        {"mayaLambert.cgfx",
         {},
         {{"Main", {0.5f, 0.25f, 1}},
          {"TwoSided", {0.5f, 0.25f, 1}},
          {"Main_ARB", {0.5f, 0.25f, 1}},
          {"Faceted", {0.5f, 0.25f, 1}}}},
        {"mayaLambert.cgfx",
         {{"DiffuseColor", {0.5f, 0.25f, 1, 0.25f}}},
         {{"Main", {0, 0, 0}},
          {"TwoSided", {0, 0, 0}},
          {"Main_ARB", {0, 0, 0}},
          {"Faceted", {0, 0, 0}}}},
        {"composerGlow.cgfx",
         {{"ViewIXf", eyeInFront}},
         {{"Glow", {0.2f, 0.4f, 0.5f}},
          {"GlowGp4", {0.2f, 0.4f, 0.5f}},
          {"GlowFixedFunction", {0.2f, 0.4f, 0.5f}}}},
        {"fixedFunctionValues.cgfx",
         {},
         {{"Programs", {0.5f, 0.5f, 0.5f}},
          {"FixedFunction", {0.5f, 0.5f, 0.5f}},
          {"ReadInFragments", {0.5f, 0.5f, 0.75f}}}},
    };
    for (const auto& [file, values, colours] : cases) {
        SCOPED_TRACE(file);
        const CGeffect effect = load(file);
        setUp(effect, values);
        std::size_t drawn = 0;
        for (CGtechnique t = cgGetFirstTechnique(effect); t; t = cgGetNextTechnique(t)) {
            SCOPED_TRACE(cgGetTechniqueName(t));
            ASSERT_TRUE(cgValidateTechnique(t)) << listing();
            const auto colour = colours.find(cgGetTechniqueName(t));
            ASSERT_NE(colour, colours.end());
            const auto [red, green, blue] = colour->second;
            EXPECT_THAT(drawWith(t), IsColour(red, green, blue));
            ++drawn;
        }
        EXPECT_EQ(drawn, colours.size());
    }
}

} // namespace
} // namespace kestrane::cg
