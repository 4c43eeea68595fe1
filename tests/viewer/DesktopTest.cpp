#include "Program.h"
#include "Sample.h"

#include <kestrane/collada/COLLADAReader.h>
#include <kestrane/scene/Scene.h>

#include <support/Eventually.h>

#include <boost/algorithm/string/trim.hpp>
#include <boost/filesystem/operations.hpp>
#include <gmock/gmock.h>

#include <optional>

namespace kestrane::test {
namespace {

using Eigen::Vector2i;
using Eigen::Vector3f;
using testing::HasSubstr;

/// The viewer in a real window, on a display of its own, showing a copy of the sample.
class ViewerWindow : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(eventually([&] { return server.output().find('\n') != std::string::npos; }));
        display = "DISPLAY=:" + boost::trim_copy(server.output());
        viewer.emplace(std::vector<std::string>{display, KESTRANE_VIEWER, document.string(),
                                                "--size", "480x270"});
        ASSERT_TRUE(eventually([&] {
            window = xdotool({"search", "--onlyvisible", "--name", "^Kestrane: sample.dae"});
            return !window.empty();
        })) << viewer->errors();
        pointAt({0, 5, 0});
    }

    std::string xdotool(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {display, "xdotool"});
        Program tool(arguments);
        tool.wait();
        return boost::trim_copy(tool.output());
    }

    std::string title() { return xdotool({"getwindowname", window}); }

    void pointAt(const Vector3f& point) {
        const Vector2i pixel = pixelInSample(point, size);
        xdotool({"mousemove", "--window", window, std::to_string(pixel.x()),
                 std::to_string(size.y() - 1 - pixel.y())});
    }

    bool titleGets(const std::string& text) {
        return eventually([&] { return title().find(text) != std::string::npos; });
    }

    /// The title follows a key only after the next frame.
    void awaitTwoFrames() {
        for (const std::string axes : {"object", "world"}) {
            xdotool({"key", "x"});
            ASSERT_TRUE(titleGets("axes: " + axes));
        }
    }

    /// Has the viewer save, and reads from the copy where a node is.
    Vector3f savedPositionOf(const std::string& node) {
        const auto copy = folder / "sample-edited-2.dae";
        boost::filesystem::remove(copy);
        xdotool({"key", "ctrl+s"});
        const auto scene = boost::make_shared<scene::SceneManager>();
        if (!eventually([&] { return exists(copy); }) ||
            !collada::COLLADAReader(copy.string()).loadScene(scene))
            throw std::runtime_error("the viewer did not save: " + title());
        return scene->getNodeByID(node)->getTranslation();
    }

    TemporaryFolder folder;
    const boost::filesystem::path document = folder.write("sample.dae", contentsOf(sampleDocument));
    const boost::filesystem::path earlierCopy = folder.write("sample-edited.dae", "precious");
    Program server{{"Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24"}};
    std::optional<Program> viewer;
    std::string display;
    std::string window;
    Vector2i size{480, 270};
};

TEST_F(ViewerWindow, SelectsDragsUndoesResizesAndQuits) {
    EXPECT_THAT(title(), HasSubstr("tool: none | axes: world | camera: fly"));

    const Vector3f crate(-2.1f, 0.65f, 0.2f);
    pointAt(crate);
    xdotool({"click", "1", "key", "2"});
    ASSERT_TRUE(titleGets("tool: move | axes: world | camera: fly | selected: crate")) << title();

    // A press becomes a drag only once the gizmo is up and has been picked, and the gizmo hears of
    // the axes that the frames are counted by through the event thread, which may lag behind. An
    // attempt that came too early does no harm, and one that went along the object's axes is
    // undone.
    Vector3f dragged;
    ASSERT_TRUE(eventually([&] {
        pointAt(crate);
        xdotool({"mousedown", "1"});
        awaitTwoFrames();
        pointAt(crate + Vector3f(1, 0, 0));
        awaitTwoFrames();
        xdotool({"mouseup", "1"});
        dragged = savedPositionOf("crate");
        if ((dragged - crate - Vector3f(1, 0, 0)).norm() < 0.1f)
            return true;
        if (dragged != crate)
            xdotool({"key", "ctrl+z"});
        return false;
    })) << dragged;

    ASSERT_TRUE(eventually([&] {
        xdotool({"key", "ctrl+z"});
        return savedPositionOf("crate").isApprox(crate, 1e-3f);
    }));

    // At the old size there is only sky where the ball is now.
    size = {320, 400};
    xdotool({"windowsize", "--sync", window, "320", "400", "key", "1"});
    ASSERT_TRUE(titleGets("tool: none"));
    pointAt({-0.1f, 1.7f, -0.6f});
    xdotool({"click", "1"});
    EXPECT_TRUE(titleGets("selected: ball")) << title();

    xdotool({"key", "Escape"});
    EXPECT_EQ(viewer->wait(), 0) << viewer->errors();
    EXPECT_EQ(contentsOf(document), contentsOf(sampleDocument));
    EXPECT_EQ(contentsOf(earlierCopy), "precious");
}

} // namespace
} // namespace kestrane::test
