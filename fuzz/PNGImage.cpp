// A PNG file from outside, decoded as a texture and as a cube map laid out as a cross. The pixels
// of every face must all be there.

#include <support/Quiet.h>
#include <support/TemporaryFolder.h>

#include <kestrane/engine/resource/PNGResourceTextureHandler.h>
#include <kestrane/engine/resource/ResourceTexture.h>

#include <boost/make_shared.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrane::fuzz {
namespace {

using engine::resource::ResourceTexture;

const test::TemporaryFolder& folder() {
    static const test::TemporaryFolder instance;
    return instance;
}

/// Reads every byte of the faces that the texture claims, so that the sanitizer sees a short one.
unsigned sumOfPixels(const ResourceTexture& texture) {
    const std::size_t bytes =
        std::size_t(texture.width) * std::size_t(texture.height) * ResourceTexture::bytesPerPixel;
    unsigned sum = 0;
    for (unsigned face = 0; face < texture.faceCount; ++face) {
        if (!texture.faces.at(face))
            fail("Face " + std::to_string(face) + " of " + std::to_string(texture.faceCount) +
                 " has no pixels");
        for (std::size_t i = 0; i < bytes; ++i)
            sum += texture.faces[face][i];
    }
    return sum;
}

void decode(const boost::filesystem::path& file, const std::string& type) {
    const auto texture = boost::make_shared<ResourceTexture>(file, type);
    engine::resource::PNGResourceTextureHandler().load(texture);
    if (texture->faceCount > 0 && (texture->width <= 0 || texture->height <= 0))
        fail("A texture with pixels is " + std::to_string(texture->width) + " by " +
             std::to_string(texture->height));
    volatile unsigned sum = sumOfPixels(*texture);
    (void)sum;
}

} // namespace
} // namespace kestrane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kestrane::fuzz;
    quieten();
    const auto file = folder().write("image.png", {reinterpret_cast<const char*>(data), size});
    decode(file, "2d");
    decode(file, "cube");
    return 0;
}
