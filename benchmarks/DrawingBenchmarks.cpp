// Frames of the engine against the baseline, and against other frames of the engine.

#include "Drawing.h"
#include "Harness.h"
#include "Settings.h"

#include <kestrane/scene/SceneManager.h>
#include <kestrane/scene/nodes/Node.h>

#include <offscreen/OffscreenContext.h>

namespace kestrane::benchmarks {

namespace {

constexpr int cubeCount = 10'000;
constexpr int fewMaterials = 16;
constexpr int manyMaterials = 2'000;
constexpr int movedCount = 1'000;
constexpr int terrainTriangles = 1'000'000;

/// The engine's frame against the baseline's, once their pictures are shown to be the same.
void compareWithBaseline(const std::string& work, const std::string& name, const BenchScene& scene,
                         Screen& screen, Goal goal, const Settings& settings) {
    RawScreen raw(scene);
    const Eigen::Affine3f view = screen.view();
    const Eigen::Matrix4f projection = screen.projection();
    screen.frame();
    raw.frame(view, projection);
    if (!comparePictures(screen.picture(), raw.picture(), name, settings.pictures))
        fail("the baseline does not draw the same picture, so it does not measure the same work");

    const Comparison comparison = compare(
        settings.rounds, [&] { return timeOf([&] { screen.frame(); }); },
        [&] { return timeOf([&] { raw.frame(view, projection); }); });
    report(work, Unit::seconds, comparison, goal);
}

/// Every tenth cube moves through the scene model, to and fro, and the frame shows it.
void compareMovingWithStill(const BenchScene& scene, Screen& screen, const Settings& settings) {
    int frame = 0;
    const auto moveAndDraw = [&] {
        const float offset = ++frame % 2 == 0 ? 0.0f : 0.5f;
        for (int i = 0; i < movedCount; ++i) {
            const auto& node = scene.nodes[static_cast<std::size_t>(i) * cubeCount / movedCount];
            Eigen::Vector3f position = node->getTranslation();
            position.z() = offset;
            node->setTranslation(position);
        }
        screen.commit();
    };
    const offscreen::Picture still = screen.picture();
    moveAndDraw();
    if (screen.picture().pixels() == still.pixels())
        fail("the cubes that were moved do not show where they were moved to");

    const Comparison comparison = compare(
        settings.rounds, [&] { return timeOf(moveAndDraw); },
        [&] { return timeOf([&] { screen.frame(); }); });
    report("10,000 cubes, 1,000 of them moved", Unit::seconds, comparison, {1.5, 1.2});
}

void compareMaterialCounts(const Settings& settings) {
    const BenchScene many = makeCubeField(cubeCount, manyMaterials);
    const BenchScene few = makeCubeField(cubeCount, fewMaterials);
    Screen manyScreen(many.manager);
    manyScreen.show();
    Screen fewScreen(few.manager);
    fewScreen.show();
    const Comparison comparison = compare(
        settings.rounds, [&] { return timeOf([&] { manyScreen.frame(); }); },
        [&] { return timeOf([&] { fewScreen.frame(); }); });
    report("10,000 cubes with 2,000 materials", Unit::seconds, comparison, {1.2, 1.05});
}

} // namespace

void benchmarkDrawing(const Settings& settings) {
    offscreen::keepHeapBetweenFrames();
    const offscreen::OffscreenContext context(frameWidth, frameHeight);

    {
        const BenchScene cubes = makeCubeField(cubeCount, fewMaterials);
        Screen screen(cubes.manager);
        screen.show();
        compareWithBaseline("frame of 10,000 cubes, 16 materials", "cubes", cubes, screen,
                            {1.5, 1.15}, settings);
        compareMovingWithStill(cubes, screen, settings);
    }
    {
        const BenchScene terrain = makeTerrain(terrainTriangles);
        Screen screen(terrain.manager);
        screen.show();
        compareWithBaseline("frame of a mesh of 1,000,000 triangles", "terrain", terrain, screen,
                            {1.1, 1.0}, settings);
    }
    compareMaterialCounts(settings);
}

} // namespace kestrane::benchmarks
