#include <support/SceneBuilding.h>

#include <gmock/gmock.h>

#include <limits>

namespace kestrane::scene {

namespace {

using namespace test;
using boost::make_shared;
using Eigen::Vector3f;
using testing::ElementsAre;

TEST(StreamSemantics, MapToTheirNamesAndBack) {
    const std::pair<const char*, int> cases[] = {
        {"VERTEX", 0},  {"POSITION", 1},     {"COLOR", 2},      {"TEXCOORD", 3},
        {"NORMAL", 11}, {"TEXBINORMAL", 12}, {"TEXTANGENT", 13}};
    for (const auto& [name, number] : cases) {
        EXPECT_EQ(static_cast<int>(StreamMapping(name, nullptr, 0).semantic), number);
        EXPECT_EQ(StreamMapping(static_cast<StreamSemantic>(number), nullptr, 0).semanticName,
                  name);
    }
    EXPECT_EQ(streamSemanticToString(StreamSemantic::TexCoord5), "TEXCOORD");

    const StreamMapping tangent("TANGENT", nullptr, 0);
    const StreamMapping unknown("PRESSURE", nullptr, 0);
    EXPECT_EQ(tangent.semantic, StreamSemantic::Tangent);
    EXPECT_EQ(tangent.semanticName, "TANGENT");
    EXPECT_EQ(unknown.semantic, StreamSemantic::Other);
    EXPECT_EQ(unknown.semanticName, "PRESSURE");
}

TEST(MeshPrimitives, NumberTheirTextureSetsAndLoseNone) {
    const TriangleMeshPrimitive triangles(
        nullptr, std::vector(9, StreamMapping("TEXCOORD", nullptr, 0)), {});
    std::vector<int> sets;
    for (const StreamMapping& input : triangles.getStreamMapping()) {
        sets.push_back(textureSetOf(input.semantic).value_or(-1));
        EXPECT_EQ(input.semanticName, "TEXCOORD");
    }
    EXPECT_THAT(sets, ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, -1));
}

TEST(MeshPrimitives, TakeTheirStrideFromTheLargestOffset) {
    const std::vector<StreamMapping> inputs{vertexInput(2), {"NORMAL", nullptr, 0}};
    const TriangleMeshPrimitive triangles(nullptr, inputs, std::vector<unsigned>(20));
    EXPECT_EQ(triangles.getIndexStreamStride(), 3u);
    EXPECT_EQ(triangles.getCount(), 2u);
    EXPECT_EQ(TriangleMeshPrimitive(nullptr, {}, {0, 1, 2}).getCount(), 0u);

    const PolygonMeshPrimitive polygons(nullptr, inputs, std::vector<unsigned>(21),
                                        {4, 0, 3, 12, 7});
    EXPECT_THAT(polygons.getPolygonStream(), ElementsAre(std::pair(4u, 0u), std::pair(3u, 12u)));
}

TEST(MeshBounds, CoverTheFinitePositionsOfEveryInput) {
    const float infinity = std::numeric_limits<float>::infinity();
    const auto mesh =
        makeMesh("mesh", {makeInput(StreamSemantic::Position, 3, {1, 2, 3, infinity, 0, 0, 9}),
                          makeInput(StreamSemantic::Position, 0, {50}),
                          makeInput(StreamSemantic::Normal, 3, {70, 0, 0})});
    EXPECT_EQ(mesh->getBVMin(), Vector3f(1, 2, 3));
    addTriangles(mesh, {0, 0, 0},
                 {makeInput(StreamSemantic::Position, 2, {4, -5}, 0), {"POSITION", nullptr, 0}});
    EXPECT_EQ(mesh->getBVMin(), Vector3f(1, -5, 0));
    EXPECT_EQ(mesh->getBVMax(), Vector3f(4, 2, 3));
}

TEST(ConvexMeshes, HaveTheBoundsOfWhatTheyEncloseButNeverEncloseThemselves) {
    const auto inner = make_shared<ConvexMesh>("inner", "");
    const auto outer = make_shared<ConvexMesh>("outer", "");
    EXPECT_TRUE(inner->setConvexHullOf(makeCube("cube", 2)));
    EXPECT_TRUE(outer->setConvexHullOf(inner));
    EXPECT_FALSE(inner->setConvexHullOf(outer));
    EXPECT_EQ(outer->getBVMax(), Vector3f(2, 2, 2));
}

TEST(GeometryManagers, KeepTheOrderAndTheFirstOfAnId) {
    const auto geometries = make_shared<GeometryManager>();
    EXPECT_TRUE(geometries->addGeometry(makeQuad("b")));
    EXPECT_TRUE(geometries->addGeometry(make_shared<ConvexMesh>("a", "")));
    EXPECT_FALSE(geometries->addGeometry(makeQuad("a")));
    EXPECT_FALSE(geometries->addGeometry(nullptr));
    EXPECT_THAT(geometries->getIDs(), ElementsAre("b", "a"));
    EXPECT_EQ(geometries->getGeometryType("a"), IGeometry::Type::ConvexMesh);
    EXPECT_EQ(geometries->getGeometryType("c"), IGeometry::Type::Other);
}

} // namespace

} // namespace kestrane::scene
