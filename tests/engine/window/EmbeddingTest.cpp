#include <kestrane/engine/fx/FXPipeline.h>
#include <kestrane/engine/logic/CameraFlyMode.h>
#include <kestrane/engine/logic/CameraInputHandler.h>
#include <kestrane/engine/logic/CameraOrbitMode.h>
#include <kestrane/engine/logic/GizmoInputHandler.h>
#include <kestrane/engine/scenegraph/RenderSceneGraph.h>
#include <kestrane/engine/window/LayoutSingle.h>
#include <support/EventRecorder.h>
#include <support/GLNames.h>
#include <support/IsNear.h>
#include <support/LogTail.h>
#include <support/WindowTest.h>

#include <thread>

namespace kestrane::test {
namespace {

namespace names = core::event::names;
using core::event::EventManager;
using Eigen::Vector3f;
using engine::logic::CameraFlyMode;
using engine::logic::CameraInputHandler;
using engine::window::Window;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr char invertEffect[] = R"(
float script : STANDARDSGLOBAL < string ScriptClass = "scene"; string ScriptOrder = "postprocess";
                                 string ScriptOutput = "color"; string Script = "Technique=Invert;"; >;
texture picture : RENDERCOLORTARGET < float2 ViewPortRatio = {1, 1}; >;
texture depth : RENDERDEPTHSTENCILTARGET < float2 ViewPortRatio = {1, 1}; string Format = "D24"; >;
sampler2D pictureSampler = sampler_state { Texture = <picture>; MinFilter = Nearest; };

float4 invert(float2 uv : TEXCOORD0) : COLOR {
    return float4(1 - tex2D(pictureSampler, uv).rgb, 1);
}

technique Invert < string Script =
    "RenderColorTarget0=picture; RenderDepthStencilTarget=depth; Pass=show;"; > {
    pass show < string Script = "Draw=Buffer;"; > {
        DepthTestEnable = false;
        FragmentProgram = compile arbfp1 invert();
    }
})";

class Embedding : public WindowTest {
protected:
    /// A scene with the IDs of the first, whose square has this colour and lies at `position`.
    static boost::shared_ptr<scene::SceneManager>
    makeTwin(boost::shared_ptr<EventManager> manager, const char* rgba, const Vector3f& position) {
        const auto twin = makeScene({}, UpdateMode::Threaded);
        addCamera(twin, "view", {0, 0, 10}, scene::Camera::Type::Orthographic, viewHeight);
        twin->getRoot()->addNode(
            makeShape("square", makeQuad("square"), addMaterial(*twin, "square", rgba), position));
        twin->setEventManager(std::move(manager));
        return twin;
    }

    float translationSpeed() {
        return boost::any_cast<float>(
            window->getCameraInputHandler()->getSettings(CameraInputHandler::TranslationSpeed));
    }

    boost::shared_ptr<scene::Node> square = addSquare("square", "1 0 0 1", {0, 0, 0});
};

/// A window held upright, as on a phone.
class PortraitWindow : public WindowTest {
protected:
    PortraitWindow() : WindowTest(UpdateMode::Threaded, 360, 640) {}

    /// Five red squares in a row along x, and the camera that a reader gives a document without
    /// one.
    void makeRowWithoutACamera() {
        sceneManager = makeScene({}, UpdateMode::Threaded);
        const auto red = addMaterial(*sceneManager, "red", "1 0 0 1");
        for (int i = 0; i < 5; ++i) {
            const std::string id = "square" + std::to_string(i);
            sceneManager->getRoot()->addNode(
                makeShape(id, makeQuad(id), red, {3.0f * (i - 2), 0, 0}));
        }
        sceneManager->setEventManager(events);
        sceneManager->createNewCamera(scene::Camera::Type::Perspective, "", "");
    }

    /// The runs of red, in any shade, across the middle row of the frame, from the left.
    std::vector<std::pair<int, int>> redAcrossTheMiddle() {
        return runsAcrossTheMiddle(frame(), [](Pixel pixel) { return pixel.r >= 50; });
    }
};

TEST_F(PortraitWindow, ShowsAWholeRowInTheFirstFrameOfADocumentWithoutACamera) {
    makeRowWithoutACamera();
    window->attach(sceneManager);
    settle();
    draw();
    const auto runs = redAcrossTheMiddle();
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_GT(runs.front().first, 0);
    EXPECT_LT(runs.back().second, width - 1);
    EXPECT_GT(runs.back().second - runs.front().first, width * 3 / 4);

    // And so it stays, once the scene's own change has reached the render scene graph.
    catchUp();
    EXPECT_EQ(redAcrossTheMiddle(), runs);
}

TEST_F(PortraitWindow, ShowsADocumentThroughItsOwnCameraAsItIs) {
    const auto node = sceneManager->getNodeByID("view-node");
    const Eigen::Matrix4f placed = node->getTransformations();
    show();
    EXPECT_EQ(node->getTransformations(), placed);
    EXPECT_EQ(camera->getYFov(), viewHeight);
}

TEST_F(Embedding, StartsWithoutAWarningAndShowsTheSceneThroughItsFirstCamera) {
    const LogTail log("Window.log");
    Window(events, "Other").init();
    EXPECT_THAT(log.text(), testing::Not(testing::HasSubstr("Glew")));

    addCamera(sceneManager, "second", {20, 0, 10});
    square->setScale({1.5f, 2, 1});
    show();
    window->init();
    window->attach(nullptr);
    catchUp();
    EXPECT_THAT(heard(names::activeCamera), ElementsAre("view"));
    EXPECT_THAT(centrePixel(), IsColour(1, 0, 0));
    EXPECT_FLOAT_EQ(translationSpeed(), 0.005f);
}

TEST_F(Embedding, ASceneWithoutARootDrawsAnEmptyFrame) {
    show();
    sceneManager = boost::make_shared<scene::SceneManager>(events);
    show();
    click(pixelOf(0, 0));
    EXPECT_EQ(countOf(IsGrey(0)), width * height);
    EXPECT_EQ(translationSpeed(), 0.1f);
    EXPECT_THAT(heard(names::activeCamera), testing::SizeIs(1));
}

TEST_F(Embedding, TheScenesEvaluatorsPostProcessItUntilAnotherIsAttached) {
    const auto evaluator = boost::make_shared<scene::Evaluator>("post");
    for (const auto& material :
         {boost::shared_ptr<scene::Material>(), addEffect("invert", invertEffect),
          sceneManager->getMaterialWithID("square")})
        evaluator->addRender(
            boost::make_shared<scene::Render>(nullptr, std::list<std::string>(), material));
    sceneManager->addEvaluator(evaluator);
    show();
    EXPECT_THAT(centrePixel(), IsColour(0, 1, 1));

    sceneManager = makeTwin(events, "0 1 0 1", {0, 0, 0});
    show();
    EXPECT_THAT(centrePixel(), IsColour(0, 1, 0));
}

TEST_F(Embedding, ASecondSceneWorksLikeTheFirstWhichIsLeftAlone) {
    window->setCameraMode(boost::make_shared<engine::logic::CameraOrbitMode>());
    show();
    click(pixelOf(0, 0));
    raise(names::translationAction, "square,1 0 0");
    const boost::weak_ptr<scene::SceneManager> first = sceneManager;
    const auto firstCamera = sceneManager->getNodeByID("view-node");

    sceneManager = makeTwin(events, "0 1 0 1", {2, 2, 0});
    show();
    logic->undo();
    window->zoomExtents();
    catchUp();
    EXPECT_TRUE(eventually([&] { return first.expired(); }));
    EXPECT_THAT(square->getLayersNames(), IsEmpty());
    EXPECT_THAT(colourAt(0, 0), IsGrey(0));
    EXPECT_THAT(colourAt(2.5f, 2.5f), IsColour(0, 1, 0));

    click(pixelOf(2, 2));
    window->zoomExtents();
    catchUp();
    EXPECT_THAT(heard(names::objectSelected), ElementsAre("square,Picking", "square,Picking"));
    EXPECT_THAT(centrePixel(), IsColour(0, 1, 0));
    EXPECT_EQ(firstCamera->getTranslation(), Vector3f(0, 0, 10));
}

TEST_F(Embedding, TwoWindowsWorkSideBySide) {
    show();

    offscreen::OffscreenContext otherContext(width, height);
    const auto otherEvents = boost::make_shared<EventManager>(false);
    EventRecorder otherSelections(otherEvents, {names::objectSelected});
    auto other = std::make_unique<Window>(otherEvents, "Other");
    const auto otherTarget = open(*other)->getColorRenderTarget();
    other->attach(makeTwin(otherEvents, "0 1 0 1", {0, 0, 0}));
    const auto drawOtherUntil = [&](auto condition) {
        otherContext.makeCurrent();
        return eventually([&] {
            other->update();
            other->render();
            return condition();
        });
    };
    const auto otherIsGreen = [&] {
        const Picture picture = Picture::ofTexture(otherTarget->getTextureID());
        return IsColour(0, 1, 0).Matches(picture.at(width / 2, height / 2));
    };
    ASSERT_TRUE(drawOtherUntil(otherIsGreen));

    context.makeCurrent();
    square->move(2, 0, 0);
    catchUp();
    EXPECT_THAT(colourAt(2, 0), IsColour(1, 0, 0));

    other->getLogicManager()->MouseButtonDown(mouse::Left, width / 2, height / 2, {});
    EXPECT_TRUE(drawOtherUntil([&] { return !otherSelections.take().empty() && otherIsGreen(); }));
    other.reset();

    context.makeCurrent();
    click(pixelOf(0, 0));
    EXPECT_THAT(heard(names::objectSelected), ElementsAre(""));
    EXPECT_THAT(colourAt(2, 0), IsColour(1, 0, 0));
}

TEST_F(Embedding, AWindowWithoutAnEventManagerWorksOnceItHasOne) {
    const LogTail log("Window.log");
    window = std::make_unique<Window>(nullptr, "Late");
    EXPECT_TRUE(log.shows("[WARN] Could not register Event handlers: No EventManager! "));
    logic = window->getLogicManager();
    viewport = open(*window);

    const auto passing = boost::make_shared<EventManager>(false);
    window->setEventManager(passing);
    window->setEventManager(events);
    EXPECT_EQ(passing.use_count(), 1);

    show();
    click(pixelOf(0, 0));
    const Picture withoutGizmo = frame();
    raise(names::setManipulator, core::event::arguments::translation);
    EXPECT_FALSE(frame().pixels() == withoutGizmo.pixels());

    // A gizmo scene that was left behind would neither follow the node nor answer a pick.
    square->move(2, 2, 0);
    catchUp();
    drag(pixelOf(2, 2), pixelOf(-1, 2));
    EXPECT_NEAR(square->getTranslation().x(), -1, 0.1f);
}

TEST_F(Embedding, TheHostMayReplaceTheLayoutAndTheRenderScene) {
    show();
    const boost::weak_ptr<engine::scenegraph::IRenderScene> firstGraph = window->getRenderScene();
    window->setRenderScene(
        boost::make_shared<engine::scenegraph::RenderSceneGraph>(events, nullptr, "Own"));

    const auto layout = boost::make_shared<engine::window::LayoutSingle>(nullptr, nullptr);
    EXPECT_FALSE(window->setLayout(nullptr));
    EXPECT_TRUE(window->setLayout(layout));
    EXPECT_EQ(layout->getGizmoRenderScene(), window->getAuxRenderScene(0));
    layout->init();
    viewport = open(*window);

    show();
    click(pixelOf(0, 0));
    EXPECT_THAT(centrePixel(), IsColour(1, 0, 0));
    EXPECT_THAT(heard(names::objectSelected), ElementsAre("square,Picking"));
    EXPECT_TRUE(firstGraph.expired());
}

TEST_F(Embedding, TheHostMayRemoveTheGizmosAndBringItsOwn) {
    show();
    raise(names::setManipulator, core::event::arguments::translation);
    click(pixelOf(0, 0));

    window->setGizmoInputHandler(nullptr);
    window->setGizmoInputHandler(nullptr);
    catchUp();
    EXPECT_FALSE(window->getAuxRenderScene(0));
    EXPECT_EQ(countOf(IsColour(1, 0, 0)) + countOf(IsGrey(0)), width * height);

    const auto own = boost::make_shared<engine::logic::GizmoInputHandler>(logic, "Own");
    window->setGizmoInputHandler(own);
    EXPECT_EQ(window->getAuxRenderScene(0), own->getRenderScene());
    EXPECT_EQ(window->getLayout()->getGizmoRenderScene(), own->getRenderScene());
}

TEST_F(Embedding, InputMayGoOnWhileScenesModesAndTheWindowItselfComeAndGo) {
    std::atomic<bool> done{false};
    std::thread input([&, logic = logic] {
        for (int i = 0; !done; ++i) {
            const auto held = i % 2 ? keyboard::Control : keyboard::NoModifier;
            logic->KeyDown('D', held);
            logic->MouseButtonDown(mouse::Left, width / 2, height / 2, held);
            std::this_thread::yield();
            logic->MouseMove(width / 2 + i % 3, height / 2, held);
            logic->MouseButtonUp(mouse::Left, width / 2, height / 2, held);
            logic->resetInputState();
            logic->undo();
        }
    });

    for (const char* tool : {"translation", "rotation", "ruler", "none"}) {
        window->setCameraMode(boost::make_shared<CameraFlyMode>());
        sceneManager = makeTwin(events, "0 1 0 1", {0, 0, 0});
        show();
        raise(names::selectObject, "square");
        raise(names::setManipulator, tool);
        window->setCameraMode(boost::make_shared<engine::logic::CameraOrbitMode>());
    }
    const boost::weak_ptr<CameraInputHandler> handler = window->getCameraInputHandler();
    window.reset();
    done = true;
    input.join();

    EXPECT_EQ(logic->getWindow(), nullptr);
    logic.reset();
    EXPECT_TRUE(handler.expired());
}

TEST_F(Embedding, AWindowTakesItsGLNamesAlongWhenTheHostKeepsItsLogicManager) {
    show();
    raise(names::selectObject, "square");
    raise(names::setManipulator, "translation");
    viewport.reset();
    window.reset();
    for (const auto isName :
         {glIsTexture, glIsBuffer, glIsFramebuffer, glIsRenderbuffer, glIsProgram})
        EXPECT_EQ(countGLNames(isName), 0);
    EXPECT_EQ(logic->getWindow(), nullptr);
}

} // namespace
} // namespace kestrane::test
