#include <kestrane/engine/fx/FXPipeline.h>

#include <engine/fx/FXTest.h>

namespace kestrane::engine::fx {
namespace {

using Eigen::Vector2i;

/// What every stage below begins with: `input` is read through the sampler `scene`.
const std::string sceneEffect = R"(
    float script : STANDARDSGLOBAL < string ScriptClass = "scene"; >;
    #define TARGET(name, reader, ratio) \
        texture name : RENDERCOLORTARGET < float2 ViewPortRatio = {ratio, ratio}; >; \
        sampler2D reader = sampler_state { \
            Texture = <name>; MinFilter = Nearest; MagFilter = Nearest; \
        };
    TARGET(input, scene, 1.0)
    texture depthStencil : RENDERDEPTHSTENCILTARGET
        < float2 ViewPortRatio = {1, 1}; string Format = "D24S8"; >;
    texture depth : RENDERDEPTHSTENCILTARGET
        < float2 ViewPortRatio = {1, 1}; string Format = "D24"; >;
    float4 background = {0, 0, 0.5, 1};
)";

/// Splits its input into two half-size targets, and joins them with red and green exchanged.
const std::string swapper = sceneEffect + R"(
    TARGET(reds, redReader, 0.5)
    TARGET(others, otherReader, 0.5)
    texture halfDepth : RENDERDEPTHSTENCILTARGET
        < float2 ViewPortRatio = {0.5, 0.5}; string Format = "D24"; >;
    void split(float2 uv : TEXCOORD0, out float4 red : COLOR0, out float4 other : COLOR1) {
        red = tex2D(scene, uv).rrrr;
        other = tex2D(scene, uv).gbaa;
    }
    float4 join(float2 uv : TEXCOORD0) : COLOR {
        float4 other = tex2D(otherReader, uv);
        return float4(other.x, tex2D(redReader, uv).r, other.y, 1);
    }
    technique Main < string Script =
        "RenderColorTarget0=input; RenderDepthStencilTarget=depth; ClearSetColor=background;"
        "Clear=Color; Clear=Depth; Pass=Split; ; pass = Join ;"; > {
        pass Join < string Script = "RenderColorTarget0=; Draw=Buffer;"; > {
            FragmentProgram = compile arbfp1 join();
        }
        pass Split < string Script =
            "RenderColorTarget0=reds; RenderColorTarget1=others; RenderDepthStencilTarget=halfDepth;"
            "Clear=Color1; Clear=Depth; Draw=Buffer;"; > {
            DepthTestEnable = true;
            FragmentProgram = compile arbfp1 split();
        }
    }
)";

/// A technique of one pass, which gives `colour` for a pixel `c` of the input.
std::string filter(const std::string& name, const std::string& colour) {
    return "float4 run" + name + "(float2 uv : TEXCOORD0) : COLOR {\n" +
           "    float4 c = tex2D(scene, uv); return " + colour + ";\n}\n" + "technique " + name +
           " < string Script = \"RenderColorTarget=input; Pass=p;\"; > {\n" +
           "    pass p < string Script = \"Draw=Buffer;\"; > {\n" +
           "        FragmentProgram = compile arbfp1 run" + name + "();\n    }\n}\n";
}

class Pipeline : public FXTest {
protected:
    boost::shared_ptr<FXSceneEffect> addStage(const std::string& id, const std::string& code) {
        addEffect(id, code);
        return manager.addSceneEffectInstance(sceneMaterial(id, id));
    }

    /// Draws a frame as a viewport does. The scene is orange and covers the left half.
    void drawFrame() {
        drawSceneInto(pipeline, output, 0);
        pipeline.render({}, {});
        pipeline.render({}, {});
    }

    Pixel left() { return pixelAt(8, 8); }
    Pixel right() { return pixelAt(width - 8, height - 8); }

    Picture frame() override {
        return output->isTexture() ? Picture::ofTexture(output->getTextureID()) : GLTest::frame();
    }

    boost::shared_ptr<FXRenderTarget> output = boost::make_shared<FXRenderTarget>(Vector2i(0, 0));
    FXPipeline pipeline{events};
};

TEST_F(Pipeline, PassesThePictureThroughEveryStageIntoTheWindowOrATexture) {
    pipeline.pushBack(addStage("halve", sceneEffect + filter("Main", "c * 0.5")));
    pipeline.pushBack({});
    pipeline.pushFront(addStage("swap", swapper));
    pipeline.resize({width, height});

    for (int round = 0; round < 2; ++round) {
        drawFrame();
        EXPECT_THAT(left(), IsColour(0.25f, 0.5f, 0));
        EXPECT_THAT(right(), IsColour(0, 0, 0.25f));
        output = boost::make_shared<FXRenderTarget>(
            GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, Eigen::Vector2f(1, 1), false, GL_COLOR_ATTACHMENT0);
    }
    const auto half = manager.getFXEffect("swap")->getRenderTargetForTexture("others");
    EXPECT_EQ(Picture::ofTexture(half->getTextureID()).width(), width / 2);
}

TEST_F(Pipeline, IsRebuiltAfterAChangeOfTechniqueAndAfterAReload) {
    pipeline.pushBack(addStage("swap", swapper));
    pipeline.pushBack(addStage("tone", sceneEffect + filter("A", "c") + filter("B", "1 - c")));
    pipeline.resize({width, height});
    drawFrame();
    EXPECT_THAT(left(), IsColour(0.5f, 1, 0));

    manager.getFXMaterial("tone")->setTechnique(1);
    EventRecorder(events, {}).take();
    drawFrame();
    EXPECT_THAT(left(), IsColour(0.5f, 0, 1));

    reloadEffect("tone", "not an effect");
    drawFrame();
    EXPECT_THAT(left(), IsColour(0.5f, 0, 1)) << "the window must be left as it was";

    reloadEffect("tone", sceneEffect + filter("A", "c") + filter("B", "c.bgra"));
    drawFrame();
    EXPECT_THAT(left(), IsColour(0, 1, 0.5f));
    EXPECT_THAT(right(), IsColour(0.5f, 0, 0));
}

TEST_F(Pipeline, GivesAStageTheMipmapsOfItsInput) {
    pipeline.pushBack(addStage("mean", R"(
        float script : STANDARDSGLOBAL < string ScriptClass = "scene"; >;
        texture input : RENDERCOLORTARGET < float2 ViewPortRatio = {1, 1}; int MipLevels = 1; >;
        sampler2D scene = sampler_state { Texture = <input>; MinFilter = LinearMipMapLinear; };
    )" + filter("Main", "tex2Dlod(scene, float4(uv, 0, 6)).rrrr")));
    pipeline.resize({width, height});
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.name());
    pipeline.getInputs().front()->attach();
    glClear(GL_COLOR_BUFFER_BIT);

    drawFrame();
    EXPECT_THAT(right(), IsGrey(0.5f));
}

TEST_F(Pipeline, DrawsAStageThroughItsGeometryProgram) {
    pipeline.pushBack(addStage("rotate", sceneEffect + R"(
        struct Corner { float4 position : POSITION; float2 uv : TEXCOORD0; };
        Corner place(float4 position : POSITION, float2 uv : TEXCOORD0) {
            Corner corner = { position, uv };
            return corner;
        }
        TRIANGLE TRIANGLE_OUT void copy(AttribArray<float4> position : POSITION,
                                        AttribArray<float2> uv : TEXCOORD0) {
            for (int i = 0; i < position.length; i++)
                emitVertex(position[i] : POSITION, uv[i] : TEXCOORD0);
        }
        float4 shade(float2 uv : TEXCOORD0) : COLOR { return tex2D(scene, uv).gbra; }
        technique Main < string Script = "RenderColorTarget=input; Pass=p;"; > {
            pass p < string Script = "Draw=Buffer;"; > {
                VertexProgram = compile gp4vp place();
                GeometryProgram = compile gp4gp copy();
                FragmentProgram = compile gp4fp shade();
            }
        }
    )"));
    pipeline.resize({width, height});
    drawFrame();
    EXPECT_THAT(left(), IsColour(0.5f, 0, 1));
}

TEST_F(Pipeline, GivesADepthTargetADepthFormatWhereItsOwnIsMissingOrUnknown) {
    // A pass that tests depths draws nothing into a target whose depth buffer cannot be attached.
    const std::string stage = sceneEffect + R"(
        TARGET(middle, middleReader, 1.0)
        texture unformatted : RENDERDEPTHSTENCILTARGET < float2 ViewPortRatio = {1, 1}; >;
        texture unusual : RENDERDEPTHSTENCILTARGET
            < float2 ViewPortRatio = {1, 1}; string Format = "D24X8"; >;
        texture unknown : RENDERDEPTHSTENCILTARGET
            < float2 ViewPortRatio = {1, 1}; string Format = "A8R8G8B8"; >;
        float4 copy(float2 uv : TEXCOORD0) : COLOR { return tex2D(scene, uv); }
        float4 show(float2 uv : TEXCOORD0) : COLOR { return tex2D(middleReader, uv).bgra; }
    )";
    const auto technique = [](const std::string& name, const std::string& depth) {
        return "technique " + name + " < string Script = \"RenderColorTarget=input; Pass=Copy; " +
               "Pass=Show;\"; > {\n pass Copy < string Script = \"RenderColorTarget0=middle; " +
               "RenderDepthStencilTarget=" + depth + "; Clear=Color; Clear=Depth; " +
               "Draw=Buffer;\"; > { DepthTestEnable = true; DepthFunc = Less; " +
               "FragmentProgram = compile arbfp1 copy(); }\n pass Show < string Script = " +
               "\"RenderColorTarget0=; Draw=Buffer;\"; > { FragmentProgram = compile arbfp1 " +
               "show(); }\n}\n";
    };
    const struct {
        const char* target;
        GLenum format;
    } cases[] = {
        {"unformatted", GL_DEPTH24_STENCIL8},
        {"unusual", GL_DEPTH_COMPONENT24},
        {"unknown", GL_DEPTH24_STENCIL8},
    };
    std::string techniques;
    for (const auto& c : cases)
        techniques += technique(std::string("T") + c.target, c.target);
    pipeline.pushBack(addStage("depth", stage + techniques));
    pipeline.resize({width, height});
    const auto effect = manager.getFXEffect("depth");
    for (unsigned i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].target);
        manager.getFXMaterial("depth")->setTechnique(i);
        EventRecorder(events, {}).take();
        drawFrame();
        EXPECT_THAT(left(), IsColour(0, 0.5f, 1));
        EXPECT_EQ(effect->getRenderTargetForTexture(cases[i].target)->getInternalFormat(),
                  cases[i].format);
    }
    EXPECT_THAT(log.take(), HasSubstr("[WARN] Unknown Format \"A8R8G8B8\" of render target "
                                      "unknown. Using D24S8."));
}

TEST_F(Pipeline, StagesTakeTheirInputsFromTheScript) {
    const std::pair<const char*, std::vector<GLenum>> cases[] = {
        {"RenderColorTarget=", {GL_NONE}},
        {" RENDERCOLORTARGET2 = input ;RenderColorTargetX=input",
         {GL_COLOR_ATTACHMENT2, GL_COLOR_ATTACHMENT0}},
        {"RenderDepthStencilTarget=depth; RenderDepthStencilTarget=depthStencil",
         {GL_DEPTH_ATTACHMENT, GL_DEPTH_STENCIL_ATTACHMENT}},
        {"RenderColorTarget=Input; RenderColorTarget=background; RenderDepthStencilTarget=", {}},
        {"Clear=Color; Clear=Depth; ClearSetColor=none; Draw=Buffer; Pass=P; pass", {}},
    };
    const auto stage = addStage("e", sceneEffect + filter("Main", "c"));
    for (const auto& [script, expected] : cases) {
        reloadEffect("e", sceneEffect + "technique T < string Script = \"" + script +
                              "\"; > { pass p { DepthMask = true; } }");
        EXPECT_TRUE(stage->activateTechnique("no such technique"));
        std::vector<GLenum> attachments;
        for (const auto& input : stage->getInputs())
            attachments.push_back(input->getAttachment());
        EXPECT_EQ(attachments, expected) << script;
    }
    EXPECT_THAT(log.take(), AllOf(HasSubstr("[WARN] Could not find pass P"),
                                  HasSubstr("[WARN] Could not find pass pass")));
}

TEST_F(Pipeline, StagesNeedASceneEffectWithAScript) {
    EXPECT_FALSE(manager.addSceneEffectInstance(sceneMaterial("absent", "defaultEffect")));
    EXPECT_THAT(log.take(), HasSubstr("[WARN] Invalid Effect for processSceneEffect."));
    EXPECT_FALSE(addStage("object", technique("Main", "1")));
    EXPECT_THAT(log.take(), HasSubstr("Could not processSceneEffect. (Not a scene effect)"));

    const auto stage = addStage("e", sceneEffect + filter("A", "c") + technique("Bare", "1"));
    EXPECT_FALSE(stage->activateTechnique("Bare"));
    EXPECT_THAT(log.take(), HasSubstr("SceneEffect Technique: No Script Annotation"));
    EXPECT_EQ(stage->getInputs().size(), 1u);
}

} // namespace
} // namespace kestrane::engine::fx
