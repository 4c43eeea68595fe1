#include <kestrane/engine/fx/FXEffect.h>

#include <kestrane/engine/fx/FXRenderTarget.h>

#include <engine/fx/FXTest.h>

namespace kestrane::engine::fx {
namespace {

using Eigen::Vector2i;
using Effect = FXTest;

std::string standardsGlobal(const std::string& annotation, const std::string& value) {
    return "float script : STANDARDSGLOBAL < string " + annotation + " = \"" + value + "\"; >;\n";
}

std::vector<std::string> techniquesOf(const FXEffect& effect) {
    std::vector<std::string> names;
    for (unsigned i = 0; effect.getTechniqueAt(i); ++i)
        names.push_back(effect.getTechniqueNameAt(i));
    return names;
}

TEST_F(Effect, IncludesFilesFromBesideItselfAndFromTheDataFolders) {
    folder.write("effects/red.cgh", "#define RED 1.0\n");
    folder.write("blue.cgh", "#define BLUE 0.5\n");
    addEffect("effects/e", "#include \"red.cgh\"\n#include \"blue.cgh\"\n" +
                               technique("Main", "float4(RED, 0, BLUE, 1)"));
    EXPECT_THAT(draw("effects/e"), IsColour(1, 0, 0.5f));
}

TEST_F(Effect, OffersItsTechniquesInTheOrderOfItsScriptOrElseByName) {
    const std::string techniques = technique("Main", "1") + technique("Blur", "1");
    const auto effect = addEffect("e", techniques)->getFXEffect();
    EXPECT_THAT(techniquesOf(*effect), ElementsAre("Blur", "Main"));

    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"Technique=Technique?Main:Blur", {"Main", "Blur"}},
        {"Technique=Technique?Main:Other:Main", {"Main", "Main"}},
        {"Technique=Technique?Main;", {"Blur", "Main"}},
        {"Technique=Quality?Main", {"Blur", "Main"}},
    };
    for (const auto& [script, expected] : cases) {
        reloadEffect("e", standardsGlobal("Script", script) + techniques);
        EXPECT_EQ(techniquesOf(*effect), expected) << script;
    }
}

TEST_F(Effect, SkipsATechniqueThatDoesNotValidate) {
    const auto effect =
        addEffect("e", technique("Good", "1") + "technique Bad { pass { NoSuchState = true; } }")
            ->getFXEffect();
    EXPECT_THAT(techniquesOf(*effect), ElementsAre("Good"));
    EXPECT_THAT(log.take(), HasSubstr("[WARN] Effect Technique Bad did not validate. Skipping."));
}

TEST_F(Effect, IsRefusedWithAReasonIfItsFileIsMissingOrWrong) {
    EXPECT_FALSE(manager.addEffect("e", "missing.cgfx", ""));
    EXPECT_THAT(log.take(), HasSubstr("[ERROR] No code available for effect: missing.cgfx"));

    folder.write("wrong.cgfx", "float4 = ;");
    EXPECT_FALSE(manager.addEffect("e", "wrong.cgfx", ""));
    EXPECT_THAT(log.take(),
                AllOf(HasSubstr("[INFO] Compiler log:\n"), HasSubstr("[CG_ERROR] creating effect "),
                      HasSubstr("any valid technique for Effect with filename: wrong.cgfx"),
                      HasSubstr("[WARN] Failed to add effect \"e\" to FXManager.")));
    EXPECT_FALSE(manager.getFXEffect("e"));
}

TEST_F(Effect, MakesRenderTargetsAsTheirAnnotationsSay) {
    const struct {
        const char* annotations;
        Vector2i sizeInWindow;
        GLenum format;
    } cases[] = {
        {"", {1, 1}, GL_RGBA},
        {"int Width = 512; float2 ViewPortRatio = {0.5, 0.25};", {20, 10}, GL_RGBA},
        {"float2 ViewPortRatio = {0.5, 0.5}; int Width = 512;", {512, 1}, GL_RGBA},
        {"int2 Dimensions = {4, 8}; int Height = 2; string Format = \"R16G16F\";",
         {4, 2},
         GL_RG16F},
        {"float2 Dimensions = {4, 8}; string Format = \"D24S8\";", {1, 1}, GL_DEPTH24_STENCIL8},
        {"string Format = \"Unheard\";", {1, 1}, GL_RGBA},
        {"string Format = \"A16B16G16R16F\";", {1, 1}, GL_RGBA16F},
        {"string Format = \"G16R16F\";", {1, 1}, GL_RG16F},
    };
    const auto effect =
        addEffect("e", "texture t : RENDERCOLORTARGET;" + technique("Main", "1"))->getFXEffect();
    EXPECT_FALSE(effect->getRenderTargetForTexture("t"));

    const auto spelledOtherwise =
        addEffect("f", standardsGlobal("ScriptClass", "scene") + "texture t : RenderColorTarget;" +
                           technique("Main", "1"))
            ->getFXEffect();
    EXPECT_TRUE(spelledOtherwise->getRenderTargetForTexture("t"));

    for (const auto& [annotations, sizeInWindow, format] : cases) {
        SCOPED_TRACE(annotations);
        reloadEffect("e", standardsGlobal("ScriptClass", "scene") +
                              "texture t : RENDERCOLORTARGET < int MipLevels = 0; " + annotations +
                              " >;" + technique("Main", "1"));
        const auto target = effect->getRenderTargetForTexture("t");
        ASSERT_TRUE(target);
        target->resize({40, 40});
        EXPECT_EQ(target->getSize(), sizeInWindow);
        EXPECT_EQ(target->getInternalFormat(), format);
    }
    EXPECT_THAT(log.take(), HasSubstr("[WARN] Unknown Format \"Unheard\" of render target t."));
}

} // namespace
} // namespace kestrane::engine::fx
