#include <kestrane/core/utils/NumberText.h>
#include <kestrane/engine/renderer/IRenderer.h>
#include <kestrane/engine/scenegraph/BoxBoundingVolume.h>
#include <kestrane/engine/scenegraph/RenderGeometryGeneric.h>
#include <support/RenderTest.h>

#include <thread>

namespace kestrane::engine::renderer {
namespace {

using namespace test;
using core::event::names::objectPicked;
using Eigen::Vector3f;
using testing::ElementsAre;
using testing::FloatNear;
using testing::StartsWith;
namespace layers = scene::layers;

class Picking : public RenderTest {
protected:
    std::string pickAt(float x, float y) {
        layout->pickScene(pixelOf(x, y).x(), pixelOf(x, y).y(), "selection");
        return answer();
    }

    std::string answer() {
        draw();
        const auto answers = heard(objectPicked);
        return answers.size() == ++answered_ ? answers.back() : "not exactly one answer";
    }

    static std::vector<float> pointOf(const std::string& payload) {
        return core::utils::parseFloatList(core::event::EventData(payload).getArg(4)).values;
    }

    /// Adds a square, drawn without effects, to a gizmo scene that the layout is given.
    void addGizmo(const std::string& id, const char* layer, const Vector3f& colour, float z) {
        const auto square = boost::make_shared<scenegraph::RenderGeometryGeneric>();
        square->addRenderCommand([colour](bool withColours) {
            if (withColours)
                glColor3fv(colour.data());
            glRectf(-1, -1, 1, 1);
            glColor3f(1, 1, 1);
        });
        const auto node = boost::make_shared<scenegraph::RenderNode>(
            id, std::set<std::string>{layer}, Eigen::Affine3f(Eigen::Translation3f(0, 0, z)),
            boost::make_shared<scenegraph::BoxBoundingVolume>());
        node->addGeometry(square, {});
        gizmos_->getRootRenderNode()->addChildDeferred(node);
        layout->setGizmoRenderScene(gizmos_);
    }

private:
    const boost::shared_ptr<scenegraph::RenderSceneGraph> gizmos_ =
        boost::make_shared<scenegraph::RenderSceneGraph>(events, nullptr, "Gizmos");
    std::size_t answered_ = 0;
};

TEST_F(Picking, NamesTheNodeGeometryPrimitiveAndPoint) {
    addSquare("culled", "1 1 1 1", {50, 0, 0});
    addSquare("behind", "1 1 1 1", {0, 0, -1}, 3);
    const auto halves = makeMesh("halves", quadVertices(2));
    for (int i = 0; i < 300; ++i)
        addTriangles(halves, {0, 1, 2});
    addTriangles(halves, {0, 2, 3});
    const auto node = addSquare("front", "1 1 1 1", {0, 0, 1.5f}, 0.1f);
    node->addInstanceGeometry(boost::make_shared<scene::InstanceGeometry>(
        halves, scene::InstanceGeometry::MaterialMap{}));
    show();

    const std::string hit = pickAt(-1.5f, 1);
    EXPECT_THAT(hit, testing::MatchesRegex("front,1,300,([-.0-9]+ ){3},WindowViewport,selection"));
    EXPECT_THAT(pointOf(hit),
                ElementsAre(FloatNear(-1.5f, 1e-3f), FloatNear(1, 1e-3f), FloatNear(1.5f, 1e-2f)));
    EXPECT_THAT(pickAt(2.5f, 0), StartsWith("behind,0,0,"));
    EXPECT_EQ(pickAt(3.5f, 3.5f), ",,,,WindowViewport,selection");
}

TEST_F(Picking, FindsThePointInPerspectiveAndInAViewportAwayFromTheOrigin) {
    addSquare("wall", "1 1 1 1", {0, 0, 2}, 6);
    addCamera(sceneManager, "eye", {1, 0, 10});
    show();
    events->triggerEvent(core::event::names::activeCamera, "eye");
    commit();

    viewport->setPosition({100, 200});
    layout->pickScene(100 + 48, 200 + 16, "");
    EXPECT_THAT(pointOf(answer()),
                ElementsAre(FloatNear(5, 0.01f), FloatNear(-4, 0.01f), FloatNear(2, 0.01f)));
}

TEST_F(Picking, FollowsThePickLayersAndNotTheRenderLayers) {
    addSquare("hidden", "1 1 1 1", {0, 0, 2})->addToLayer(layers::hidden);
    addSquare("front", "1 1 1 1", {0, 0, 1});
    addSquare("back", "1 1 1 1", {0, 0, 0})->addToLayer("mine");
    show();
    viewport->getSceneRenderer()->addLayerToRender("mine");
    EXPECT_THAT(pickAt(0, 0), StartsWith("front,"));
    viewport->getSceneRenderer()->addLayerToPick("mine");
    EXPECT_THAT(pickAt(0, 0), StartsWith("back,"));
}

TEST_F(Picking, GizmosAreDrawnOverTheSceneAndPickedByTheirOwnParts) {
    addSquare("wall", "0 0 1 1", {0, 0, 5}, 4);
    addGizmo("shown", layers::gizmos, {0, 1, 0}, 1);
    addGizmo("handle", layers::pick, {1, 0, 0}, 0);
    show();
    EXPECT_THAT(colourAt(0, 0), IsColour(0, 1, 0));

    layout->pickGizmos(0, 0, "replaced");
    layout->pickGizmos(32, 32, "GZ_HIGHLIGHT");
    EXPECT_THAT(answer(), testing::MatchesRegex("handle,0,0,.*,GizmosViewport,GZ_HIGHLIGHT"));

    layout->setGizmoRenderScene(nullptr);
    layout->pickGizmos(32, 32, "");
    draw();
    EXPECT_EQ(heard(objectPicked).size(), 1u);
    EXPECT_THAT(colourAt(0, 0), IsColour(0, 0, 1));
}

TEST_F(Picking, LeavesLaterFramesAsTheyWere) {
    // The far one is drawn last, and only the depth test keeps it behind.
    addGizmo("far", layers::gizmos, {1, 0, 0}, 0);
    addGizmo("near", layers::gizmos, {0, 1, 0}, 1);
    addSquare("square", "1 1 1 1", {2, 2, 0});
    show();
    const Picture before = frame();
    ASSERT_THAT(colourAt(0, 0), IsColour(0, 1, 0));

    pickAt(2, 2);
    EXPECT_EQ(frame().pixels(), before.pixels());
    draw();
    EXPECT_EQ(frame().pixels(), before.pixels());
}

TEST_F(Picking, MayBeAskedForFromAnotherThreadWhileScenesAreAttached) {
    addSquare("square", "1 1 1 1", {0, 0, 0});
    show();
    std::atomic<bool> done = false;
    std::thread input([&] {
        while (!done) {
            layout->pickScene(viewport->getSize().x() / 2, 32, "hover");
            viewport->getCamera()->project({0, 0, 0});
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 3; ++i) {
        show();
        const std::size_t before = heard(objectPicked).size();
        EXPECT_TRUE(drawUntil([&] { return heard(objectPicked).size() > before; }));
    }
    done = true;
    input.join();
    EXPECT_THAT(heard(objectPicked), testing::Each(StartsWith("square,")));
}

} // namespace
} // namespace kestrane::engine::renderer
