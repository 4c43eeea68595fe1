#pragma once

#include <offscreen/OffscreenContext.h>
#include <offscreen/Picture.h>

#include <GL/glew.h>
#include <gmock/gmock.h>

#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace kestrane::offscreen {

std::ostream& operator<<(std::ostream& stream, Pixel pixel);

} // namespace kestrane::offscreen

namespace kestrane::test {

using offscreen::Picture;
using offscreen::Pixel;

/// A test that draws with real OpenGL into a small framebuffer of its own.
///
/// It fails if it leaves a GL error behind, and a test that fails saves its last frame.
class GLTest : public testing::Test {
protected:
    explicit GLTest(int width = 64, int height = 64);

    void TearDown() override;

    /// What has been drawn. By default, the contents of the context's own framebuffer.
    virtual Picture frame();

    Pixel pixelAt(int x, int y) { return frame().at(x, y); }
    Pixel centrePixel();

    const int width;
    const int height;
    offscreen::OffscreenContext context;
};

/// Matches a pixel by its colour, with channels from 0 to 1. Alpha is not compared.
testing::Matcher<Pixel> IsColour(float red, float green, float blue, float tolerance = 0.01f);
testing::Matcher<Pixel> IsGrey(float brightness, float tolerance = 0.01f);

/// The runs of pixels that `isPart` takes across the middle row of the picture, from the left: the
/// first and the last x of each.
template <typename Predicate>
std::vector<std::pair<int, int>> runsAcrossTheMiddle(const Picture& picture, Predicate isPart) {
    std::vector<std::pair<int, int>> runs;
    for (int x = 0, y = picture.height() / 2; x < picture.width(); ++x) {
        if (!isPart(picture.at(x, y)))
            continue;
        if (runs.empty() || runs.back().second != x - 1)
            runs.emplace_back(x, x);
        else
            runs.back().second = x;
    }
    return runs;
}

/// Saves a picture of two texels side by side, `left` and `right`, as the PNG `file`.
void saveHalves(const std::string& file, Pixel left, Pixel right);

} // namespace kestrane::test
