// Frames of the engine against the baseline, OpenSceneGraph and other frames of the engine.

#include "Drawing.h"
#include "Harness.h"
#include "OsgDrawing.h"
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

/// What a frame must reach against the raw loop and against OpenSceneGraph.
struct FrameGoals {
    Goal raw;
    Goal osg;
};

/// The engine's frame against the baseline's and the peer's, once their pictures are shown to be
/// the same, and shown again to be the same after the frames were timed.
void compareWithBaselines(const std::string& work, const std::string& name, const BenchScene& scene,
                          Screen& screen, FrameGoals goals, const Settings& settings) {
    RawScreen raw(scene);
    OsgScreen osg(scene);
    const Eigen::Affine3f view = screen.view();
    const Eigen::Matrix4f projection = screen.projection();
    const auto sameAsOthers = [&](const std::string& suffix) {
        screen.frame();
        raw.frame(view, projection);
        osg.frame(view, projection);
        const offscreen::Picture picture = screen.picture();
        if (!comparePictures(picture, raw.picture(), name + suffix, settings.pictures))
            fail("the baseline does not draw the same picture, so it does not measure the same "
                 "work");
        if (!comparePictures(picture, osg.picture(), name + "-osg" + suffix, settings.pictures))
            fail("OpenSceneGraph does not draw the same picture, so it does not measure the same "
                 "work");
    };
    sameAsOthers("");

    const auto engineFrame = [&] { return timeOf([&] { screen.frame(); }); };
    report(work + ", against raw GL", Unit::seconds,
           compare(settings.rounds, engineFrame,
                   [&] { return timeOf([&] { raw.frame(view, projection); }); }),
           goals.raw);
    report(work + ", against OpenSceneGraph", Unit::seconds,
           compare(settings.rounds, engineFrame, [&] { return osg.frame(view, projection); }),
           goals.osg);
    sameAsOthers("-after");
}

/// Every tenth cube moves, to and fro: through the scene model, and the frame shows it, against
/// the still frame and against OpenSceneGraph making the same moves.
void compareMoving(const BenchScene& scene, Screen& screen, const Settings& settings) {
    OsgScreen osg(scene);
    const Eigen::Affine3f view = screen.view();
    const Eigen::Matrix4f projection = screen.projection();
    const auto offsetOf = [](int frame) { return frame % 2 == 0 ? 0.0f : 0.5f; };
    const auto eachMoved = [&](float offset, auto move) {
        for (int i = 0; i < movedCount; ++i) {
            const std::size_t index = static_cast<std::size_t>(i) * cubeCount / movedCount;
            Eigen::Vector3f position = scene.nodes[index]->getTranslation();
            position.z() = offset;
            move(index, position);
        }
    };
    int engineFrames = 0;
    const auto moveAndDraw = [&] {
        eachMoved(offsetOf(++engineFrames), [&](std::size_t index, const Eigen::Vector3f& at) {
            scene.nodes[index]->setTranslation(at);
        });
        screen.commit();
    };
    int osgFrames = 0;
    const auto moveAndDrawPeer = [&] {
        const double moving = timeOf([&] {
            eachMoved(offsetOf(++osgFrames),
                      [&](std::size_t index, const Eigen::Vector3f& at) { osg.move(index, at); });
        });
        return moving + osg.frame(view, projection);
    };

    const offscreen::Picture still = screen.picture();
    moveAndDraw();
    moveAndDrawPeer();
    if (screen.picture().pixels() == still.pixels())
        fail("the cubes that were moved do not show where they were moved to");
    if (!comparePictures(screen.picture(), osg.picture(), "moved-osg", settings.pictures))
        fail("OpenSceneGraph does not move the cubes as the engine does");

    report("10,000 cubes, 1,000 of them moved, against the still frame", Unit::seconds,
           compare(
               settings.rounds, [&] { return timeOf(moveAndDraw); },
               [&] { return timeOf([&] { screen.frame(); }); }),
           {1.5, 1.2});
    report("10,000 cubes, 1,000 of them moved, against OpenSceneGraph", Unit::seconds,
           compare(
               settings.rounds, [&] { return timeOf(moveAndDraw); }, moveAndDrawPeer),
           {1.0, 0.9});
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
        compareWithBaselines("frame of 10,000 cubes, 16 materials", "cubes", cubes, screen,
                             {{1.2, 1.1}, {1.0, 0.9}}, settings);
        compareMoving(cubes, screen, settings);
    }
    {
        const BenchScene terrain = makeTerrain(terrainTriangles);
        Screen screen(terrain.manager);
        screen.show();
        compareWithBaselines("frame of a mesh of 1,000,000 triangles", "terrain", terrain, screen,
                             {{1.0, 0.95}, {1.0, 0.95}}, settings);
    }
    compareMaterialCounts(settings);
}

} // namespace kestrane::benchmarks
