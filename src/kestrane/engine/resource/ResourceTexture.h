#pragma once

#include <kestrane/engine/Export.h>

#include <boost/filesystem/path.hpp>
#include <boost/shared_ptr.hpp>

#include <array>
#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace kestrane::engine::resource {

/// The pixels of one image file on their way to OpenGL, or just the name of a GL texture.
///
/// It owns its pixels but not its GL name. While a decode may be running, the size and the faces
/// are read and changed only under `loadLock`; the operations do not take that lock themselves.
class KESTRANE_ENGINE_API ResourceTexture {
public:
    static constexpr unsigned cubeFaceCount = 6;
    static constexpr std::size_t bytesPerPixel = 4;

    /// Red, green, blue and alpha bytes, in rows from the bottom of the picture to its top.
    using Face = std::unique_ptr<unsigned char[]>;

    /// Wraps a texture that exists already. It is never decoded or uploaded.
    explicit ResourceTexture(unsigned glName);

    ResourceTexture(boost::filesystem::path path, std::string type);
    virtual ~ResourceTexture();

    /// Room for a face of that size, not yet filled.
    static Face makeFace(std::size_t width, std::size_t height);

    /// Turns a face upside down.
    void flip(unsigned face);

    /// Mirrors a face from left to right.
    void mirror(unsigned face);

    /// Gives a face half a turn.
    void flipAndMirror(unsigned face);

    /// Copies a block of face 0 into a face of `target`, which must hold `w` by `h` pixels.
    void copyPixels(boost::shared_ptr<ResourceTexture> target, int face, unsigned x, unsigned y,
                    unsigned w, unsigned h);

    /// Shrinks every face by averaging whole blocks of pixels. It cannot enlarge.
    void resize(unsigned newWidth, unsigned newHeight);

    /// Where the thumbnail would be: stone_thumb.png beside stone.png.
    boost::filesystem::path getThumbsPath() const;

    bool isCubeMap() const { return type == "cube"; }

    /// 0 until the resource manager has generated a name.
    unsigned textureID = 0;

    boost::filesystem::path path;

    /// "cube" for a cube map; anything else means two dimensions.
    std::string type;

    /// The size of one face.
    int width = 0;
    int height = 0;

    unsigned faceCount = 0;

    /// Of a cube map: negative Y, positive Y, positive Z, negative Z, negative X, positive X.
    std::array<Face, cubeFaceCount> faces;

    std::mutex loadLock;

    /// Set by a decoder that has new pixels, and cleared by their upload.
    std::atomic<bool> needsUpload = false;

    /// How many background decodes may still bring pixels.
    std::atomic<int> runningDecodes = 0;

protected:
    static bool isPowerOf2(unsigned n);

    /// `n` if it is a power of two; otherwise the largest one below it, but at least 2.
    static unsigned getClosestPowerOf2(unsigned n);

private:
    unsigned char* pixelAt(unsigned face, std::size_t x, std::size_t y) const;
    Face shrunk(unsigned face, unsigned newWidth, unsigned newHeight) const;
};

} // namespace kestrane::engine::resource
