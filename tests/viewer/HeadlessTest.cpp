#include "Program.h"
#include "Sample.h"

#include <support/GLTest.h>

#include <boost/filesystem/operations.hpp>

namespace kestrane::test {
namespace {

using testing::ContainsRegex;
using testing::HasSubstr;
using Arguments = std::vector<std::string>;

const Eigen::Vector2i size(480, 270);
const std::string models = "/usr/share/assimp/models/Collada/";

/// Leaves EGL without a driver.
const std::string withoutGL = "__EGL_VENDOR_LIBRARY_FILENAMES=/none";

class Viewer : public testing::Test {
protected:
    Picture screenshot(Arguments arguments) {
        arguments.insert(arguments.begin(),
                         {KESTRANE_VIEWER, "--size", "480x270", "--screenshot", at("shot.png")});
        Program viewer(arguments);
        EXPECT_EQ(viewer.wait(), 0) << viewer.errors();
        return Picture::load(at("shot.png"));
    }

    std::string at(const std::string& name) const { return (folder / name).string(); }

    TemporaryFolder folder;
};

Pixel colourAt(const Picture& picture, const Eigen::Vector3f& point) {
    const Eigen::Vector2i pixel = pixelInSample(point, size);
    return picture.at(pixel.x(), pixel.y());
}

template <typename Predicate>
double shareOfPixels(const Picture& picture, Predicate predicate) {
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += predicate(x, y);
    return static_cast<double>(count) / picture.pixels().size();
}

TEST_F(Viewer, ShowsTheSamplesTexturesShadowSkinAndSurrounding) {
    const Picture picture = screenshot({});

    // Tiles are 1 / 1.1 wide, in two colours.
    const Pixel cream = colourAt(picture, {-0.45f, 0, 2.27f});
    const Pixel slate = colourAt(picture, {-1.36f, 0, 2.27f});
    EXPECT_GT(cream.r, cream.b + 20);
    EXPECT_GT(cream.r, slate.r + 50);

    // A cream tile again, where the ray from the sun has passed through the large crate.
    const Pixel shaded = colourAt(picture, {-0.45f, 0, -1.3f});
    EXPECT_LT(shaded.r, cream.r * 0.65);

    // Only its joints bend the striped arm this far to the left.
    const Pixel tip = colourAt(picture, {2.25f, 2.12f, -0.7f});
    EXPECT_LT(tip.r, 60);

    const Pixel sky = picture.at(size.x() / 2, size.y() - 1);
    const Pixel sea = picture.at(5, size.y() / 2);
    EXPECT_GT(sky.b, 180);
    EXPECT_GT(sea.b, sea.r + 50);
    EXPECT_LT(sea.b, 160);
}

TEST_F(Viewer, SavesWhatItHasShownSoThatItLooksTheSame) {
    for (const std::string format : {"inline", "best"}) {
        SCOPED_TRACE(format);
        const std::string copy = at(format + ".dae");
        const Picture before = screenshot({"--save", copy, "--float-arrays", format});
        EXPECT_LT(before.shareDiffering(screenshot({copy})), 0.001);
        EXPECT_EQ(contentsOf(copy).find(".kbf") != std::string::npos, format != "inline");
    }
}

TEST_F(Viewer, ShowsTheObjectsOfRealDocuments) {
    for (const char* name : {"duck.dae", "COLLADA.dae", "teapots.DAE", "sphere.dae",
                             "cube_UTF16LE.dae", "earthCylindrical.DAE"}) {
        SCOPED_TRACE(name);
        const Picture picture = screenshot({models + name});
        const auto isObject = [&](int x, int y) { return picture.at(x, y) != picture.at(0, 0); };
        EXPECT_THAT(picture.at(0, 0), IsColour(0.6f, 0.6f, 0.61f));
        EXPECT_GT(shareOfPixels(picture, isObject), 0.01);
    }
}

TEST_F(Viewer, ShowsAFlatPartWithoutACameraWholeAndFromSomewhatAbove) {
    // A gasket 10 cm across and 2 mm thick, lying flat, as robot descriptions export their parts.
    const Picture picture = screenshot({KESTRANE_SOURCE_DIR "/tests/viewer/gasket_link.dae"});
    const auto isPart = [&](int x, int y) { return picture.at(x, y) != picture.at(0, 0); };
    EXPECT_GT(shareOfPixels(picture, isPart), 0.04);

    const auto isOnTheBorder = [&](int x, int y) {
        return x == 0 || y == 0 || x == picture.width() - 1 || y == picture.height() - 1;
    };
    EXPECT_EQ(
        shareOfPixels(picture, [&](int x, int y) { return isOnTheBorder(x, y) && isPart(x, y); }),
        0);
}

TEST_F(Viewer, FramesADocumentWithoutACameraForTheShapeOfItsPicture) {
    // Five crates in a row along x, as a SketchUp export writes them.
    for (const std::string shape : {"360x640", "640x360", "480x480"}) {
        SCOPED_TRACE(shape);
        Program viewer({KESTRANE_VIEWER, "--size", shape, "--screenshot", at("row.png"),
                        KESTRANE_SOURCE_DIR "/tests/viewer/row_of_crates.dae"});
        ASSERT_EQ(viewer.wait(), 0) << viewer.errors();
        const Picture picture = Picture::load(at("row.png"));
        const Pixel background = picture.at(0, 0);

        const auto crates =
            runsAcrossTheMiddle(picture, [&](Pixel pixel) { return pixel != background; });
        const int first = crates.empty() ? -1 : crates.front().first;
        const int last = crates.empty() ? -1 : crates.back().second;
        EXPECT_EQ(crates.size(), 5u);
        EXPECT_GT(first, 0);
        EXPECT_LT(last, picture.width() - 1);
        // Framed for the picture, not for a square within it.
        EXPECT_GT(last - first, picture.width() * 3 / 4);
    }
}

TEST_F(Viewer, LooksForFilesBesideTheDocumentAndThenInTheDataFolders) {
    const std::string copy = folder.write("scene/copy.dae", contentsOf(sampleDocument)).string();
    boost::filesystem::create_directory(at("data"));
    Picture(2, 2, {255, 0, 0}).save(at("scene/tiles.png"));
    Picture(2, 2, {0, 0, 255}).save(at("data/tiles.png"));
    Picture(2, 2, {0, 255, 0}).save(at("data/crate.png"));

    const Picture picture = screenshot({copy, "--data", at("data")});
    const Pixel floor = colourAt(picture, {0, 0, 3}),
                crate = colourAt(picture, {-2.1f, 0.65f, 0.2f});
    EXPECT_GT(floor.r, floor.b + 100);
    EXPECT_GT(crate.g, crate.r + 60);
}

TEST_F(Viewer, DrawsInBothStereoModes) {
    const Picture plain = screenshot({});
    for (const char* mode : {"side-by-side", "tridelity"}) {
        SCOPED_TRACE(mode);
        const Picture stereo = screenshot({"--stereo", mode});
        EXPECT_GT(plain.shareDiffering(stereo), 0.1);
        EXPECT_GT(stereo.at(5, size.y() / 2).b, stereo.at(5, size.y() / 2).r + 50) << "the sea";
    }
}

TEST_F(Viewer, TimesItsFrames) {
    Program viewer({KESTRANE_VIEWER, "--size", "64x64", "--frames", "2"});
    EXPECT_EQ(viewer.wait(), 0) << viewer.errors();
    EXPECT_THAT(viewer.output(),
                ContainsRegex("^load: [0-9.]+ ms\nfirst frame: [0-9.]+ ms\nframe: [0-9.]+ ms\n$"));
}

TEST_F(Viewer, ConvertsWithoutOpenGL) {
    Program viewer({withoutGL, KESTRANE_VIEWER, models + "duck.dae", "--save", at("duck.dae")});
    EXPECT_EQ(viewer.wait(), 0) << viewer.errors();
    EXPECT_THAT(contentsOf(at("duck.dae")), HasSubstr("LOD3spShape"));
}

TEST_F(Viewer, SaysWhatWentWrongInItsLastLineAndItsStatus) {
    struct Case {
        Arguments arguments;
        int status;
        std::string lastLine;
    };
    for (auto [arguments, status, lastLine] : std::vector<Case>{
             {{"missing.dae", "--save", "out.dae"}, 1, "cannot read missing.dae"},
             {{"--save", "/proc/out.dae"}, 1, "cannot write /proc/out.dae"},
             {{"--frames", "1"}, 1, "no OpenGL"},
             {{}, 1, "cannot open a window"},
             {{"--size", "640"}, 2, "\"640\" is not a size"},
             {{"--frames", "0"}, 2, "\"0\" is not a positive number"},
             {{"--stereo", "red-green"}, 2, "\"red-green\" is not one of side-by-side, tridelity"},
             {{"--save"}, 2, "--save needs a value"},
             {{"--fast"}, 2, "\"--fast\" is not an option"},
             {{"a.dae", "b.dae"}, 2, "only one document"}}) {
        SCOPED_TRACE(lastLine);
        arguments.insert(arguments.begin(), {withoutGL, "DISPLAY=", KESTRANE_VIEWER});
        Program viewer(arguments);
        EXPECT_EQ(viewer.wait(), status);
        EXPECT_THAT(viewer.errors(), ContainsRegex("kestrane-viewer: " + lastLine + "[^\n]*\n$"));
    }
}

} // namespace
} // namespace kestrane::test
