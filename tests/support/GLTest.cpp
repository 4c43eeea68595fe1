#include <support/GLTest.h>

#include <boost/filesystem/operations.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace kestrane::offscreen {

std::ostream& operator<<(std::ostream& stream, Pixel pixel) {
    return stream << '(' << pixel.r / 255.0f << ", " << pixel.g / 255.0f << ", " << pixel.b / 255.0f
                  << ", " << pixel.a / 255.0f << ')';
}

} // namespace kestrane::offscreen

namespace kestrane::test {

namespace {

MATCHER_P4(IsNearColour, red, green, blue, tolerance, "") {
    return std::max({std::abs(arg.r / 255.0f - red), std::abs(arg.g / 255.0f - green),
                     std::abs(arg.b / 255.0f - blue)}) <= tolerance;
}

std::string pictureFileOfCurrentTest() {
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test.test_suite_name()) + '.' + test.name() + ".png";
    std::replace(name.begin(), name.end(), '/', '_');
    return boost::filesystem::absolute(name).string();
}

} // namespace

GLTest::GLTest(int width, int height) : width(width), height(height), context(width, height) {}

void GLTest::TearDown() {
    context.makeCurrent();
    EXPECT_EQ(glGetError(), GLenum{GL_NO_ERROR});
    if (HasFailure()) {
        const std::string file = pictureFileOfCurrentTest();
        frame().opaque().save(file);
        std::cout << "The last frame is in " << file << '\n';
    }
}

Picture GLTest::frame() {
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    Picture picture = Picture::ofFramebuffer(width, height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, previous);
    return picture;
}

Pixel GLTest::centrePixel() {
    const Picture picture = frame();
    return picture.at(picture.width() / 2, picture.height() / 2);
}

testing::Matcher<Pixel> IsColour(float red, float green, float blue, float tolerance) {
    return IsNearColour(red, green, blue, tolerance);
}

testing::Matcher<Pixel> IsGrey(float brightness, float tolerance) {
    return IsColour(brightness, brightness, brightness, tolerance);
}

void saveHalves(const std::string& file, Pixel left, Pixel right) {
    Picture picture(2, 1, left);
    picture.at(1, 0) = right;
    picture.save(file);
}

} // namespace kestrane::test
