#include <kestrane/engine/window/StereoSideBySide.h>
#include <kestrane/engine/window/StereoTridelity.h>
#include <support/RenderTest.h>

namespace kestrane::engine::window {
namespace {

using namespace test;

/// A red square, which the left eye sees in the middle of the left half of the view, and the right
/// eye in the middle of the right half.
class Stereo : public RenderTest {
protected:
    Stereo() {
        fxManager->getIOHandler()->addLocation(KESTRANE_SOURCE_DIR "/Shaders");
        addSquare("square", "1 0 0 1", {0, 0, 0});
        show();
    }

    template <typename Mode>
    boost::shared_ptr<Mode> use() {
        const auto mode = boost::make_shared<Mode>();
        viewport->setStereoMode(mode);
        // The square lies 2 beyond the convergence, so each eye shifts it by twice the separation.
        mode->setEyeSeparation(0.25f);
        return mode;
    }

    /// Samples of the middle row, `step` pixels apart, with '#' for red and '.' for black.
    std::string row(int first, int step) {
        const Picture picture = frame();
        std::string text;
        for (int x = first; x < picture.width(); x += step) {
            const Pixel pixel = picture.at(x, picture.height() / 2);
            text += IsColour(1, 0, 0).Matches(pixel) ? '#' : IsGrey(0).Matches(pixel) ? '.' : '?';
        }
        return text;
    }
};

TEST_F(Stereo, SideBySideSqueezesEachEyeIntoItsHalf) {
    const auto mode = use<StereoSideBySide>();
    draw();
    EXPECT_EQ(row(2, 4), ".##..........##.");

    layout->resize({128, 128});
    viewport->setPosition({20, 20});
    draw();
    EXPECT_EQ(row(4, 8), ".##..........##.");

    mode->setCameraMode(IStereoMode::leftEyeTwice);
    mode->setEyeSeparation(0.25f);
    draw();
    EXPECT_EQ(row(4, 8), ".##......##.....");

    viewport->setStereoMode(nullptr);
    draw();
    EXPECT_EQ(row(4, 8), "......####......");
}

TEST_F(Stereo, InterleavingGivesEachEyeEveryOtherColumn) {
    use<StereoTridelity>();
    draw();
    EXPECT_EQ(row(2, 4), "..####..........");
    EXPECT_EQ(row(3, 4), "..........####..");

    layout->resize({128, 128});
    draw();
    EXPECT_EQ(row(4, 8), "..####..........");
    EXPECT_EQ(row(5, 8), "..........####..");
}

TEST_F(Stereo, InterleavingOutlastsANewAttach) {
    use<StereoTridelity>();
    draw();
    const Picture before = frame();
    sceneManager->getNodeByID("square")->addToLayer(scene::layers::hidden);
    show();
    EXPECT_EQ(countOf(IsColour(1, 0, 0)), 0);

    sceneManager->getNodeByID("square")->removeFromLayer(scene::layers::hidden);
    addMaterial(*sceneManager, "unused", "1 1 1 1");
    commit();
    EXPECT_EQ(frame().pixels(), before.pixels());
}

TEST_F(Stereo, AModeMayBeSetBeforeThereAreTargetsOrACameraAndMayHaveNoArea) {
    layout = boost::make_shared<LayoutSingle>(events, graph);
    viewport = layout->getViewport(0);
    use<StereoSideBySide>();
    layout->init();
    for (const int edge : {0, 1, 64}) {
        layout->resize({edge, edge});
        draw();
    }
    EXPECT_EQ(countOf(IsColour(0.6f, 0.6f, 0.61f)), 64 * 64);
}

} // namespace
} // namespace kestrane::engine::window
