#include <kestrane/engine/renderer/RendererScene.h>
#include <kestrane/engine/renderer/StateNames.h>
#include <kestrane/engine/scenegraph/RenderGeometryGeneric.h>
#include <support/RenderTest.h>

namespace kestrane::engine::renderer {
namespace {

using namespace test;
using Eigen::Matrix4f;
using Eigen::Vector3f;
using testing::ElementsAre;
using window::Viewport;
namespace layers = scene::layers;

class Rendering : public RenderTest {
protected:
    /// Has each of these nodes note its ID in `drawn` whenever it is drawn.
    void watch(std::initializer_list<std::string> ids) {
        for (const std::string& id : ids) {
            const auto spy = boost::make_shared<scenegraph::RenderGeometryGeneric>();
            spy->addRenderCommand([this, id](bool) { drawn.push_back(id); });
            graph->getRenderNodeById(id)->addGeometry(spy, {});
        }
    }

    std::vector<std::string> drawnBy(const boost::shared_ptr<IRenderer>& renderer) {
        graph->update();
        drawn.clear();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        renderer->render(viewport->getCamera());
        return drawn;
    }

    std::vector<std::string> drawn;
};

TEST_F(Rendering, LayersDecideWhatIsDrawnAndInWhichOrder) {
    const std::pair<const char*, const char*> nodes[] = {
        {"top", layers::postRender}, {"a", "mine"}, {"glass1", layers::transparent},
        {"hidden", layers::hidden},  {"b", "his"},  {"glass2", layers::transparent}};
    for (const auto& [id, layer] : nodes)
        addSquare(id, "1 1 1 1", {0, 0, 0})->addToLayer(layer);
    sceneManager->getNodeByID("hidden")->addNode(makeShape("child", makeQuad("child")));
    show();
    watch({"top", "a", "glass1", "hidden", "child", "b", "glass2"});

    const auto renderer = viewport->getSceneRenderer();
    EXPECT_THAT(drawnBy(renderer), ElementsAre("b", "a", "glass1", "glass2", "top"));
    EXPECT_EQ(renderer->getTriangleCount(), 8u);
    EXPECT_EQ(renderer->getVerticesCount(), 16u);
    EXPECT_THAT(drawnBy(graph->createRenderer(true)),
                ElementsAre("top", "a", "glass1", "b", "glass2"));

    renderer->setRenderLayers({"mine", layers::hidden});
    EXPECT_THAT(drawnBy(renderer), ElementsAre("a"));
}

TEST_F(Rendering, PostRenderNodesShowThroughWhatIsInFront) {
    addSquare("behind", "1 0 0 1", {-2, 0, -1});
    addSquare("marked", "0 1 0 1", {2, 0, -1})->addToLayer(layers::postRender);
    addSquare("wall", "0 0 1 1", {0, 0, 0}, 4);
    show();
    EXPECT_THAT(colourAt(-2, 0), IsColour(0, 0, 1));
    EXPECT_THAT(colourAt(2, 0), IsColour(0, 1, 0));
}

TEST_F(Rendering, NeighbouringDrawsShareOnlyWhatTheyHaveInCommonAndLeaveNothingBound) {
    const auto coloured = makeMesh("coloured", quadVertices());
    addTriangles(coloured, {0, 0, 0, 1, 0, 2, 0, 0, 0, 2, 0, 3},
                 {makeInput(scene::StreamSemantic::Color, 3, {1, 0, 0}, 0), vertexInput(1)});
    addSquare("white", "1 1 1 1", {-2, 0, 0});
    addSquare("blue", "0 0 1 1", {0, 2, 0});
    // Drawn first, as the last of the tree.
    root->addNode(
        makeShape("red", coloured, addMaterial(*sceneManager, "red", "1 1 1 1"), {2, 0, 0}));
    show();

    EXPECT_THAT(colourAt(2, 0), IsColour(1, 0, 0));
    EXPECT_THAT(colourAt(-2, 0), IsGrey(1));
    EXPECT_THAT(colourAt(0, 2), IsColour(0, 0, 1));
    for (const GLenum array : {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY})
        EXPECT_FALSE(glIsEnabled(array)) << array;
    for (const GLenum binding :
         {GL_CURRENT_PROGRAM, GL_ARRAY_BUFFER_BINDING, GL_ELEMENT_ARRAY_BUFFER_BINDING}) {
        GLint name = -1;
        glGetIntegerv(binding, &name);
        EXPECT_EQ(name, 0) << binding;
    }
}

TEST_F(Rendering, NodesStandWhereTheyAreWhicheverMatricesTheirPassesRead) {
    const std::string blue = "float4 paint() : COLOR { return float4(0, 0, 1, 1); }\n";
    const std::string green = R"(
        float4 move(float4 p : POSITION) : POSITION { return mul(glstate.matrix.mvp, p); }
        float4 paint() : COLOR { return float4(0, 1, 0, 1); }
        technique { pass {
            VertexProgram = compile arbvp1 move();
            FragmentProgram = compile arbfp1 paint();
        } })";
    // Drawn from the last to the first: two that take their matrices from the renderer, then one
    // whose vertices go through the fixed function and one whose program reads GL's matrices.
    root->addNode(makeShape("state", makeQuad("state"), addEffect("state", green), {2, 0, 0}));
    root->addNode(makeShape("fixed", makeQuad("fixed"),
                            addEffect("fixed", blue + "technique { pass { FragmentProgram = "
                                                      "compile arbfp1 paint(); } }"),
                            {0, 0, 0}));
    addSquare("red", "1 0 0 1", {-2, 0, 0});
    addSquare("white", "1 1 1 1", {0, 2, 0});
    show();

    EXPECT_THAT(colourAt(2, 0), IsColour(0, 1, 0));
    EXPECT_THAT(colourAt(0, 0), IsColour(0, 0, 1));
    EXPECT_THAT(colourAt(-2, 0), IsColour(1, 0, 0));
    EXPECT_THAT(colourAt(0, 2), IsGrey(1));
    GLfloat modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    EXPECT_TRUE(
        Eigen::Map<Matrix4f>(modelView).isApprox(viewport->getCamera()->getViewMatrix().matrix()));
}

TEST_F(Rendering, EffectsFollowTheNodesAndTheCameraFromOneFrameToTheNext) {
    // Red: the camera's height over the scene; green and blue: the normal in the world.
    const auto material = addEffect("turned", R"(
        float4x4 wvp : WorldViewProjection;
        float4x4 worldIT : WorldInverseTranspose;
        float4x4 viewI : ViewInverse;
        float3 eye : CameraPosition;
        struct Out { float4 position : POSITION; float3 normal : TEXCOORD0; };
        Out move(float4 p : POSITION, float3 n : NORMAL) {
            Out o;
            o.position = mul(wvp, p);
            o.normal = mul(worldIT, float4(n, 0)).xyz;
            return o;
        }
        float4 paint(float3 normal : TEXCOORD0) : COLOR {
            return float4((eye.z + viewI[2][3]) / 80, abs(normal.y), abs(normal.z), 1);
        }
        technique { pass {
            VertexProgram = compile arbvp1 move();
            FragmentProgram = compile arbfp1 paint();
        } })");
    // Drawn one after the other, as nodes of one material are.
    const auto still = makeShape("still", makeCube("still"), material, {-2, 0, 0});
    const auto turned = makeShape("turned", makeCube("turned"), material, {2, 0, 0});
    root->addNode(still);
    root->addNode(turned);
    show();
    EXPECT_THAT(colourAt(-2, 0), IsColour(0.25f, 0, 1));
    EXPECT_THAT(colourAt(2, 0), IsColour(0.25f, 0, 1));

    // A face that looked up or down now faces the camera, which rises.
    turned->setRotation(
        Eigen::Affine3f(Eigen::AngleAxisf(EIGEN_PI / 2, Vector3f::UnitX())).matrix());
    sceneManager->getNodeByID("view-node")->setTranslation({0, 0, 30});
    commit();
    EXPECT_THAT(colourAt(-2, 0), IsColour(0.75f, 0, 1));
    EXPECT_THAT(colourAt(2, 0), IsColour(0.75f, 0, 1));
}

TEST_F(Rendering, CullsWhatIsOutOfViewUnlessItIsSkinned) {
    addSquare("edge", "1 1 1 1", {4.5f, 0, 0});
    addSquare("beyond", "1 1 1 1", {50, 0, 0});
    addSquare("skinned", "1 1 1 1", {50, 0, 0});
    show();
    watch({"edge", "beyond", "skinned"});
    graph->getRenderNodeById("skinned")->setJointsMapping(
        {{graph->getRenderNodeById("edge"), Matrix4f::Identity()}});

    const auto renderer = viewport->getSceneRenderer();
    EXPECT_THAT(drawnBy(renderer), ElementsAre("skinned", "edge"));
    EXPECT_THAT(drawnBy(graph->createRenderer(true)), ElementsAre("edge"));
    renderer->setStateValue(states::frustumCulling, false);
    EXPECT_THAT(drawnBy(renderer), ElementsAre("skinned", "beyond", "edge"));
}

TEST_F(Rendering, CullsAListLongerThanARunNodeByNodeAndInOrder) {
    // Every third node is out of view; the nodes span several of the runs that are culled at once.
    constexpr int count = 70;
    const auto inView = [](int i, bool swapped) { return (i % 3 != 0) != (swapped && i % 5 == 0); };
    for (int i = 0; i < count; ++i)
        addSquare("n" + std::to_string(i), "1 1 1 1", {inView(i, false) ? 0.0f : 50.0f, 0, 0});
    show();
    for (int i = 0; i < count; ++i)
        watch({"n" + std::to_string(i)});

    const auto expected = [&](bool swapped) {
        std::vector<std::string> ids;
        for (int i = count - 1; i >= 0; --i)
            if (inView(i, swapped))
                ids.push_back("n" + std::to_string(i));
        return ids;
    };
    const auto renderer = viewport->getSceneRenderer();
    EXPECT_EQ(drawnBy(renderer), expected(false));

    // Nodes that moved in or out of view are seen where they are now, in whichever run they lie.
    for (int i = 0; i < count; i += 5)
        sceneManager->getNodeByID("n" + std::to_string(i))
            ->setTranslation({inView(i, true) ? 0.0f : 50.0f, 0, 0});
    commit();
    EXPECT_EQ(drawnBy(renderer), expected(true));
}

TEST_F(Rendering, OverlaysComeAndGoWithTheirStates) {
    addSquare("square", "1 0 0 1", {0, 0, 0}, 2)->addToLayer(layers::selected);
    show();
    const Picture plain = frame();
    const auto drawWith = [&](Viewport::ViewportState state) {
        viewport->enable(state);
        draw();
        viewport->disable(state);
    };

    drawWith(Viewport::wireframe);
    EXPECT_THAT(colourAt(1, -1), IsGrey(0));
    EXPECT_GT(countOf(IsColour(1, 0, 0)), 100);

    drawWith(Viewport::highlight);
    EXPECT_THAT(colourAt(1, -1), IsColour(1, 0, 0));
    EXPECT_GT(countOf(IsColour(1, 1, 0)), 100);

    // The root's box, in full green, is drawn first and hides the square's own.
    drawWith(Viewport::drawBV);
    EXPECT_GT(countOf(IsColour(0, 1, 0)), 50);

    draw();
    EXPECT_EQ(frame().pixels(), plain.pixels());
}

TEST_F(Rendering, PointsHaveTheChosenSizeButAtLeastOnePixel) {
    const auto cloud =
        makeMesh("cloud", {makeInput(scene::StreamSemantic::Position, 3, {0.06f, 0.06f, 0})});
    root->addNode(makeShape("cloud", cloud));
    show();
    for (const auto& [size, pixels] : {std::pair(0.25f, 1), {5.0f, 25}}) {
        viewport->setPointSize(size);
        draw();
        EXPECT_EQ(viewport->getPointSize(), size);
        EXPECT_EQ(countOf(testing::Not(IsGrey(0))), pixels);
    }
}

TEST_F(Rendering, DrawsTheSkeletonOfJointsThatAreNamedBySID) {
    auto parent = root;
    for (const auto& [id, position] : {std::pair("hip", Vector3f(-3, 0.06f, 0)),
                                       {"knee", Vector3f(3, 0, 0)},
                                       {"foot", Vector3f(3, 0, 0)}}) {
        const auto joint = makeNode(id, position);
        joint->setType(scene::Node::jointType);
        joint->setSID(std::string("sid-") + id);
        parent->addNode(joint);
        parent = joint;
    }
    for (const std::string firstJoint : {"missing", "sid-knee"}) {
        const auto joints = makeStream("joints", 1, {});
        joints->names = {firstJoint};
        const auto skin = boost::make_shared<scene::Skin>(nullptr);
        skin->setStreams({joints});
        skin->setJointsInput(scene::Skin::jointSemantic, "joints");
        const auto controller = boost::make_shared<scene::Controller>(firstJoint, "");
        controller->setSkin(skin);
        // Away from the origin, as a skinned node is put anywhere: it does not move the joints.
        const auto node = makeNode("skin-" + firstJoint, {0, 2, 0});
        node->addInstanceController(
            boost::make_shared<scene::InstanceController>(nullptr, controller));
        root->addNode(node);
    }
    show();
    EXPECT_EQ(countOf(IsGrey(1)), 0);

    viewport->enable(Viewport::drawSkeletonJoints);
    draw();
    EXPECT_THAT(colourAt(-2, 0), IsGrey(1));
    EXPECT_THAT(colourAt(2, 0), IsGrey(1));
    EXPECT_THAT(colourAt(-2, 2), testing::Not(IsGrey(1)));
}

TEST_F(Rendering, TheSurroundingLiesBehindTheScene) {
    // A vertical cross of six faces, each four pixels wide.
    Picture(12, 16, {0, 0, 255}).save((data / "sky.png").string());
    addSquare("far", "1 0 0 1", {0, 0, -80});
    show();
    graph->setSurrounding("sky.png");
    viewport->enable(Viewport::drawSurrounding);
    ASSERT_TRUE(drawUntil([&] { return IsColour(0, 0, 1).Matches(colourAt(3, 3)); }));
    EXPECT_THAT(colourAt(0, 0), IsColour(1, 0, 0));
}

TEST_F(Rendering, ServesTheMatricesOfTheCameraAndTheNode) {
    const auto material = addEffect("probe", R"(
        float4x4 world : World;
        float4x4 worldviewprojection : WorldViewProjection;
        float4x4 worldinversetranspose : WorldInverseTranspose;
        float4x4 view : View;
        float4x4 viewinverse : ViewInverse;
        float4x4 worldview : WorldView;
        float4x4 worldviewinverse : WorldViewInverse;
        float4x4 worldviewinversetranspose : WorldViewInverseTranspose;
        float4x4 projection : Projection;
        float3 cameraposition : CameraPosition;
        float2 viewportpixelsize : ViewportPixelSize;
        float sceneupaxis : SceneUpAxis;
        technique Plain { pass p0 { DepthTestEnable = true; } })");
    const Eigen::Affine3f placed = Eigen::Translation3f(1, 2, 3) *
                                   Eigen::AngleAxisf(0.5f, Vector3f::UnitX()) *
                                   Eigen::Scaling(1.0f, 2.0f, 3.0f);
    // The first node of the tree is the last to be drawn.
    const auto node = makeShape("last", makeQuad("quad"), material);
    node->setTransformations(placed.matrix());
    root->addNode(node);
    root->addNode(makeShape("earlier", makeQuad("other"), material));
    sceneManager->setUpAxis(scene::UpAxis::Z);
    layout->resize({64, 32});
    show();

    const auto served = [&](const char* name, int count) {
        Eigen::VectorXf values(count);
        const auto parameter = fxManager->getFXMaterial("probe")->getParameterByName(name);
        cg::cgGetParameterValuefc(parameter->getCGparameter(), count, values.data());
        return values;
    };
    const Matrix4f world = placed.matrix();
    const Matrix4f view = Eigen::Affine3f(Eigen::Translation3f(0, 0, -10)).matrix();
    const Matrix4f projection = viewport->getCamera()->getProjectionMatrix();
    const std::pair<const char*, Matrix4f> matrices[] = {
        {"world", world},
        {"worldviewprojection", projection * view * world},
        {"worldinversetranspose", world.inverse().transpose()},
        {"view", view},
        {"viewinverse", view.inverse()},
        {"worldview", view * world},
        {"worldviewinverse", (view * world).inverse()},
        {"worldviewinversetranspose", (view * world).inverse().transpose()},
        {"projection", projection}};
    for (const auto& [name, expected] : matrices)
        EXPECT_TRUE(served(name, 16).isApprox(expected.reshaped())) << name;
    EXPECT_THAT(served("cameraposition", 3), ElementsAre(0, 0, 10));
    EXPECT_THAT(served("viewportpixelsize", 2), ElementsAre(64, 32));
    EXPECT_THAT(served("sceneupaxis", 1), ElementsAre(2));
}

TEST_F(Rendering, StateValuesAreTypedAndListed) {
    const auto renderer = graph->createRenderer(false);
    EXPECT_THROW(renderer->setStateValue(states::wireframe, 1), boost::bad_any_cast);
    EXPECT_THROW(renderer->setStateValue(states::size, 1), boost::bad_any_cast);
    EXPECT_FALSE(boost::any_cast<bool>(renderer->getStateValue(states::wireframe)));
    EXPECT_TRUE(renderer->getStateValue("asked").empty());
    EXPECT_THAT(renderer->getStateParametersList(),
                ElementsAre("asked", "drawBV", "drawSkeletonJoints", "drawSurrounding",
                            "frustumCulling", "highlight", "pointSize", "pointSmooth",
                            "wireframe"));
}

TEST_F(Rendering, DrawsATreeThatIsThousandsOfLevelsDeep) {
    auto top = makeShape("leaf", makeQuad("leaf"), addMaterial(*sceneManager, "red", "1 0 0 1"));
    for (int level = 0; level < 20000; ++level) {
        const auto parent = makeNode(std::to_string(level));
        parent->addNode(top);
        top = parent;
    }
    root->addNode(top);
    show();
    viewport->enable(Viewport::drawBV);
    viewport->enable(Viewport::drawSkeletonJoints);
    draw();
    EXPECT_THAT(colourAt(0.5f, -0.5f), IsColour(1, 0, 0));
}

} // namespace
} // namespace kestrane::engine::renderer
