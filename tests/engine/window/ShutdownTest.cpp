#include <kestrane/engine/logic/CameraFlyMode.h>
#include <kestrane/engine/logic/CameraInputHandler.h>
#include <kestrane/engine/logic/GizmoInputHandler.h>
#include <kestrane/engine/scenegraph/RenderSceneGraph.h>
#include <support/GLNames.h>
#include <support/WindowTest.h>

namespace kestrane::test {
namespace {

namespace names = core::event::names;

constexpr char texturedEffect[] = R"(
float4x4 toClip : WorldViewProjection;
texture picture < string ResourceName = "picture.png"; >;
sampler2D pictureSampler = sampler_state { Texture = <picture>; };

float4 place(float4 position : POSITION) : POSITION { return mul(toClip, position); }
float4 paint() : COLOR { return tex2D(pictureSampler, float2(0.5, 0.5)); }

technique Textured {
    pass {
        VertexProgram = compile arbvp1 place();
        FragmentProgram = compile arbfp1 paint();
    }
})";

/// The parameter is the order in which the host lets go of its Window, Scene and Event manager.
class Shutdown : public WindowTest, public testing::WithParamInterface<std::string> {
protected:
    Shutdown() {
        addLight(sceneManager, "sun", scene::Light::LightType::Directional);
        window->setCameraMode(boost::make_shared<engine::logic::CameraFlyMode>());
    }

    /// Checks that nothing is left, down to the objects in a context that lives on.
    void letGo() {
        const std::vector<std::pair<const char*, boost::weak_ptr<void>>> watched{
            {"event manager", events},
            {"scene", sceneManager},
            {"root", root},
            {"logic manager", logic},
            {"viewport", viewport},
            {"effect manager", window->getFXManager()},
            {"resource manager", window->getFXManager()->getResourceManager()},
            {"render scene", window->getRenderScene()},
            {"gizmo scene", window->getAuxRenderScene(0)},
            {"gizmo handler", window->getGizmoInputHandler()},
            {"camera mode", window->getCameraMode()}};

        stopListening();
        root.reset();
        camera.reset();
        logic.reset();
        viewport.reset();
        for (const char owner : GetParam()) {
            if (owner == 'W')
                window.reset();
            else if (owner == 'S')
                sceneManager.reset();
            else
                events.reset();
        }

        for (const auto& part : watched)
            EXPECT_TRUE(eventually([&] { return part.second.expired(); })) << part.first;
        EXPECT_EQ(countGLNames(glIsTexture), 0);
        EXPECT_EQ(countGLNames(glIsBuffer), 0);
        EXPECT_EQ(countGLNames(glIsFramebuffer), 0);
        EXPECT_EQ(countGLNames(glIsRenderbuffer), 0);
        EXPECT_EQ(countGLNames(glIsProgram), 0);
        EXPECT_EQ(countGLNames(glIsList), 0);
    }

    Picture frame() override { return GLTest::frame(); }
};

INSTANTIATE_TEST_SUITE_P(Orders, Shutdown,
                         testing::Values("WSE", "WES", "SWE", "SEW", "EWS", "ESW"),
                         [](const auto& info) { return info.param; });

TEST_P(Shutdown, InTheMiddleOfADragFreesEverything) {
    addSquare("square", "1 0 0 1", {0, 0, 0});
    show();
    raise(names::selectObject, "square");
    raise(names::setManipulator, core::event::arguments::translation);
    press(pixelOf(0, 0));
    moveTo(pixelOf(1, 0));
    ASSERT_GT(sceneManager->getNodeByID("square")->getTranslation().x(), 0.5f);

    logic->KeyDown('D', keyboard::NoModifier);
    logic->MouseMove(width - 1, height / 2, keyboard::NoModifier);
    letGo();
}

TEST_P(Shutdown, InTheMiddleOfATextureLoadFreesEverything) {
    Picture(512, 512, {0, 255, 0}).save((data.path() / "picture.png").string());
    root->addNode(makeShape("square", makeQuad("square"), addEffect("textured", texturedEffect)));
    window->attach(sceneManager);
    ASSERT_TRUE(window->getFXManager()->getResourceManager()->isLoading());
    letGo();
}

} // namespace
} // namespace kestrane::test
