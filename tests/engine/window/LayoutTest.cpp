#include <kestrane/engine/renderer/IRenderer.h>
#include <kestrane/engine/window/LayoutOverlay.h>
#include <support/GLNames.h>
#include <support/RenderTest.h>

namespace kestrane::engine::window {
namespace {

using namespace test;
using core::event::names::activeCamera;
using Eigen::Vector2i;

/// Takes the scene's picture, draws the scene again into a mask in which green is the height of
/// each node, and shows the picture's red with that green.
constexpr char maskEffect[] = R"(
float script : STANDARDSGLOBAL < string ScriptClass = "scene"; > = 0.8;
float4x4 wvp : WorldViewProjection;
float4x4 world : World;
float4 black = {0, 0, 0, 1};
float farthest = 1;

texture picture : RENDERCOLORTARGET < float2 ViewPortRatio = {1, 1}; >;
texture depth : RENDERDEPTHSTENCILTARGET < float2 ViewPortRatio = {1, 1}; string Format = "D24S8"; >;
texture mask : RENDERCOLORTARGET < float2 ViewPortRatio = {1, 1}; >;
sampler2D pictureSampler = sampler_state { Texture = <picture>; };
sampler2D maskSampler = sampler_state { Texture = <mask>; };

float4 place(float4 position : POSITION) : POSITION { return mul(wvp, position); }
float4 height() : COLOR { return float4(0, world[2][3], 0, 1); }
float4 combine(float2 uv : TEXCOORD0) : COLOR {
    return float4(tex2D(pictureSampler, uv).r, tex2D(maskSampler, uv).g, 0, 1);
}

technique Masked < string Script =
    "RenderColorTarget0=picture; RenderDepthStencilTarget=depth; ClearSetColor=black;"
    "ClearSetDepth=farthest; Clear=Color; Clear=Depth; Pass=drawMask; Pass=show;"; > {
    pass drawMask < string Script = "RenderColorTarget0=mask; Draw=Geometry;"; > {
        VertexProgram = compile arbvp1 place();
        FragmentProgram = compile arbfp1 height();
    }
    pass show < string Script = "Draw=Buffer;"; > {
        DepthTestEnable = false;
        FragmentProgram = compile arbfp1 combine();
    }
})";

using Layout = RenderTest;

TEST_F(Layout, TakesTheLastCameraAskedForAsSoonAsItExists) {
    addSquare("square", "1 0 0 1", {20, 0, 0});
    addCamera(sceneManager, "other", {0, 0, 10});
    show();
    events->triggerEvent(activeCamera, "other");
    events->triggerEvent(activeCamera, "later");
    commit();
    EXPECT_EQ(viewport->getCamera()->getCameraInstanceID(), "view");

    addCamera(sceneManager, "later", {20, 0, 5});
    commit();
    EXPECT_THAT(centrePixel(), IsColour(1, 0, 0));
}

TEST_F(Layout, SurvivesAMinimisedWindow) {
    addSquare("square", "1 0 0 1", {1, 1, 0});
    show();
    const Picture before = frame();
    for (const Vector2i& size : {Vector2i(0, 0), Vector2i(64, 0), Vector2i(-1, 5)}) {
        layout->resize(size);
        draw();
        EXPECT_TRUE(viewport->getCamera()->getProjectionMatrix().allFinite());
    }
    layout->resize({width, height});
    draw();
    EXPECT_EQ(frame().pixels(), before.pixels());
}

TEST_F(Layout, DrawsBeforeItsFirstResizeAndNothingBeforeInit) {
    addSquare("square", "1 0 0 1", {0, 0, 0});
    layout = boost::make_shared<LayoutSingle>(events, graph);
    viewport = layout->getViewport(0);
    show();
    layout->init();
    draw();
    EXPECT_THAT(pixelAt(400, 300), IsColour(1, 0, 0));
    EXPECT_THAT(pixelAt(799, 599), IsColour(0.6f, 0.6f, 0.61f));
}

TEST_F(Layout, AClearTextureIsTheBackgroundWithItsFirstRowAtTheTop) {
    addSquare("square", "1 0 0 1", {0, 0, -80});
    show();
    const Pixel rows[] = {{0, 255, 0}, {0, 0, 255}};
    fx::FXRenderTarget texture(GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, Vector2i(1, 2), false, 0);
    glBindTexture(GL_TEXTURE_2D, texture.getTextureID());
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 2, GL_RGBA, GL_UNSIGNED_BYTE, rows);

    viewport->setClearTexture(texture.getTextureID());
    draw();
    EXPECT_THAT(colourAt(0, 3.5f), IsColour(0, 1, 0));
    EXPECT_THAT(colourAt(0, -3.5f), IsColour(0, 0, 1));
    EXPECT_THAT(colourAt(0, 0), IsColour(1, 0, 0));
}

TEST_F(Layout, AStageWithAScenePassDrawsIntoTexturesOrTheWindow) {
    addSquare("low", "1 0 1 1", {-2, 0, 0.25f});
    addSquare("high", "0.5 0 1 1", {2, 0, 0.75f});
    stages = {addEffect("mask", maskEffect)};
    show();

    // The stage's second run is with the scene renderer, whose nodes keep their own materials.
    EXPECT_THAT(colourAt(-2, 0), IsColour(1, 0, 0));
    EXPECT_THAT(colourAt(0, 3), IsGrey(0));

    // Once that renderer shows nothing, the mask is what the depth renderer drew.
    viewport->getSceneRenderer()->addLayerToRender("none");
    viewport->setRenderTargets(boost::make_shared<fx::FXRenderTarget>(Vector2i(0, 0)), nullptr);
    draw();
    EXPECT_THAT(colourAt(-2, 0), IsColour(0, 0.25f, 0));
    EXPECT_THAT(colourAt(2, 0), IsColour(0, 0.75f, 0));
}

TEST_F(Layout, AttachingAgainLeaksNoRenderersOrGLNames) {
    addSquare("square", "1 0 0 1", {0, 0, 0});
    addLight(sceneManager, "sun", scene::Light::LightType::Directional);
    const auto inUse = [&] {
        show();
        draw();
        return std::tuple(graph->getRenderersCount(), countGLNames(glIsTexture),
                          countGLNames(glIsFramebuffer), countGLNames(glIsBuffer));
    };
    const auto first = inUse();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(inUse(), first);
}

/// Both viewports draw straight into the window.
class HostLayout : public LayoutOverlay {
public:
    using LayoutOverlay::LayoutOverlay;

    void init() override {
        for (const auto& view : {getViewport(0), getOverlayViewport()})
            view->setRenderTargets(boost::make_shared<fx::FXRenderTarget>(Vector2i(0, 0)), nullptr);
    }
    void setGizmoRenderScene(boost::shared_ptr<scenegraph::IRenderScene>) override {}
    boost::shared_ptr<scenegraph::IRenderScene> getGizmoRenderScene() override { return {}; }
    boost::shared_ptr<Viewport> getViewportAtPosition(Vector2i) override { return getViewport(0); }
    const boost::shared_ptr<Viewport> getActiveViewportPtr() override { return getViewport(0); }
};

TEST(OverlayLayout, DocksTheOverlayToItsCorner) {
    HostLayout layout;
    const auto overlay = boost::make_shared<Viewport>(nullptr);
    layout.resize({800, 600});
    const std::pair<OverlayDocking, Vector2i> corners[] = {{LayoutOverlay::topLeft, {10, 430}},
                                                           {LayoutOverlay::bottomLeft, {10, 20}},
                                                           {LayoutOverlay::topRight, {590, 430}},
                                                           {LayoutOverlay::bottomRight, {590, 20}}};
    for (const auto& [docking, position] : corners) {
        layout.setStaticOverlayViewport(overlay, docking, {200, 150}, {10, 20});
        EXPECT_EQ(overlay->getPosition(), position) << docking;
    }

    layout.setScaledOverlayViewport(overlay, LayoutOverlay::bottomLeft, {0.25f, 0.5f},
                                    {0.1f, 0.2f});
    layout.resize({400, 300});
    EXPECT_EQ(overlay->getSize(), Vector2i(100, 150));
    EXPECT_EQ(overlay->getPosition(), Vector2i(40, 60));
}

TEST_F(Layout, ADerivedOverlayLayoutDrawsBothViews) {
    addSquare("red", "1 0 0 1", {0, 0, 0});
    addSquare("green", "0 1 0 1", {20, 0, 0});
    addCamera(sceneManager, "inset", {20, 0, 2});
    const auto main = boost::make_shared<Viewport>(graph->createRenderer(false));
    const auto inset = boost::make_shared<Viewport>(graph->createRenderer(false));
    HostLayout host(events, graph, main);
    show();

    inset->setCamera(graph->getCameraInstanceByID("inset"));
    inset->setClearColor({0, 0, 1, 1});
    host.setStaticOverlayViewport(inset, LayoutOverlay::topRight, {16, 16}, {4, 4});
    host.init();
    host.resize({width, height});
    for (int i = 0; i < 2; ++i) {
        host.update();
        host.render();
        const Picture window = GLTest::frame();
        EXPECT_THAT(window.at(32, 32), IsColour(1, 0, 0));
        EXPECT_THAT(window.at(52, 52), IsColour(0, 1, 0));
        EXPECT_THAT(window.at(44, 44), IsColour(0, 0, 1));
        EXPECT_THAT(window.at(60, 60), IsColour(0.6f, 0.6f, 0.61f));
    }
}

} // namespace
} // namespace kestrane::engine::window
