#include <offscreen/Picture.h>

#include <GL/glew.h>
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace kestrane::offscreen {

namespace {

/// libpng takes a negative stride for rows that are stored bottom first.
int bottomUpStride(int width) {
    return -width * static_cast<int>(sizeof(Pixel));
}

} // namespace

Picture::Picture(int width, int height, Pixel fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height, fill) {}

Picture Picture::ofFramebuffer(int width, int height) {
    Picture picture(width, height);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels_.data());
    return picture;
}

Picture Picture::ofTexture(unsigned texture) {
    glPushAttrib(GL_TEXTURE_BIT);
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    Picture picture(width, height);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.pixels_.data());
    glPopAttrib();
    return picture;
}

Picture Picture::load(const std::string& file) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, file.c_str())) {
        image.format = PNG_FORMAT_RGBA;
        Picture picture(static_cast<int>(image.width), static_cast<int>(image.height));
        if (png_image_finish_read(&image, nullptr, picture.pixels_.data(),
                                  bottomUpStride(picture.width_), nullptr))
            return picture;
    }
    throw std::runtime_error("cannot read " + file + ": " + image.message);
}

void Picture::save(const std::string& file) const {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width_;
    image.height = height_;
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, file.c_str(), 0, pixels_.data(), bottomUpStride(width_),
                                 nullptr))
        throw std::runtime_error("cannot write " + file + ": " + image.message);
}

double Picture::shareDiffering(const Picture& other, int tolerance) const {
    if (width_ != other.width_ || height_ != other.height_)
        throw std::invalid_argument("the pictures differ in size");
    std::size_t differing = 0;
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        const Pixel p = pixels_[i];
        const Pixel q = other.pixels_[i];
        differing +=
            std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) > tolerance;
    }
    return pixels_.empty() ? 0 : static_cast<double>(differing) / pixels_.size();
}

Picture Picture::opaque() const {
    Picture picture = *this;
    for (Pixel& pixel : picture.pixels_)
        pixel.a = 255;
    return picture;
}

} // namespace kestrane::offscreen
