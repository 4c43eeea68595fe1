#include <kestrane/engine/resource/detail/PNGDecoder.h>

#include <kestrane/engine/resource/detail/DecodingThreads.h>

#include <boost/filesystem/operations.hpp>
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace kestrane::engine::resource::detail {

namespace {

constexpr std::size_t signatureSize = 8;
constexpr unsigned char full = 0xFF;

// A header can claim any size. These bound what is allocated on its word.
constexpr std::uint64_t maxSide = 1'000'000;
constexpr std::uint64_t maxPixels = 16384 * 16384;
constexpr std::uint64_t maxDeflateRatio = 1032;

bool hasSignature(std::FILE* file) {
    png_byte signature[signatureSize];
    return std::fread(signature, 1, signatureSize, file) == signatureSize &&
           png_sig_cmp(signature, 0, signatureSize) == 0;
}

/// One reading of a file whose signature has been read.
///
/// libpng reports errors by a long jump, so the steps that call setjmp() hold no objects.
class Reader {
public:
    Reader(std::FILE* file, std::uint64_t fileSize) : file_(file), fileSize_(fileSize) {}
    ~Reader() { png_destroy_read_struct(&png_, &info_, nullptr); }

    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    DecodedPNG read();

private:
    bool readHeader();
    bool isSizePlausible() const;
    bool readPixels(unsigned char* pixels);
    void convertToRGBA();

    std::size_t width() const { return png_get_image_width(png_, info_); }
    std::size_t height() const { return png_get_image_height(png_, info_); }
    std::size_t rowBytes() const { return width() * ResourceTexture::bytesPerPixel; }

    std::FILE* file_;
    std::uint64_t fileSize_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

DecodedPNG failure(const char* error) {
    return {nullptr, 0, 0, error};
}

DecodedPNG Reader::read() {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png_)
        return failure(pngErrors::noReadStruct);
    info_ = png_create_info_struct(png_);
    if (!info_)
        return failure(pngErrors::noInfoStruct);
    if (!readHeader())
        return failure(pngErrors::badHeader);
    if (!isSizePlausible())
        return failure(pngErrors::badImage);

    const bool hasPalette = png_get_color_type(png_, info_) == PNG_COLOR_TYPE_PALETTE;
    DecodedPNG image{ResourceTexture::makeFace(width(), height()), static_cast<int>(width()),
                     static_cast<int>(height())};
    if (!readPixels(image.pixels.get()))
        return failure(pngErrors::badImage);
    if (hasPalette) {
        std::fill_n(image.pixels.get(), rowBytes() * height(), full);
        image.error = pngErrors::unsupportedType;
    }
    return image;
}

bool Reader::readHeader() {
    if (setjmp(png_jmpbuf(png_)))
        return false;
    png_init_io(png_, file_);
    png_set_sig_bytes(png_, signatureSize);
    png_set_user_limits(png_, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    // Text and colour profiles are of no use here, and may unpack to a great size.
    png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png_, info_);
    return true;
}

bool Reader::isSizePlausible() const {
    if (width() > maxSide || height() > maxSide || std::uint64_t{width()} * height() > maxPixels)
        return false;
    const std::uint64_t storedBytes = std::uint64_t{png_get_rowbytes(png_, info_)} * height();
    return storedBytes / maxDeflateRatio <= fileSize_;
}

bool Reader::readPixels(unsigned char* pixels) {
    if (setjmp(png_jmpbuf(png_)))
        return false;
    convertToRGBA();
    const int passes = png_set_interlace_handling(png_);
    png_read_update_info(png_, info_);
    if (png_get_rowbytes(png_, info_) != rowBytes())
        return false;

    // The file begins with the top row, and a face with the bottom row.
    for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t row = height(); row-- > 0;) {
            if (isProcessEnding())
                return false;
            png_read_row(png_, pixels + row * rowBytes(), nullptr);
        }
    }
    return true;
}

void Reader::convertToRGBA() {
    const int colourType = png_get_color_type(png_, info_);
    if (colourType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png_);
    if (!(colourType & PNG_COLOR_MASK_COLOR))
        png_set_gray_to_rgb(png_);
    png_set_scale_16(png_);
    png_set_add_alpha(png_, full, PNG_FILLER_AFTER);
}

} // namespace

DecodedPNG decodePNG(const boost::filesystem::path& file) {
    // Where the size is unknown, as of a pipe, this is the largest number.
    boost::system::error_code ignored;
    const std::uint64_t fileSize = boost::filesystem::file_size(file, ignored);

    const auto close = [](std::FILE* open) { std::fclose(open); };
    const std::unique_ptr<std::FILE, decltype(close)> stream(std::fopen(file.c_str(), "rb"), close);
    if (!stream)
        return failure(pngErrors::cannotOpen);
    if (!hasSignature(stream.get()))
        return failure(pngErrors::notPNG);
    return Reader(stream.get(), fileSize).read();
}

} // namespace kestrane::engine::resource::detail
