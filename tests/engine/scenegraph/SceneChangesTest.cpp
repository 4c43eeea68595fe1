#include <kestrane/engine/camera/ICamera.h>
#include <kestrane/engine/light/LightManager.h>
#include <kestrane/engine/light/RenderLight.h>
#include <kestrane/engine/renderer/IRenderer.h>

#include <support/GLNames.h>
#include <support/LogTail.h>
#include <support/RenderTest.h>

#include <atomic>
#include <thread>

namespace kestrane::engine::scenegraph {
namespace {

using namespace test;
using testing::ElementsAre;
namespace names = core::event::names;

const auto red = IsColour(1, 0, 0);
const auto green = IsColour(0, 1, 0);
const auto black = IsGrey(0);

/// The scene's own thread runs, as it does in a host. A red square stands at the origin.
class LiveScene : public RenderTest {
protected:
    LiveScene() : RenderTest(UpdateMode::Threaded) {
        sceneManager->getGeometryManager()->addGeometry(mesh);
        root->addNode(square);
        show();
    }

    bool comesToShow(float x, float y, const testing::Matcher<Pixel>& colour) {
        return drawUntil([&] { return colour.Matches(colourAt(x, y)); });
    }

    boost::shared_ptr<scene::Mesh> mesh = makeQuad("mesh");
    boost::shared_ptr<scene::Material> paint = addMaterial(*sceneManager, "red", "1 0 0 1");
    boost::shared_ptr<scene::Node> square = makeShape("square", mesh, paint);
};

TEST_F(LiveScene, FollowsNodesThatAreAddedMovedHiddenAndRemoved) {
    const auto child = makeShape("child", mesh, paint, {3, 0, 0});
    square->addNode(child);
    ASSERT_TRUE(comesToShow(3, 0, red));

    square->setTranslation({0, 3, 0});
    ASSERT_TRUE(comesToShow(3, 3, red));
    EXPECT_THAT(centrePixel(), black);

    square->addToLayer(scene::layers::hidden);
    ASSERT_TRUE(comesToShow(3, 3, black));
    square->removeFromLayer(scene::layers::hidden);
    ASSERT_TRUE(comesToShow(3, 3, red));

    square->removeNode(child);
    ASSERT_TRUE(comesToShow(3, 3, black));
    EXPECT_THAT(colourAt(0, 3), red);
    EXPECT_FALSE(graph->getRenderNodeById("child"));
}

TEST_F(LiveScene, FollowsANewMaterialOnANode) {
    square->setMaterial(0, 0, addMaterial(*sceneManager, "green", "0 1 0 1"));
    EXPECT_TRUE(comesToShow(0, 0, green));
}

TEST_F(LiveScene, RebuildsAChangedMeshForAllItsNodesAndBoundsItAnew) {
    root->addNode(makeShape("outside", mesh, paint, {6, 0, -1}));
    ASSERT_TRUE(drawUntil([&] { return graph->getRenderNodeById("outside") != nullptr; }));
    square->setTranslation({-6, 0, 0});
    ASSERT_TRUE(comesToShow(0, 0, black));

    mesh->setVertices(quadVertices(4));
    ASSERT_TRUE(comesToShow(3, 3, red));
    EXPECT_THAT(colourAt(-3, 3), red);
    EXPECT_EQ(graph->getRenderNodeById("outside")->getGeometryAt(0),
              graph->getRenderNodeById("square")->getGeometryAt(0));
    EXPECT_THAT(heard(names::displayMessageAt), ElementsAre("Geometry Topology updated, 10, 10"));
}

TEST_F(LiveScene, FollowsCameras) {
    camera->setYFov(2);
    ASSERT_TRUE(comesToShow(3, 3, red));

    addCamera(sceneManager, "aside", {2, 0, 10}, scene::Camera::Type::Orthographic, viewHeight);
    events->triggerEvent(names::activeCamera, "aside");
    // The camera and its node may arrive in different frames, so wait for the whole picture.
    EXPECT_TRUE(drawUntil([&] {
        return testing::Matches(black)(colourAt(0, 0)) && testing::Matches(red)(colourAt(-2, 0));
    }));
}

TEST_F(LiveScene, FollowsLights) {
    square->setMaterial(0, 0, addEffect("lit", lightArray + R"(
        float4 shade() : COLOR { return count > 0 ? lights[0].color : float4(0, 0, 1, 1); }
        technique Lit { pass { FragmentProgram = compile arbfp1 shade(); } }
    )"));
    ASSERT_TRUE(comesToShow(0, 0, IsColour(0, 0, 1)));

    const auto lamp =
        boost::make_shared<scene::Light>(sceneManager, scene::Light::LightType::Point, "lamp", "");
    square->addInstanceLight(lamp);
    ASSERT_TRUE(comesToShow(0, 0, IsGrey(1)));

    lamp->setColor(0, 1, 0);
    EXPECT_TRUE(comesToShow(0, 0, green));
}

TEST_F(LiveScene, FollowsTheSurrounding) {
    Picture(12, 16, {0, 255, 0}).save((data / "sky.png").string());
    viewport->enable(window::Viewport::drawSurrounding);
    sceneManager->setSurrounding(boost::make_shared<scene::Image>("sky", "sky.png", ""));
    EXPECT_TRUE(comesToShow(3, 3, green));

    sceneManager->setSurrounding({});
    EXPECT_TRUE(drawUntil([&] { return graph->getSurrounding().empty(); }));
}

TEST_F(LiveScene, EndsUpInStepAfterAnotherThreadShufflesTheTree) {
    const std::vector groups{makeNode("left", {-3, 0, 0}), makeNode("right", {3, 0, 0})};
    std::atomic<bool> done = false;
    std::thread editor([&] {
        for (const auto& group : groups)
            root->addNode(group);
        for (int i = 0; i < 1000; ++i) {
            square->getParent()->removeNode(square);
            groups[i % 2]->addNode(square);
            square->setTranslation({0, static_cast<float>(i % 3), 0});
            if (i % 10 == 0)
                mesh->setVertices(quadVertices());
            graph->getRenderNodeById("square");
        }
        square->setTranslation({0, -3, 0});
        done = true;
    });
    EXPECT_TRUE(drawUntil([&] { return done.load(); }));
    editor.join();

    ASSERT_TRUE(comesToShow(3, -3, red));
    EXPECT_TRUE(drawUntil([&] { return countOf(red) == 16 * 16; }));
}

/// The test steps the scene itself, so it decides which edits meet in one frame.
class SteppedScene : public RenderTest {
protected:
    SteppedScene() { show(); }

    /// Runs the graph's event queue without a "SyncScene" and without a frame.
    void runEventQueue() {
        settle();
        graph->update(boost::posix_time::time_duration());
    }

    boost::shared_ptr<scene::Node> square = addSquare("square", "1 0 0 1", {0, 0, 0});
    LogTail log{"RenderSceneGraph.log"};
};

TEST_F(SteppedScene, StagedWorkWaitsForItsSync) {
    square->setTranslation({-3, 0, 0});
    square->setTranslation({3, 0, 0});
    runEventQueue();
    draw();
    EXPECT_THAT(centrePixel(), red);

    events->triggerEvent(names::syncScene, "");
    settle();
    draw();
    EXPECT_THAT(colourAt(3, 0), red);
    EXPECT_THAT(colourAt(-3, 0), black);
}

TEST_F(SteppedScene, AMoveFromAPeerOrAHostGoesWhereItsTextSays) {
    events->triggerEvent(names::nodeTransformationUpdate,
                         "square, 1 0 0 0 0 1 0 0 0 0 1 0 3 -3 0 1");
    events->triggerEvent(names::syncScene, "");
    commit();
    EXPECT_THAT(colourAt(3, -3), red);
    EXPECT_THAT(centrePixel(), black);
}

TEST_F(SteppedScene, AMoveGoesToTheNodeThatItsIDNamesWhenTheFrameTakesIt) {
    // The move is handed on while the red square answers to its ID, and taken by the frame after
    // a green namesake has replaced it.
    square->setTranslation({3, 3, 0});
    settle();
    root->removeNode(square);
    root->addNode(
        makeShape("square", makeQuad("quad"), addMaterial(*sceneManager, "green", "0 1 0 1")));
    commit();
    EXPECT_THAT(colourAt(3, 3), green);
    EXPECT_THAT(centrePixel(), black);
}

TEST_F(SteppedScene, AMoveInAnotherSceneOnTheSameEventsLeavesItsNamesakeHere) {
    const auto otherScene = makeScene(events);
    const auto namesake = makeNode("square");
    otherScene->getRoot()->addNode(namesake);
    square->setTranslation({-3, 3, 0});
    namesake->setTranslation({3, -3, 0});
    events->triggerEvent(names::syncScene, "");
    commit();
    EXPECT_THAT(colourAt(-3, 3), red);
    EXPECT_THAT(colourAt(3, -3), black);
}

TEST_F(SteppedScene, OtherWorkWaitsForNoSync) {
    viewport->getSceneRenderer()->addLayerToRender("other");
    draw();
    EXPECT_THAT(centrePixel(), black);
    viewport->getSceneRenderer()->clearRenderLayers();
    draw();
    EXPECT_THAT(centrePixel(), red);

    fxManager->reloadEffect("defaultEffect");
    draw();
    EXPECT_THAT(heard(names::effectReloaded), ElementsAre("defaultEffect"));

    root->removeNode(square);
    runEventQueue();
    draw();
    EXPECT_THAT(centrePixel(), black);
}

TEST_F(SteppedScene, AChildThatArrivesWithItsParentIsMirroredOnce) {
    const auto group = makeNode("group");
    root->addNode(group);
    group->addNode(makeNode("child"));
    commit();
    EXPECT_EQ(graph->getRenderNodeById("group")->getChildCount(), 1);
}

TEST_F(SteppedScene, ANodeThatComesAndGoesBetweenTwoFramesIsNeverDrawn) {
    const auto passing = addSquare("passing", "0 1 0 1", {3, 0, 0});
    runEventQueue();
    root->removeNode(passing);
    commit();
    EXPECT_THAT(colourAt(3, 0), black);
}

TEST_F(SteppedScene, ANodeKeepsUpWhenItChangesParentAndMovesInOneFrame) {
    const auto group = makeNode("group", {3, 0, 0});
    root->addNode(group);
    root->removeNode(square);
    group->addNode(square);
    runEventQueue();
    square->setTranslation({0, 3, 0});
    commit();
    EXPECT_THAT(colourAt(3, 3), red);
    EXPECT_EQ(countOf(red), 16 * 16);
}

TEST_F(SteppedScene, CamerasAndLightsFollowTheirNodesToANewParent) {
    addLight(sceneManager, "lamp", scene::Light::LightType::Ambient);
    const auto rig = makeNode("rig", {3, 0, 0});
    root->addNode(rig);
    commit();
    for (const char* id : {"view-node", "lamp-node"}) {
        const auto node = sceneManager->getNodeByID(id);
        root->removeNode(node);
        rig->addNode(node);
    }
    commit();
    EXPECT_THAT(colourAt(-3, 0), red);
    ASSERT_EQ(graph->getLightManager()->getLightCount(), 1u);
    EXPECT_EQ(graph->getLightManager()->getLightAt(0)->getParentRenderNode(),
              graph->getRenderNodeById("lamp-node"));
}

TEST_F(SteppedScene, AMeshThatReplacesAnotherOfItsIdIsDrawnAndTheOldOneFreed) {
    const auto paint = sceneManager->getMaterialWithID("square");
    commit();
    const int buffers = countGLNames(glIsBuffer);
    for (const int halfSize : {2, 3}) {
        root->removeNode(square);
        square = makeShape("square", makeQuad("square", halfSize), paint);
        root->addNode(square);
        commit();
        EXPECT_EQ(countOf(red), 16 * halfSize * 16 * halfSize);
        EXPECT_EQ(countGLNames(glIsBuffer), buffers);
    }
}

TEST_F(SteppedScene, EventsThatMatchNothingDoNoHarm) {
    struct Case {
        const char *type, *payload, *warning;
    };
    for (const auto& [type, payload, warning] : {
             Case{names::sceneTopologyUpdate, "NodeAdded,x,square", "Added event. Parent Node"},
             Case{names::sceneTopologyUpdate, "NodeAdded,root,x", "Added event. Child Node"},
             Case{names::sceneTopologyUpdate, "NodeRemoved,x,square", "Removed event. Parent Node"},
             Case{names::sceneTopologyUpdate, "NodeRemoved,view-node,square", ""},
             Case{names::sceneTopologyUpdate, "noderemoved,root,square", ""},
             Case{names::sceneNewCamera, "x", "No Camera Instance in scene."},
             Case{names::nodeMaterialChanged, "square,-1,zero,m", "Bad index in: square,-1"},
             Case{names::nodeMaterialChanged, "square,5,0,m", ""},
             Case{names::nodeTransformationUpdate, "", ""},
             Case{names::nodeAddedLayer, ",hidden", ""},
             Case{names::nodeAddedLight, "square,x", ""},
             Case{names::geometryTopologyUpdate, "x", ""},
         }) {
        SCOPED_TRACE(payload);
        events->triggerEvent(type, payload);
        events->triggerEvent(names::syncScene, "");
        commit();
        EXPECT_THAT(log.text(), testing::HasSubstr(warning));
        EXPECT_THAT(centrePixel(), red);
    }
    root->removeNode(square);
    commit();
    EXPECT_THAT(centrePixel(), black);
}

TEST_F(SteppedScene, AnotherEventManagerReachesTheGraphAndItsLights) {
    const auto other = boost::make_shared<core::event::EventManager>(false);
    graph->setEventManager(other);
    EXPECT_EQ(graph->getLightManager()->getEventManager(), other);
    EXPECT_EQ(graph->getFXPipeline()->getEventManager(), other);

    other->triggerEvent(names::nodeAddedLayer, "square,hidden");
    other->triggerEvent(names::syncScene, "");
    EXPECT_TRUE(drawUntil([&] { return black.Matches(centrePixel()); }));
}

} // namespace
} // namespace kestrane::engine::scenegraph
