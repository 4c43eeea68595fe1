#include <kestrane/engine/resource/ResourceTexture.h>

#include <kestrane/core/utils/Text.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <utility>

namespace kestrane::engine::resource {

namespace {

constexpr std::size_t bytesPerPixel = ResourceTexture::bytesPerPixel;

/// Writes to `average` the mean of a block of pixels, which begins at `block`.
void averageBlock(const unsigned char* block, std::size_t rowBytes, std::size_t columns,
                  std::size_t rows, unsigned char* average) {
    for (std::size_t channel = 0; channel < bytesPerPixel; ++channel) {
        std::uint64_t sum = 0;
        for (std::size_t y = 0; y < rows; ++y)
            for (std::size_t x = 0; x < columns; ++x)
                sum += block[y * rowBytes + x * bytesPerPixel + channel];
        average[channel] = static_cast<unsigned char>(sum / (columns * rows));
    }
}

} // namespace

ResourceTexture::ResourceTexture(unsigned glName) : textureID(glName) {}

ResourceTexture::ResourceTexture(boost::filesystem::path path, std::string type)
    : path(std::move(path)), type(std::move(type)) {}

ResourceTexture::~ResourceTexture() = default;

ResourceTexture::Face ResourceTexture::makeFace(std::size_t width, std::size_t height) {
    return Face(new unsigned char[width * height * bytesPerPixel]);
}

void ResourceTexture::flip(unsigned face) {
    if (!faces.at(face))
        return;
    for (int y = 0; y < height / 2; ++y)
        std::swap_ranges(pixelAt(face, 0, y), pixelAt(face, width, y),
                         pixelAt(face, 0, height - 1 - y));
}

void ResourceTexture::mirror(unsigned face) {
    if (!faces.at(face))
        return;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width / 2; ++x)
            std::swap_ranges(pixelAt(face, x, y), pixelAt(face, x + 1, y),
                             pixelAt(face, width - 1 - x, y));
}

void ResourceTexture::flipAndMirror(unsigned face) {
    flip(face);
    mirror(face);
}

void ResourceTexture::copyPixels(boost::shared_ptr<ResourceTexture> target, int face, unsigned x,
                                 unsigned y, unsigned w, unsigned h) {
    unsigned char* to = target->faces.at(face).get();
    for (unsigned row = 0; row < h; ++row)
        to = std::copy_n(pixelAt(0, x, y + row), w * bytesPerPixel, to);
}

void ResourceTexture::resize(unsigned newWidth, unsigned newHeight) {
    if (newWidth >= static_cast<unsigned>(width) || newHeight > static_cast<unsigned>(height)) {
        std::cout << "ResourceTexture::resize() Implement me. Unable to resize up!" << std::endl;
        return;
    }
    for (unsigned face = 0; face < faceCount; ++face)
        if (faces.at(face))
            faces[face] = shrunk(face, newWidth, newHeight);
    width = static_cast<int>(newWidth);
    height = static_cast<int>(newHeight);
}

boost::filesystem::path ResourceTexture::getThumbsPath() const {
    const std::string name = path.filename().string();
    std::vector<std::string_view> parts = core::utils::split(name, '.');
    parts.resize(2);
    return path.parent_path() / (std::string(parts[0]) + "_thumb." + std::string(parts[1]));
}

bool ResourceTexture::isPowerOf2(unsigned n) {
    return n != 0 && (n & (n - 1)) == 0;
}

unsigned ResourceTexture::getClosestPowerOf2(unsigned n) {
    if (isPowerOf2(n))
        return n;
    unsigned power = 2;
    while (power <= n / 2)
        power *= 2;
    return power;
}

unsigned char* ResourceTexture::pixelAt(unsigned face, std::size_t x, std::size_t y) const {
    return faces[face].get() + (y * width + x) * bytesPerPixel;
}

ResourceTexture::Face ResourceTexture::shrunk(unsigned face, unsigned newWidth,
                                              unsigned newHeight) const {
    Face result = makeFace(newWidth, newHeight);
    unsigned char* average = result.get();
    for (std::size_t y = 0; y < newHeight; ++y) {
        for (std::size_t x = 0; x < newWidth; ++x, average += bytesPerPixel) {
            const std::size_t columns = width / newWidth;
            const std::size_t rows = height / newHeight;
            averageBlock(pixelAt(face, x * columns, y * rows), width * bytesPerPixel, columns, rows,
                         average);
        }
    }
    return result;
}

} // namespace kestrane::engine::resource
