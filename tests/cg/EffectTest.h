#pragma once

#include <kestrane/cg/cg.h>
#include <support/GLTest.h>

#include <string>
#include <vector>

namespace kestrane::cg {

/// A test with a Cg context that is set up as the engine's is. It fails if it leaves an error.
class EffectTest : public test::GLTest {
protected:
    EffectTest() : GLTest(16, 16), cg(createContext()) {}

    ~EffectTest() override {
        EXPECT_EQ(cgGetError(), CG_NO_ERROR) << listing();
        cgDestroyContext(cg);
    }

    static CGcontext createContext() {
        const CGcontext created = cgCreateContext();
        cgGLRegisterStates(created);
        cgGLSetManageTextureParameters(created, CG_TRUE);
        return created;
    }

    std::string listing() const {
        const char* text = cgGetLastListing(cg);
        return text ? text : "";
    }

    CGeffect compile(const std::string& source, std::vector<const char*> options = {}) {
        options.push_back(nullptr);
        const CGeffect effect = cgCreateEffect(cg, source.c_str(), options.data());
        EXPECT_TRUE(effect) << listing();
        return effect;
    }

    /// An effect whose one pass has these states and colours every pixel with the expression.
    CGeffect compileColour(const std::string& declarations, const std::string& colour,
                           const std::string& states = "") {
        return compile(declarations + "\nfloat4 paint() : COLOR { return " + colour + "; }\n" +
                       "technique { pass { FragmentProgram = compile arbfp1 paint(); " + states +
                       " } }");
    }

    static CGpass firstPass(CGeffect effect) { return cgGetFirstPass(cgGetFirstTechnique(effect)); }

    static CGparameter parameter(CGeffect effect, const std::string& name) {
        CGparameter found = cgGetFirstEffectParameter(effect);
        while (found && cgGetParameterName(found) != name)
            found = cgGetNextParameter(found);
        return found;
    }

    /// Covers the frame, and returns the pixel in its middle.
    test::Pixel drawQuad() {
        glRectf(-1, -1, 1, 1);
        return centrePixel();
    }

    /// Draws the quad in every pass of the first technique, and resets only the last.
    test::Pixel draw(CGeffect effect) {
        EXPECT_TRUE(cgValidateTechnique(cgGetFirstTechnique(effect))) << listing();
        CGpass last = nullptr;
        for (CGpass pass = firstPass(effect); pass; pass = cgGetNextPass(pass)) {
            cgSetPassState(last = pass);
            drawQuad();
        }
        cgResetPassState(last);
        return centrePixel();
    }

    const CGcontext cg;
};

} // namespace kestrane::cg
