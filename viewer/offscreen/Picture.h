#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrane::offscreen {

struct Pixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;

    friend bool operator==(Pixel p, Pixel q) {
        return p.r == q.r && p.g == q.g && p.b == q.b && p.a == q.a;
    }
    friend bool operator!=(Pixel p, Pixel q) { return !(p == q); }
};

/// An RGBA image with its origin at the bottom left, as OpenGL has it.
class Picture {
public:
    Picture(int width, int height, Pixel fill = {});

    /// The bottom left corner of the current read framebuffer.
    static Picture ofFramebuffer(int width, int height);

    /// The base level of a 2D texture.
    static Picture ofTexture(unsigned texture);

    /// Reads a PNG file. Throws std::runtime_error.
    static Picture load(const std::string& file);

    /// Writes a PNG file. Throws std::runtime_error.
    void save(const std::string& file) const;

    /// The same picture as a screen shows it: without transparency.
    Picture opaque() const;

    /// The share of pixels whose colour differs from `other`'s by more than `tolerance` in some
    /// channel; rounding may differ by a little where a pixel's centre lies on a triangle's edge.
    /// Throws std::invalid_argument for pictures of different sizes.
    double shareDiffering(const Picture& other, int tolerance = 2) const;

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<Pixel>& pixels() const { return pixels_; }
    Pixel& at(int x, int y) { return pixels_.at(indexOf(x, y)); }
    Pixel at(int x, int y) const { return pixels_.at(indexOf(x, y)); }

private:
    std::size_t indexOf(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }

    int width_;
    int height_;
    std::vector<Pixel> pixels_;
};

} // namespace kestrane::offscreen
