#include <kestrane/engine/camera/OrthographicCamera.h>
#include <kestrane/engine/camera/PerspectiveCamera.h>

#include <support/GLNames.h>
#include <support/LogTail.h>
#include <support/RenderTest.h>

#include <array>
#include <thread>

namespace kestrane::engine::scenegraph {
namespace {

using namespace test;
using testing::SizeIs;
namespace names = core::event::names;

class Attach : public RenderTest {
protected:
    /// Another scene with the same IDs as the fixture's, showing one square.
    void replaceScene(const std::string& rgba, float halfSize) {
        sceneManager = makeScene(events);
        root = sceneManager->getRoot();
        addCamera(sceneManager, "view", {0, 0, 10}, scene::Camera::Type::Orthographic, viewHeight);
        addSquare("square", rgba, {0, 0, 0}, halfSize);
    }

    LogTail log{"RenderSceneGraph.log"};
};

TEST_F(Attach, MirrorsTheTreeAndUploadsASharedMeshOnce) {
    const auto mesh = makeQuad("mesh", 0.5f);
    const auto group = makeNode("group", {1, 0, 0});
    group->addNode(makeShape("a", mesh, addMaterial(*sceneManager, "red", "1 0 0 1"), {1, 0, 0}));
    group->addNode(makeShape("b", mesh, {}, {-3, 0, 0}));
    root->addNode(group);
    root->addNode(makeShape("no geometry", nullptr));
    root->setTranslation({0, 1, 0});
    addCamera(sceneManager, "second", {0, 0, 5});

    settle();
    sceneManager->addSceneController(graph);
    EXPECT_THAT(heard(names::sceneAttached), SizeIs(0));
    graph->update();
    EXPECT_THAT(heard(names::sceneAttached), SizeIs(1));

    const auto mirror = graph->getRenderNodeById("group");
    ASSERT_EQ(mirror->getChildCount(), 2);
    EXPECT_EQ(mirror->getChild(0u)->getCombinedTransform().translation(), Eigen::Vector3f(2, 1, 0));
    EXPECT_EQ(mirror->getChild(0u)->getGeometryAt(0), mirror->getChild(1u)->getGeometryAt(0));
    EXPECT_THAT(mirror->getChild(1u)->getMaterialsForGeometry(0),
                testing::ElementsAre("defaultMaterial"));
    EXPECT_TRUE(log.shows("[WARN] Found mismatch primitive symbol and material."));

    EXPECT_TRUE(dynamic_cast<camera::OrthographicCamera*>(graph->getCameraAt(0).get()));
    EXPECT_TRUE(dynamic_cast<camera::PerspectiveCamera*>(graph->getCameraAt(1).get()));
    EXPECT_EQ(graph->getCameraInstanceByID("second")->getRenderNode()->getNodeID(), "second-node");
    EXPECT_FALSE(graph->getCameraAt(2));

    show();
    EXPECT_THAT(colourAt(2, 0), IsColour(1, 0, 0));
    EXPECT_THAT(colourAt(-2, 0), IsColour(0.8f, 0.8f, 0.9f));
}

TEST_F(Attach, DrawsAPointCloudInItsOwnColours) {
    using Semantic = scene::StreamSemantic;
    root->addNode(
        makeShape("cloud", makeMesh("cloud", {makeInput(Semantic::Position, 3, {2, 1, 0}),
                                              makeInput(Semantic::Color, 3, {0, 1, 0})})));
    show();
    viewport->setPointSize(4);
    draw();
    EXPECT_THAT(colourAt(2, 1), IsColour(0, 1, 0));
}

TEST_F(Attach, GivesColourlessMaterialsTheSameLightColoursEachTime) {
    for (const auto& [id, x] : {std::pair("a", -2.0f), {"b", 2.0f}}) {
        const auto material = boost::make_shared<scene::Material>(id, "defaultEffect");
        sceneManager->addMaterial(material);
        root->addNode(makeShape(id, makeQuad(id), material, {x, 0, 0}));
    }
    show();
    const Pixel first = colourAt(-2, 0);
    EXPECT_NE(first, colourAt(2, 0));
    EXPECT_GE(std::min({first.r, first.g, first.b}), 127);
    show();
    EXPECT_EQ(colourAt(-2, 0), first);
}

TEST_F(Attach, ReplacesABrokenEffectAndResolvesImages) {
    const auto material = addEffect("broken", "technique {");
    const auto texture = boost::make_shared<scene::MaterialParameter>("map", "texture", "image");
    material->addMaterialParameter(texture);
    sceneManager->addImage(boost::make_shared<scene::Image>("image", "bricks.png", ""));
    addMaterial(*sceneManager, "orphan", "1 0 0 1", "no such effect");
    root->addNode(makeShape("a", makeQuad("a"), material));
    show();
    EXPECT_THAT(centrePixel(), IsColour(0.8f, 0.8f, 0.9f));
    EXPECT_EQ(texture->getValue(), "bricks.png");
    EXPECT_TRUE(log.shows(
        "[ERROR] Could not add Effect: broken to FXManager. Replacing with defaultEffect."));
    EXPECT_TRUE(log.shows("[ERROR] Could not add Material: orphan to FXManager."));
}

TEST_F(Attach, ASceneWithoutARootDrawsNothing) {
    addSquare("square", "1 0 0 1", {0, 0, 0});
    show();
    sceneManager = boost::make_shared<scene::SceneManager>(events, UpdateMode::Manual);
    show();
    EXPECT_THAT(centrePixel(), IsGrey(0));
    EXPECT_THAT(heard(names::sceneAttached), SizeIs(2));
}

TEST_F(Attach, ASceneThatIsReplacedBeforeItsFirstFrameLeavesNoTrace) {
    addSquare("square", "1 0 0 1", {0, 0, 0}, 3);
    const auto first = sceneManager;
    first->addSceneController(graph);
    replaceScene("0 1 0 1", 1);
    show();
    EXPECT_THAT(centrePixel(), IsColour(0, 1, 0));
    EXPECT_THAT(colourAt(2, 2), IsGrey(0));
    EXPECT_FALSE(first->removeSceneController(graph));
}

TEST_F(Attach, SetRootNodeNarrowsWhatIsDrawn) {
    const auto left = addSquare("left", "1 0 0 1", {-2, 0, 0});
    addSquare("right", "0 1 0 1", {2, 0, 0});
    show();
    graph->setRootNode(makeNode("stranger"));
    EXPECT_TRUE(log.shows("Root Node: No RenderNode for SceneNode stranger"));

    graph->setRootNode(left);
    draw();
    EXPECT_THAT(colourAt(-2, 0), IsColour(1, 0, 0));
    EXPECT_THAT(colourAt(2, 0), IsGrey(0));
    EXPECT_FALSE(graph->getRenderNodeById("right"));
}

TEST_F(Attach, CopesWithAVeryDeepAndAVeryWideTree) {
    constexpr int count = 30'000;
    auto chain = makeShape("tip", makeQuad("tip"), addMaterial(*sceneManager, "red", "1 0 0 1"));
    const auto crowd = makeNode("crowd");
    for (int i = 0; i < count; ++i) {
        const auto link = makeNode("link" + std::to_string(i));
        link->addNode(std::exchange(chain, link));
        crowd->addNode(makeNode("member" + std::to_string(i)));
    }
    root->addNode(chain);
    root->addNode(crowd);
    show();
    EXPECT_THAT(centrePixel(), IsColour(1, 0, 0));

    chain->setTranslation({2, 0, 0});
    commit();
    EXPECT_THAT(colourAt(2, 0), IsColour(1, 0, 0));
    root->removeNode(chain);
    commit();
    EXPECT_THAT(colourAt(2, 0), IsGrey(0));
}

TEST_F(Attach, LeaksNothingWhenRepeated) {
    const auto attachAnother = [&] {
        replaceScene("0 1 0 1", 1);
        addLight(sceneManager, "sun", scene::Light::LightType::Directional);
        show();
        draw();
        return std::array{countGLNames(glIsBuffer), countGLNames(glIsTexture),
                          countGLNames(glIsFramebuffer), countGLNames(glIsProgram),
                          static_cast<int>(graph->getRenderersCount())};
    };
    attachAnother();
    const auto counts = attachAnother();
    const boost::weak_ptr<scene::Node> sceneNode = sceneManager->getNodeByID("square");
    const boost::weak_ptr<RenderNode> renderRoot = graph->getRootRenderNode();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(attachAnother(), counts);
    EXPECT_TRUE(sceneNode.expired());
    EXPECT_TRUE(renderRoot.expired());
    EXPECT_THAT(centrePixel(), IsColour(0, 1, 0));
}

TEST(GraphLifetime, GraphSceneAndEventsMayBeReleasedInAnyOrderWhileBusy) {
    std::array order{0, 1, 2};
    offscreen::OffscreenContext context(8, 8);
    do {
        auto events = boost::make_shared<core::event::EventManager>(false);
        auto manager = makeScene(events, scene::SceneManager::UpdateMode::Threaded);
        auto graph = boost::make_shared<RenderSceneGraph>(events, nullptr, "graph");
        manager->addSceneController(graph);
        for (int i = 0; i < 200; ++i)
            manager->getRoot()->addNode(makeNode(std::to_string(i)));
        ASSERT_TRUE(eventually([&] {
            graph->update();
            manager->getRoot()->addNode(makeNode(""));
            return graph->getRenderNodeById("0") != nullptr;
        }));

        std::array<boost::shared_ptr<void>, 3> owners{std::move(events), std::move(manager),
                                                      std::move(graph)};
        const std::vector<boost::weak_ptr<void>> watched(owners.begin(), owners.end());
        for (const int index : order)
            std::thread([&] { owners[index].reset(); }).join();
        for (const auto& object : watched)
            EXPECT_TRUE(eventually([&] { return object.expired(); }));
    } while (std::next_permutation(order.begin(), order.end()));
}

} // namespace
} // namespace kestrane::engine::scenegraph
