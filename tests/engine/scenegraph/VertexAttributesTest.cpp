#include <support/GLNames.h>
#include <support/LogTail.h>
#include <support/RenderTest.h>

#include <array>
#include <functional>

namespace kestrane::engine::scenegraph {
namespace {

using namespace test;
using Semantic = scene::StreamSemantic;

/// A normal map that tilts every normal one way shows, as a colour, where that way points.
class Tangents : public RenderTest {
protected:
    Tangents() {
        Picture(2, 2, {255, 128, 128}).save((data / "along.png").string());
        Picture(2, 2, {128, 255, 128}).save((data / "across.png").string());
        addEffect("bumpy", R"(
            float4x4 wvp : WorldViewProjection;
            texture map < string ResourceName = ""; string ResourceType = "2D"; >;
            sampler2D normals = sampler_state { Texture = <map>; MinFilter = Nearest; };
            struct Vertex {
                float4 position : POSITION; float2 uv : TEXCOORD0;
                float3 n : NORMAL; float3 t : TANGENT; float3 b : BINORMAL;
            };
            struct Varying {
                float4 position : POSITION; float2 uv : TEXCOORD0;
                float3 n : TEXCOORD1; float3 t : TEXCOORD2; float3 b : TEXCOORD3;
            };
            Varying place(Vertex v) {
                Varying o;
                o.position = mul(wvp, v.position);
                o.uv = v.uv; o.n = v.n; o.t = v.t; o.b = v.b;
                return o;
            }
            float4 shade(Varying v) : COLOR {
                float3 tilt = tex2D(normals, v.uv).xyz * 2 - 1;
                return float4((tilt.x * v.t + tilt.y * v.b + tilt.z * v.n) * 0.5 + 0.5, 1);
            }
            technique Bumpy { pass {
                VertexProgram = compile arbvp1 place();
                FragmentProgram = compile arbfp1 shade();
            } }
        )");
    }

    /// A square at (x, 2) that shows its tangent, and one at (x, -2) that shows its bitangent.
    void addPair(float x, std::vector<float> coordinates,
                 const std::vector<scene::StreamMapping>& given = {}) {
        auto vertices = quadVertices();
        vertices.insert(vertices.end(), given.begin(), given.end());
        const std::string id = std::to_string(x);
        const auto mesh = makeMesh(id, vertices);
        addTriangles(mesh, {0, 1, 2, 0, 2, 3},
                     {vertexInput(), makeInput(Semantic::TexCoord0, 2, std::move(coordinates), 0)});
        for (const auto& [file, y] : {std::pair("along.png", 2.0f), {"across.png", -2.0f}}) {
            const auto material = boost::make_shared<scene::Material>(id + file, "bumpy");
            material->addMaterialParameter(
                boost::make_shared<scene::MaterialParameter>("map", "texture", file));
            sceneManager->addMaterial(material);
            root->addNode(makeShape(id + file, mesh, material, {x, y, 0}));
        }
    }

    Eigen::Vector3f directionAt(float x, float y) {
        const Pixel pixel = colourAt(x, y);
        return Eigen::Vector3f(pixel.r, pixel.g, pixel.b) / 127.5f - Eigen::Vector3f::Ones();
    }
};

TEST_F(Tangents, AreComputedWhereMissingAndReachANormalMappedEffect) {
    addPair(-3, {0, 0, 1, 0, 1, 1, 0, 1});
    addPair(-1, {0, 1, 0, 0, 1, 0, 1, 1});
    addPair(1, std::vector<float>(8, 0.5f));
    addPair(3, {0, 0, 1, 0, 1, 1, 0, 1},
            {makeInput(Semantic::Tangent, 3, {-1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0}),
             makeInput(Semantic::Bitangent, 3, {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1})});
    show();
    ASSERT_TRUE(drawUntil([&] { return !fxManager->getResourceManager()->isLoading(); }));

    EXPECT_THAT(colourAt(-3, 2), IsColour(1, 0.5f, 0.5f));
    EXPECT_THAT(colourAt(-3, -2), IsColour(0.5f, 0, 0.5f));
    EXPECT_THAT(colourAt(-1, 2), IsColour(0.5f, 1, 0.5f));
    EXPECT_THAT(colourAt(-1, -2), IsColour(1, 0.5f, 0.5f));
    EXPECT_THAT(colourAt(3, 2), IsColour(0, 0.5f, 0.5f));
    EXPECT_THAT(colourAt(3, -2), IsColour(0.5f, 0.5f, 1));

    // Coordinates that cover no area still give a frame across the normal.
    const Eigen::Vector3f normal = directionAt(1, 2).cross(directionAt(1, -2));
    EXPECT_NEAR(normal.z(), -1, 0.03f);
}

/// The effect poses a square by its joints, and shows its first three weights as its colour.
class Skinning : public RenderTest {
protected:
    struct Influence {
        int joint;
        float weight;
    };
    using Influences = std::vector<Influence>;

    Skinning() {
        root->addNode(hip);
        root->addNode(knee);
        knee->setSID("knee-sid");
    }

    /// A square whose vertex index comes second, after one that would pick the wrong weights.
    boost::shared_ptr<scene::Mesh> makeSkinMesh(float halfSize = 1) {
        const auto mesh = makeMesh("mesh" + std::to_string(++meshes_), quadVertices(halfSize));
        addTriangles(mesh, {0, 0, 0, 1, 0, 2, 0, 0, 0, 2, 0, 3},
                     {makeInput(Semantic::Color, 3, {1, 1, 1}, 0), vertexInput(1)});
        sceneManager->getGeometryManager()->addGeometry(mesh);
        return mesh;
    }

    /// Each joint is bound where it stands now. The lists are for the lower and the upper edge.
    boost::shared_ptr<scene::Skin> makeSkin(const std::vector<std::string>& joints,
                                            const Influences& lower, const Influences& upper,
                                            boost::shared_ptr<scene::Mesh> mesh = {}) {
        if (!mesh)
            mesh = makeSkinMesh();
        const auto names = makeStream("names", 1, {});
        names->names = joints;
        names->count = static_cast<int>(joints.size());
        const auto matrices = makeStream("matrices", 16, {});
        for (const std::string& joint : joints) {
            const float y = joint == "knee-sid" ? -1 : 1;
            matrices->data.insert(matrices->data.end(),
                                  {1, 0, 0, 0, 0, 1, 0, y, 0, 0, 1, 0, 0, 0, 0, 1});
        }
        const auto weights = makeStream("weights", 1, {});
        std::vector<unsigned> counts;
        std::vector<int> v;
        for (const Influences& vertex : {lower, lower, upper, upper}) {
            counts.push_back(vertex.size());
            for (const auto& [joint, weight] : vertex) {
                v.insert(v.end(), {joint, static_cast<int>(weights->data.size())});
                weights->data.push_back(weight);
            }
        }

        const auto skin = boost::make_shared<scene::Skin>(mesh);
        skin->setStreams({names, matrices, weights});
        skin->setJointsInput("JOINT", "names");
        skin->setJointsInput("INV_BIND_MATRIX", "matrices");
        skin->setVertexWeightsInput("WEIGHT", "weights");
        skin->setVCount(counts);
        skin->setV(v);
        return skin;
    }

    static boost::shared_ptr<scene::Controller> controllerOf(boost::shared_ptr<scene::Skin> skin) {
        const auto controller = boost::make_shared<scene::Controller>("controller", "");
        controller->setSkin(std::move(skin));
        return controller;
    }

    boost::shared_ptr<scene::Node>
    addSkinned(const std::vector<boost::shared_ptr<scene::Skin>>& skins) {
        std::vector<boost::shared_ptr<scene::Controller>> controllers;
        for (const auto& skin : skins)
            controllers.push_back(controllerOf(skin));
        return addControlled(controllers);
    }

    boost::shared_ptr<scene::Node>
    addControlled(const std::vector<boost::shared_ptr<scene::Controller>>& controllers) {
        const auto node = makeNode("skinned" + std::to_string(++nodes_));
        for (const auto& controller : controllers) {
            node->addInstanceController(boost::make_shared<scene::InstanceController>(
                boost::make_shared<scene::InstanceGeometry>(
                    controller->getSourceGeometry(),
                    scene::InstanceGeometry::MaterialMap{{surfaceSymbol, material_}}),
                controller));
        }
        root->addNode(node);
        return node;
    }

    boost::shared_ptr<IRenderGeometry> drawnBy(const boost::shared_ptr<scene::Node>& node) {
        return graph->getRenderNodeById(node->getID())->getGeometryAt(0);
    }

    static Eigen::Matrix4f shift(float x) {
        return Eigen::Affine3f(Eigen::Translation3f(x, 0, 0)).matrix();
    }

    boost::shared_ptr<scene::Node> hip = makeNode("hip", {0, -1, 0});
    boost::shared_ptr<scene::Node> knee = makeNode("knee", {0, 1, 0});

private:
    int meshes_ = 0;
    int nodes_ = 0;
    boost::shared_ptr<scene::Material> material_ = addEffect("skin", R"(
        float4x4 wvp : WorldViewProjection;
        float4x4 joints[8] : JOINTS;
        float4x4 bindShape : BIND_SHAPE_MATRIX;
        void pose(float4 position : POSITION, float4 weights : TEXCOORD4, float4 which : TEXCOORD5,
                  out float4 placed : POSITION, out float4 colour : COLOR) {
            float4 posed = 0;
            for (int i = 0; i < 4; ++i) {
                if (which[i] >= 0)
                    posed += weights[i] * mul(joints[(int)which[i]], mul(bindShape, position));
            }
            placed = mul(wvp, posed);
            colour = float4(weights.xyz, 1);
        }
        technique Skin { pass { VertexProgram = compile arbvp1 pose(); } }
    )");
};

TEST_F(Skinning, AMeshFollowsAMovedJointEvenIfAnotherIsMissing) {
    addSkinned({makeSkin({"lost", "hip", "knee-sid"}, {{0, 0.5f}, {1, 0.5f}}, {{2, 1}})});
    show();
    EXPECT_EQ(countOf(IsColour(1, 0, 0)), 16 * 16);

    knee->setTranslation({0, 3, 0});
    commit();
    EXPECT_EQ(countOf(IsColour(1, 0, 0)), 16 * 32);
    EXPECT_THAT(colourAt(0, 2.8f), IsColour(1, 0, 0));
    EXPECT_THAT(colourAt(0, -1.2f), IsGrey(0));
}

TEST_F(Skinning, FindsTheIndicesOfAnInfluenceAtTheOffsetsOfItsInputs) {
    // The lower edge follows the hip and the upper one the knee, in skins that give each joint
    // alone, as rigid bindings do, or its weight first.
    struct Case {
        std::vector<std::pair<const char*, int>> offsets;
        std::vector<int> v;
        float x;
    };
    for (const auto& [offsets, v, x] :
         {Case{{{"JOINT", 0}}, {0, 0, 1, 1}, -2},
          Case{{{"WEIGHT", 0}, {"JOINT", 1}}, {0, 0, 1, 0, 2, 1, 3, 1}, 2}}) {
        const auto model = makeSkin({"hip", "knee-sid"}, {{0, 1}}, {{1, 1}});
        const auto skin = boost::make_shared<scene::Skin>(model->getSourceGeometry());
        skin->setStreams(model->getStreams());
        skin->setJointsInput("JOINT", "names");
        skin->setJointsInput("INV_BIND_MATRIX", "matrices");
        for (const auto& [semantic, offset] : offsets)
            skin->setVertexWeightsInput(
                semantic, std::string(semantic) == "JOINT" ? "names" : "weights", offset);
        skin->setVCount(model->getVCount());
        skin->setV(v);
        skin->setBindShapeMatrix(shift(x));
        addSkinned({skin});
    }
    knee->setTranslation({0, 3, 0});
    show();
    for (const float x : {-2.0f, 2.0f}) {
        EXPECT_THAT(colourAt(x, 2.8f), IsColour(1, 0, 0)) << x;
        EXPECT_THAT(colourAt(x, -0.8f), IsColour(1, 0, 0)) << x;
    }
}

TEST_F(Skinning, FindsJointsNamedByIdByTheirIds) {
    // A sid that is the id of another node must not take the joint.
    hip->setSID("knee");
    const auto skin = makeSkin({"knee"}, {{0, 1}}, {{0, 1}});
    skin->getJointsInput("JOINT")->namesAreIDs = true;
    skin->getJointsInput("INV_BIND_MATRIX")->data[7] = -1; // bound where the knee stands
    addSkinned({skin});
    knee->setTranslation({0, 3, 0});
    show();
    EXPECT_THAT(colourAt(0, 2.8f), IsColour(1, 0, 0));
    EXPECT_THAT(colourAt(0, -0.8f), IsGrey(0));
}

TEST_F(Skinning, TheFirstFourWeightsAreShiftedToSumToOne) {
    const Influences two{{0, 0.5f}, {0, 0.3f}};
    const Influences five{{0, 0.1f}, {0, 0.2f}, {0, 0.3f}, {0, 0}, {0, 0.4f}};
    for (const auto& [influences, x] : {std::pair(two, -2.0f), {five, 2.0f}}) {
        const auto skin = makeSkin({"hip"}, influences, influences);
        skin->setBindShapeMatrix(shift(x));
        addSkinned({skin});
    }
    show();
    EXPECT_THAT(colourAt(-2, 0), IsColour(0.6f, 0.4f, 0));
    EXPECT_THAT(colourAt(2, 0), IsColour(0.2f, 0.3f, 0.4f));
}

TEST_F(Skinning, EachControllerOfANodeKeepsItsOwnJointsAndBindShape) {
    const auto first = makeSkin({"hip"}, {{0, 1}}, {{0, 1}});
    const auto second = makeSkin({"knee-sid"}, {{0, 0}, {0, 1}}, {{0, 0}, {0, 1}});
    first->setBindShapeMatrix(shift(-2));
    second->setBindShapeMatrix(shift(2));
    addSkinned({first, second});
    show();
    knee->setTranslation({0, 3, 0});
    commit();
    EXPECT_THAT(colourAt(-2, 0), IsColour(1, 0, 0));
    EXPECT_THAT(colourAt(2, 2), IsColour(0, 1, 0));
    EXPECT_THAT(colourAt(2, 0), IsGrey(0));
}

TEST_F(Skinning, TwoSkinsOfOneMeshOnTwoNodesKeepTheirOwnWeights) {
    const auto mesh = makeSkinMesh();
    const auto first = makeSkin({"hip"}, {{0, 1}}, {{0, 1}}, mesh);
    const auto second = makeSkin({"knee-sid"}, {{0, 0}, {0, 1}}, {{0, 0}, {0, 1}}, mesh);
    first->setBindShapeMatrix(shift(-2));
    second->setBindShapeMatrix(shift(2));
    const auto hipBound = addSkinned({first});
    const auto kneeBound = addSkinned({second});
    root->addNode(
        makeShape("plain", mesh, addMaterial(*sceneManager, "blue", "0 0 1 1"), {0, -3, 0}));
    // Picking sees a skinned mesh in its bind pose, so the nearer one is found.
    kneeBound->setTranslation({0, 0, 1});
    show();
    for (const auto& [y, id] : {std::pair(0.0f, kneeBound->getID()), {-3.0f, "plain"}}) {
        layout->pickScene(pixelOf(0, y).x(), pixelOf(0, y).y(), "selection");
        draw();
        const auto picks = heard(core::event::names::objectPicked);
        ASSERT_FALSE(picks.empty());
        EXPECT_EQ(core::event::EventData(picks.back()).getArg(1), id);
    }

    knee->setTranslation({0, 3, 0});
    commit();
    EXPECT_THAT(colourAt(-2, 0), IsColour(1, 0, 0));
    EXPECT_THAT(colourAt(2, 2), IsColour(0, 1, 0));
    EXPECT_THAT(colourAt(2, 0), IsGrey(0));
    EXPECT_THAT(colourAt(0, -3), IsColour(0, 0, 1));
}

TEST_F(Skinning, NodesOfOneControllerShareItsStreamsThroughAChangeOfTheMesh) {
    const auto mesh = makeSkinMesh();
    const auto shared = controllerOf(makeSkin({"hip"}, {{0, 1}}, {{0, 1}}, mesh));
    const auto other = makeSkin({"knee-sid"}, {{0, 0}, {0, 1}}, {{0, 0}, {0, 1}}, mesh);
    shared->getSkin()->setBindShapeMatrix(shift(-2));
    other->setBindShapeMatrix(shift(2));
    const std::array nodes{addControlled({shared}), addControlled({shared}), addSkinned({other})};
    const auto plain = makeShape("plain", mesh, {}, {0, -3, 0});
    root->addNode(plain);
    show();
    knee->setTranslation({0, 3, 0});
    commit();

    const auto expectOneGeometryForEachController = [&] {
        EXPECT_EQ(drawnBy(nodes[0]), drawnBy(nodes[1]));
        EXPECT_NE(drawnBy(nodes[0]), drawnBy(nodes[2]));
        EXPECT_NE(drawnBy(nodes[0]), drawnBy(plain));
        EXPECT_NE(drawnBy(nodes[2]), drawnBy(plain));
    };
    expectOneGeometryForEachController();
    const auto before = drawnBy(nodes[2]);

    mesh->setVertices(quadVertices(1.5f));
    commit();
    expectOneGeometryForEachController();
    EXPECT_NE(drawnBy(nodes[2]), before);
    EXPECT_THAT(colourAt(-3.3f, 0), IsColour(1, 0, 0));
    EXPECT_THAT(colourAt(3.3f, 3.3f), IsColour(0, 1, 0));
    EXPECT_THAT(colourAt(3.3f, 0.3f), IsGrey(0));
    EXPECT_THAT(heard(core::event::names::displayMessageAt),
                testing::ElementsAre("Geometry Topology updated, 10, 10"));
}

TEST_F(Skinning, ANodeAddedAfterItsControllerGotAnotherSkinShowsThatSkin) {
    const auto mesh = makeSkinMesh();
    const auto controller = controllerOf(makeSkin({"hip"}, {{0, 1}}, {{0, 1}}, mesh));
    controller->getSkin()->setBindShapeMatrix(shift(-2));
    addControlled({controller});
    show();
    EXPECT_THAT(colourAt(-2, 0), IsColour(1, 0, 0));

    const auto other = makeSkin({"hip"}, {{0, 0.5f}, {0, 0.5f}}, {{0, 0.5f}, {0, 0.5f}}, mesh);
    other->setBindShapeMatrix(shift(2));
    controller->setSkin(other);
    addControlled({controller});
    commit();
    EXPECT_THAT(colourAt(2, 0), IsColour(0.5f, 0.5f, 0));
}

TEST_F(Skinning, LeaksNoBuffersAndFreesASkinThatNothingShows) {
    const auto mesh = makeSkinMesh();
    const auto shared = controllerOf(makeSkin({"hip"}, {{0, 1}}, {{0, 1}}, mesh));
    addControlled({shared});
    const auto again = addControlled({shared});
    auto alone = addSkinned({makeSkin({"knee-sid"}, {{0, 1}}, {{0, 1}}, mesh)});
    root->addNode(makeShape("plain", mesh));
    show();

    const auto buffersAfter = [&](const std::function<void()>& change) {
        change();
        commit();
        draw();
        return countGLNames(glIsBuffer);
    };
    const std::vector<std::function<void()>> changes{
        [&] { graph->attach(sceneManager); },
        [&] { mesh->setVertices(quadVertices()); },
        [&] {
            root->removeNode(again);
            commit();
            root->addNode(again);
        },
    };
    for (const auto& change : changes) {
        const int buffers = buffersAfter(change);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(buffersAfter(change), buffers);
    }

    // Colours, positions and normals, and the two streams of the skin.
    const int buffers = countGLNames(glIsBuffer);
    EXPECT_EQ(buffersAfter([&] {
                  root->removeNode(alone);
                  alone.reset();
              }),
              buffers - 5);
}

TEST_F(Skinning, ASkinWhoseArraysDisagreeIsLoggedAndSkipped) {
    using Damage = void (*)(scene::Skin&);
    const LogTail log("RenderSceneGraph.log");
    for (const Damage damage : std::initializer_list<Damage>{
             [](scene::Skin& skin) {
                 skin.setVCount({1, 1, 1, 4'000'000'000});
             },
             [](scene::Skin& skin) {
                 skin.setV({0, 0, 0, 0, 0, 0, 0, -1});
             },
             [](scene::Skin& skin) {
                 skin.setV({0, 0, 0, 0, 0, 0, 1, 0});
             },
             [](scene::Skin& skin) { skin.getJointsInput("JOINT")->count = 2; },
             [](scene::Skin& skin) { skin.getJointsInput("INV_BIND_MATRIX")->data.pop_back(); },
             [](scene::Skin& skin) { skin.setVertexWeightsInput("WEIGHT", "none"); },
         }) {
        const auto skin = makeSkin({"hip"}, {{0, 1}}, {{0, 1}});
        damage(*skin);
        addSkinned({skin});
    }
    show();
    EXPECT_TRUE(log.shows("[WARN] Leaving out the skin of controller controller"));
    visitSubtree(graph->getRootRenderNode(), [](const auto& node) {
        EXPECT_EQ(node->getNumberOfJoints(), 0) << node->getNodeID();
        return true;
    });
}

using Tessellation = RenderTest;

TEST_F(Tessellation, APassGetsTrianglesAsWireframePatchesAndPolygonsAsFilledOnes) {
    // The new point in the middle of each edge is pushed outwards, by half.
    const auto material = addEffect("swollen", R"(
        float4x4 wvp : WorldViewProjection;
        float4 keep(float4 p : POSITION) : POSITION { return p; }
        float4 control(AttribArray<float4> p : POSITION, int id : CONTROLPOINTID,
                       out float edges[3] : EDGETESS, out float inner[1] : INNERTESS) : POSITION {
            edges[0] = edges[1] = edges[2] = inner[0] = 2;
            return p[id];
        }
        float4 evaluate(AttribArray<float4> p : POSITION, float3 w : UV) : POSITION {
            float3 flat = (w.x * p[0] + w.y * p[1] + w.z * p[2]).xyz;
            return mul(wvp, float4(flat * (max(w.x, max(w.y, w.z)) < 0.9 ? 1.5 : 1), 1));
        }
        float4 paint() : COLOR { return float4(0, 1, 0, 1); }
        technique { pass {
            VertexProgram = compile gp5vp keep();
            TessellationControlProgram = compile gp5tcp control();
            TessellationEvaluationProgram = compile gp5tep evaluate();
            FragmentProgram = compile gp5fp paint();
        } }
    )");
    const auto mesh = makeMesh("polygon", quadVertices());
    const auto polygon = boost::make_shared<scene::PolygonMeshPrimitive>(
        mesh, std::vector{vertexInput()}, std::vector<unsigned>{0, 1, 2, 3},
        std::vector<unsigned>{4, 0});
    polygon->setMaterialSymbol(surfaceSymbol);
    mesh->addPrimitive(polygon);
    const auto filled = makeShape("polygon", mesh, material);
    root->addNode(filled);
    show();
    const auto green = IsColour(0, 1, 0);
    EXPECT_THAT(colourAt(1.3f, 0), green);
    EXPECT_THAT(colourAt(1.3f, 0.9f), IsGrey(0));
    const long area = countOf(green);

    root->removeNode(filled);
    root->addNode(makeShape("triangles", makeQuad("triangles"), material));
    commit();
    EXPECT_THAT(countOf(green), testing::AllOf(testing::Gt(area / 4), testing::Lt(area * 3 / 4)));
}

} // namespace
} // namespace kestrane::engine::scenegraph
