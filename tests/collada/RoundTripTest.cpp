#include "DocumentTest.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>
#include <boost/algorithm/string/predicate.hpp>

#include <algorithm>

namespace kestrane::test {
namespace {

namespace fs = boost::filesystem;

/// The installed documents, which are all of version 1.4, and our own.
std::vector<fs::path> documents() {
    std::vector<fs::path> files;
    for (const fs::path& file : fs::recursive_directory_iterator(KESTRANE_TEST_MODELS))
        if (boost::iequals(file.extension().string(), ".dae") || file.filename() == "AsXML.xml")
            files.push_back(file);
    std::sort(files.begin(), files.end());
    files.insert(files.end(), {workshopFile, splitFile, misnamedFile});
    return files;
}

/// Those written as other tools write them, but for those in folders of their own: those that lack
/// what the schema demands, which a save adds, and those with names that a save must change.
std::vector<fs::path> exportedDocuments() {
    std::vector<fs::path> files;
    for (const fs::path& file : givenDocuments())
        if (file.parent_path() == exportedFolder)
            files.push_back(file);
    return files;
}

void expectSamePlacement(const scene::Node& node, const scene::Node& expected) {
    EXPECT_TRUE(
        node.getCombinedTransformations().isApprox(expected.getCombinedTransformations(), 1e-4f))
        << node.getID();
    ASSERT_EQ(node.getChildCount(), expected.getChildCount());
    for (unsigned i = 0; i < node.getChildCount(); ++i)
        expectSamePlacement(*node.getChildNode(i), *expected.getChildNode(i));
}

/// The corners of triangles in world space, one triangle after the other.
using Corners = std::vector<Eigen::Vector3f>;

void addFan(const Corners& polygon, Corners& corners) {
    for (std::size_t i = 2; i < polygon.size(); ++i)
        corners.insert(corners.end(), {polygon[0], polygon[i - 1], polygon[i]});
}

void addCorners(const aiScene& scene, const aiNode& node, const aiMatrix4x4& world,
                Corners& corners) {
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        const aiMesh& mesh = *scene.mMeshes[node.mMeshes[i]];
        for (const aiFace* face = mesh.mFaces; face != mesh.mFaces + mesh.mNumFaces; ++face) {
            Corners polygon;
            for (unsigned k = 0; k < face->mNumIndices; ++k) {
                const aiVector3D point = world * mesh.mVertices[face->mIndices[k]];
                polygon.emplace_back(point.x, point.y, point.z);
            }
            addFan(polygon, corners);
        }
    }
    for (unsigned i = 0; i < node.mNumChildren; ++i)
        addCorners(scene, *node.mChildren[i], world * node.mChildren[i]->mTransformation, corners);
}

void addCorners(const scene::Mesh& mesh, const scene::IMeshPrimitive& primitive,
                const Eigen::Matrix4f& world, Corners& corners) {
    const auto inputFor = [](const auto& inputs, scene::StreamSemantic semantic) {
        return *std::find_if(inputs.begin(), inputs.end(),
                             [&](const auto& input) { return input.semantic == semantic; });
    };
    const auto points = inputFor(mesh.getVertices(), scene::StreamSemantic::Position).stream;
    const unsigned offset =
        inputFor(primitive.getStreamMapping(), scene::StreamSemantic::Vertex).offset;
    const unsigned stride = primitive.getIndexStreamStride();
    const auto* polygons = dynamic_cast<const scene::PolygonMeshPrimitive*>(&primitive);
    for (unsigned face = 0; face < primitive.getCount(); ++face) {
        const auto [count, first] =
            polygons ? polygons->getPolygonStream()[face] : std::pair{3u, 3 * face * stride};
        Corners polygon;
        for (unsigned k = 0; k < count; ++k) {
            const float* point = &points->data.at(
                primitive.getIndexStream().at(first + k * stride + offset) * points->stride);
            polygon.push_back(Eigen::Affine3f(world) * Eigen::Vector3f(point));
        }
        addFan(polygon, corners);
    }
}

void addCorners(const scene::Node& node, Corners& corners) {
    // The saved node has its controllers before its geometries, as the schema wants.
    auto instances = node.getInstancedGeometries();
    for (const auto& controller : node.getInstancedControllers())
        instances.insert(instances.end() - node.getInstanceGeometryCount(),
                         controller->getInstanceGeometry());
    for (const auto& instance : instances)
        if (const auto* mesh = dynamic_cast<const scene::Mesh*>(instance->getGeometry().get()))
            for (const auto& primitive : mesh->getMeshPrimitives())
                addCorners(*mesh, *primitive, node.getCombinedTransformations(), corners);
    for (const auto& child : node.getChildren())
        addCorners(*child, corners);
}

/// Ids and names that the schema refuses come back with a "_" for each character that it refuses,
/// and file names with "/" for "\". A line that differs so counts as the same.
void expectSameScene(const Scene& again, const Scene& scene) {
    const std::vector<std::string> actual = comparableLinesOf(*again);
    std::vector<std::string> expected = comparableLinesOf(*scene);
    for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i)
        if (lettersAndDigitsOf(actual[i]) == lettersAndDigitsOf(expected[i]))
            expected[i] = actual[i];
    ASSERT_THAT(actual, testing::ContainerEq(expected));
    // A document whose visual scene was not read has no root.
    ASSERT_EQ(!again->getRoot(), !scene->getRoot());
    if (scene->getRoot())
        expectSamePlacement(*again->getRoot(), *scene->getRoot());
}

class RoundTrip : public DocumentTest, public testing::WithParamInterface<fs::path> {
protected:
    void expectTheSameSceneAfterEachSave() {
        const Scene scene = load(GetParam());
        for (const Format format : everyFormat) {
            SCOPED_TRACE(static_cast<int>(format));
            ASSERT_TRUE(save(scene, folder / "a.dae", format));
            expectSameScene(load(folder / "a.dae"), scene);
        }

        // What a save changed, a second save keeps.
        const Scene again = load(folder / "a.dae");
        ASSERT_TRUE(save(again, folder / "b.dae"));
        EXPECT_EQ(linesOf(*load(folder / "b.dae")), linesOf(*again));
    }
};

/// Other readers fail on some of what these hold, so that they are not shown to one.
class ExportedRoundTrip : public RoundTrip {};

TEST_P(RoundTrip, GivesTheSameSceneInEveryFormat) {
    expectTheSameSceneAfterEachSave();
}

TEST_P(ExportedRoundTrip, GivesTheSameSceneInEveryFormat) {
    expectTheSameSceneAfterEachSave();
}

TEST_P(RoundTrip, ShowsAnotherReaderTheSameTriangles) {
    const Scene scene = load(GetParam());
    // assimp aborts on a <skew>, which only an animated node keeps, and resolves no morph's source.
    if (GetParam() == workshopFile) {
        scene->setAnimationsLibrary({});
        scene->setControllersLibrary({scene->getControllerById("bent")});
        scene->getRoot()->removeNode(scene->getNodeByID("morphed"));
    } else if (GetParam() == splitFile) {
        scene->setControllersLibrary({scene->getControllerById("plank-skin")});
        scene->getRoot()->removeNode(scene->getNodeByID("bent"));
    }
    ASSERT_TRUE(save(scene, folder / "a.dae"));
    Assimp::Importer importer;
    importer.SetPropertyBool(AI_CONFIG_IMPORT_NO_SKELETON_MESHES, true);
    const aiScene* imported = importer.ReadFile((folder / "a.dae").string(), 0);
    ASSERT_TRUE(imported) << importer.GetErrorString();

    // Its root holds the unit and the up axis, which our scene leaves to the host.
    Corners corners;
    addCorners(*imported, *imported->mRootNode, {}, corners);
    Corners expected;
    addCorners(*scene->getRoot(), expected);
    ASSERT_EQ(corners.size(), expected.size());
    const float size = (scene->getRoot()->getBVMax() - scene->getRoot()->getBVMin()).norm();
    for (std::size_t i = 0; i < corners.size(); ++i)
        ASSERT_LE((corners[i] - expected[i]).norm(), 1e-4f * size) << "corner " << i;
}

std::string testNameOf(const testing::TestParamInfo<fs::path>& info) {
    std::string name = info.param.stem().string();
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Documents, RoundTrip, testing::ValuesIn(documents()), testNameOf);
INSTANTIATE_TEST_SUITE_P(Documents, ExportedRoundTrip, testing::ValuesIn(exportedDocuments()),
                         testNameOf);

} // namespace
} // namespace kestrane::test
