#pragma once

#include <kestrane/engine/resource/ResourceTexture.h>

#include <boost/filesystem/path.hpp>

namespace kestrane::engine::resource::detail {

/// What the user is told of a PNG file that cannot be used.
namespace pngErrors {

inline constexpr char cannotOpen[] = "Can not open file for read.";
inline constexpr char notPNG[] = "File is not recognized and a PNG file.";
inline constexpr char noReadStruct[] = "png_create_read_struct failed.";
inline constexpr char noInfoStruct[] = "png_create_info_struct failed.";
inline constexpr char badHeader[] = "Error during init_io.";
inline constexpr char badImage[] = "Error during read_image.";
inline constexpr char unsupportedType[] = "Unsupported PNG type.";

} // namespace pngErrors

struct DecodedPNG {
    /// Null after a failure. A palette image has an error, and pixels that are all white.
    ResourceTexture::Face pixels;
    int width = 0;
    int height = 0;

    /// One of pngErrors, or null.
    const char* error = nullptr;
};

/// Reads a file of any bit depth, interlaced or not. Safe for any contents, on any thread.
DecodedPNG decodePNG(const boost::filesystem::path& file);

} // namespace kestrane::engine::resource::detail
