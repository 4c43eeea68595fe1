#include <kestrane/engine/scenegraph/RenderGeometryGeneric.h>
#include <kestrane/engine/scenegraph/RenderGeometryVBO.h>

#include <support/CapturedStream.h>
#include <support/GLNames.h>
#include <support/GLTest.h>
#include <support/SceneBuilding.h>

namespace kestrane::engine::scenegraph {
namespace {

using namespace test;
using Semantic = scene::StreamSemantic;
using testing::HasSubstr;

/// Draws with the fixed pipeline, in white on black, into a view from -1 to 1.
class Geometry : public GLTest {
protected:
    void draw(IRenderGeometry& geometry, bool withColours = true) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        for (unsigned i = 0; i < geometry.getPrimitiveCount(); ++i) {
            glColor3f(1, 1, 1);
            geometry.render(static_cast<int>(i), withColours);
        }
    }

    Pixel lowerRight() { return pixelAt(48, 16); }
    Pixel upperLeft() { return pixelAt(16, 48); }

    static scene::StreamMapping redAndGreen(int offset) {
        return makeInput(Semantic::Color, 3, {1, 0, 0, 0, 1, 0}, offset);
    }
};

TEST_F(Geometry, TrianglesReadEachInputAtItsOwnOffset) {
    const auto mesh = makeMesh("m", quadVertices());
    addTriangles(mesh, {0, 0, 0, 1, 0, 2, 1, 0, 1, 2, 1, 3}, {redAndGreen(0), vertexInput(1)});
    RenderGeometryVBO geometry(mesh);
    EXPECT_EQ(geometry.getNumberTriangles(), 2u);
    EXPECT_EQ(geometry.getNumberVertices(), 4u);

    draw(geometry);
    EXPECT_THAT(lowerRight(), IsColour(1, 0, 0));
    EXPECT_THAT(upperLeft(), IsColour(0, 1, 0));
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY) || glIsEnabled(GL_COLOR_ARRAY));

    draw(geometry, false);
    EXPECT_THAT(lowerRight(), IsGrey(1));
}

TEST_F(Geometry, PolygonsBecomeFans) {
    // A quad on the left, a pentagon with its tip at the right edge, a line, and one too many.
    const auto mesh = makeMesh(
        "m",
        {makeInput(Semantic::Position, 2, {-1, -1, 0, -1, 0, 1, -1, 1, 0.5f, -1, 1, 0, 0.5f, 1})});
    mesh->addPrimitive(boost::make_shared<scene::PolygonMeshPrimitive>(
        mesh, std::vector{vertexInput(0), redAndGreen(1)},
        std::vector<unsigned>{0, 0, 1, 0, 2, 0, 3, 0, 1, 1, 4, 1, 5, 1, 6, 1, 2, 1, 0, 0, 5, 0},
        std::vector<unsigned>{4, 0, 5, 8, 2, 18, 4'000'000'000, 18}));
    RenderGeometryVBO geometry(mesh);
    EXPECT_EQ(geometry.getNumberTriangles(), 5u);

    draw(geometry);
    for (const int y : {4, 32, 60}) {
        EXPECT_THAT(pixelAt(16, y), IsColour(1, 0, 0));
        EXPECT_THAT(pixelAt(40, y), IsColour(0, 1, 0));
    }
    EXPECT_THAT(pixelAt(60, 32), IsColour(0, 1, 0));
    EXPECT_THAT(pixelAt(60, 60), IsGrey(0));
}

TEST_F(Geometry, PointCloudsTakeColoursInEitherRange) {
    struct Case {
        std::vector<float> given;
        Pixel drawn;
    };
    glPointSize(4);
    for (const auto& [given, drawn] :
         {Case{{0, 0.5f, 1}, {0, 128, 255}}, Case{{1, 200, 999}, {1, 200, 255}},
          Case{{-3, NAN, 0.25f}, {0, 0, 64}}}) {
        RenderGeometryVBO cloud(makeMesh("m", {makeInput(Semantic::Position, 3, {0.5f, -0.5f, 0}),
                                               makeInput(Semantic::Color, 3, given)}));
        draw(cloud);
        EXPECT_EQ(lowerRight(), drawn);
        EXPECT_THAT(centrePixel(), IsGrey(0));
        draw(cloud, false);
        EXPECT_THAT(lowerRight(), IsGrey(1));
    }
}

TEST_F(Geometry, ADamagedAttributeIsLoggedAndTheRestDrawn) {
    const std::vector<float> zeros(40);
    for (const scene::StreamMapping& damaged : {
             makeInput(Semantic::Color, 3, {1, 0, 0, 1, 0, 0, 1, 0}, 0),
             makeInput(Semantic::Color, 2, zeros, 0),
             makeInput(Semantic::Color, 3, zeros, -7),
             makeInput(Semantic::Normal, 1, zeros, 0),
             makeInput(Semantic::TexCoord0, 5, zeros, 0),
             makeInput(Semantic::TexCoord0, 0, zeros, 0),
             makeInput(Semantic::Tangent, -3, zeros, 0),
             scene::StreamMapping(Semantic::Color, nullptr, 0),
         }) {
        const auto mesh = makeMesh("dented", quadVertices());
        addTriangles(mesh, {0, 1, 2}, {vertexInput(), damaged});
        CapturedStream console;
        RenderGeometryVBO geometry(mesh);
        EXPECT_THAT(console.take(), HasSubstr("input of mesh dented"));
        draw(geometry);
        EXPECT_THAT(lowerRight(), IsGrey(1));
    }
}

TEST_F(Geometry, APrimitiveWithoutSoundPositionsKeepsItsPlaceAndDrawsNothing) {
    const auto mesh = makeMesh("m", quadVertices());
    addTriangles(mesh, {0, 1, 2, 0, 1, 4});
    addTriangles(mesh, {0, 1, 1}, {redAndGreen(0)});
    addTriangles(mesh, {0, 1, 2}, {});
    addTriangles(mesh, {0, 2, 3, 1});
    RenderGeometryVBO geometry(mesh);
    EXPECT_EQ(geometry.getPrimitiveCount(), 4u);
    EXPECT_EQ(geometry.getNumberTriangles(), 1u);
    draw(geometry);
    geometry.render(-1, true);
    geometry.renderPatches(4);
    EXPECT_THAT(lowerRight(), IsGrey(0));
    EXPECT_THAT(upperLeft(), IsGrey(1));

    const auto overcounted = makeInput(Semantic::Position, 3, {0, 0, 0});
    overcounted.stream->count = 1'000'000;
    EXPECT_EQ(RenderGeometryVBO(makeMesh("m", {overcounted})).getNumberVertices(), 0u);
}

TEST_F(Geometry, AnAddedStreamLastsUntilTheTopologyIsUpdated) {
    const int buffersBefore = countGLNames(glIsBuffer);
    {
        const auto mesh = makeMesh("m", quadVertices());
        addTriangles(mesh, {0, 1, 1, 1, 2, 1}, {vertexInput(0), {Semantic::Other, nullptr, 1}});
        RenderGeometryVBO geometry(mesh);
        geometry.addAttributeStream(redAndGreen(1));
        draw(geometry);
        EXPECT_THAT(lowerRight(), IsColour(0, 1, 0));

        CapturedStream output(std::cout);
        geometry.addAttributeStream({Semantic::TexCoord4, nullptr, 0});
        EXPECT_EQ(output.take(), "Adding Attribute Stream 7 FAILED! \n");

        // Six corners, over the four vertices, so that they are drawn through indices.
        addTriangles(mesh, {0, 2, 3, 0, 1, 2});
        geometry.updateTopology();
        draw(geometry);
        EXPECT_THAT(lowerRight(), IsGrey(1));
        EXPECT_THAT(upperLeft(), IsGrey(1));
        // Positions and normals for each primitive, and the second one's indices, which every
        // input shares.
        EXPECT_EQ(countGLNames(glIsBuffer), buffersBefore + 5);
    }
    EXPECT_EQ(countGLNames(glIsBuffer), buffersBefore);
}

TEST_F(Geometry, APrimitiveOfFewOfTheSharedVerticesUploadsOnlyItsCorners) {
    const auto uploadedBytes = [] {
        GLint total = 0;
        for (GLuint name = 1; name <= 4096; ++name) {
            if (!glIsBuffer(name))
                continue;
            GLint size = 0;
            glBindBuffer(GL_ARRAY_BUFFER, name);
            glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
            total += size;
        }
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return total;
    };
    // The quad's corners, and many more vertices that other primitives of the mesh could use.
    std::vector<scene::StreamMapping> vertices = quadVertices();
    for (const scene::StreamMapping& input : vertices) {
        input.stream->data.resize(3 * 10'000);
        input.stream->count = 10'000;
    }
    const auto mesh = makeMesh("m", vertices);
    addTriangles(mesh, {0, 1, 2, 0, 2, 3});

    const GLint before = uploadedBytes();
    RenderGeometryVBO geometry(mesh);
    draw(geometry);
    EXPECT_THAT(lowerRight(), IsGrey(1));
    EXPECT_THAT(upperLeft(), IsGrey(1));
    // The whole streams would take 240,000 bytes.
    EXPECT_LT(uploadedBytes() - before, 1000);
}

TEST_F(Geometry, AnAddedStreamFollowsTheIndicesThatEveryInputShares) {
    const auto mesh = makeQuad("m");
    RenderGeometryVBO geometry(mesh);
    // Red at the bottom right corner only, and a stream that is one colour short.
    geometry.addAttributeStream(
        makeInput(Semantic::Color, 3, {0, 0, 1, 1, 0, 0, 0, 0, 1, 0, 0, 1}, 0));
    draw(geometry);
    EXPECT_THAT(pixelAt(62, 1), IsColour(1, 0, 0, 0.1f));
    EXPECT_THAT(pixelAt(1, 62), IsColour(0, 0, 1, 0.1f));

    CapturedStream console;
    geometry.addAttributeStream(makeInput(Semantic::Color, 3, {1, 0, 0, 1, 0, 0, 1, 0, 0}, 0));
    EXPECT_THAT(console.take(), HasSubstr("index 3 lies past its stream"));
}

TEST(GenericGeometry, RunsEveryCommandForAnyPrimitive) {
    std::string calls;
    RenderGeometryGeneric geometry;
    geometry.addRenderCommand([&](bool withColours) { calls += withColours ? "A" : "a"; });
    geometry.addRenderCommand([&](bool withColours) { calls += withColours ? "B" : "b"; });
    geometry.render(0, false);
    geometry.render(1, true);
    EXPECT_EQ(calls, "abAB");
    EXPECT_EQ(geometry.getPrimitiveCount(), 2u);
}

} // namespace
} // namespace kestrane::engine::scenegraph
