#include <kestrane/collada/io/detail/SideFile.h>

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/basic_archive.hpp>
#include <boost/endian/conversion.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/iostreams/device/back_inserter.hpp>
#include <boost/iostreams/filter/zlib.hpp>
#include <boost/iostreams/filtering_streambuf.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace kestrane::collada::io {

namespace fs = boost::filesystem;
namespace streams = boost::iostreams;
using boost::archive::archive_exception;

namespace {

constexpr int bufferSize = 4096;
constexpr std::string_view signature = "serialization::archive";

/// That of Boost 1.58, which the 32-bit builds have.
constexpr unsigned oldestVersion = 12;

/// Reads the archive in a side file. Boost's own reader refuses one of another word size, and
/// allocates whatever the count in the file asks for.
class ArchiveReader {
public:
    explicit ArchiveReader(std::streambuf& file) : file_(file) {}

    std::vector<float> read(std::uint64_t fileSize) {
        const bool hasWideSizes = readSignature();
        readFormat();
        const std::uint64_t count =
            hasWideSizes ? number<std::uint64_t>() : number<std::uint32_t>();

        // The count is believed only as far as the file bears it out.
        std::vector<float> floats;
        while (floats.size() < count) {
            const std::uint64_t known = floats.size();
            const std::uint64_t step = std::min(count - known, std::max(known, fileSize / 2 + 1));
            floats.reserve(known + step);
            floats.resize(known + step);
            readBytes(floats.data() + known, step * sizeof(float));
        }

        // Only at its end does the decompressor verify the checksum.
        if (char surplus; decompressor_.read(file_, &surplus, 1) > 0)
            throw archive_exception(archive_exception::input_stream_error);
        return floats;
    }

private:
    /// Whether lengths and counts have eight bytes, not four.
    bool readSignature() {
        const auto length = number<std::uint32_t>();
        std::string text(signature.size(), '\0');
        constexpr std::size_t upperHalf = 4;
        readBytes(text.data(), upperHalf);
        const bool isWide = text.find_first_not_of('\0') == text.npos;
        const std::size_t known = isWide ? 0 : upperHalf;
        readBytes(text.data() + known, text.size() - known);
        if (length != signature.size() || text != signature)
            throw archive_exception(archive_exception::invalid_signature);
        return isWide;
    }

    void readFormat() {
        const unsigned version = number<std::uint16_t>();
        if (version < oldestVersion || version > boost::archive::BOOST_ARCHIVE_VERSION())
            throw archive_exception(archive_exception::unsupported_version);

        struct {
            std::uint8_t ofInt, ofLong, ofFloat, ofDouble;
        } sizes;
        readBytes(&sizes, sizeof sizes);
        const bool isLittleEndian = number<std::uint32_t>() == 1;
        if (sizes.ofInt != 4 || (sizes.ofLong != 4 && sizes.ofLong != 8) || sizes.ofFloat != 4 ||
            sizes.ofDouble != 8 || !isLittleEndian)
            throw archive_exception(archive_exception::incompatible_native_format);
    }

    template <typename T>
    T number() {
        T value;
        readBytes(&value, sizeof value);
        return boost::endian::little_to_native(value);
    }

    void readBytes(void* bytes, std::uint64_t count) {
        // zlib counts in 32 bits.
        constexpr std::uint64_t largestPiece = 1 << 30;
        for (char* position = static_cast<char*>(bytes); count > 0;) {
            const auto piece = static_cast<std::streamsize>(std::min(count, largestPiece));
            if (decompressor_.read(file_, position, piece) != piece)
                throw archive_exception(archive_exception::input_stream_error);
            position += piece;
            count -= static_cast<std::uint64_t>(piece);
        }
    }

    std::streambuf& file_;
    streams::zlib_decompressor decompressor_{streams::zlib::default_window_bits, 16 * bufferSize};
};

/// Whether `name`, with its dots and links followed, is a regular file in `folder` or below it.
bool isFileIn(const fs::path& folder, const std::string& name, const fs::path& file) {
    boost::system::error_code error;
    if (name.find('/') == name.npos && fs::is_regular_file(fs::symlink_status(file, error)))
        return true;
    if (!fs::is_regular_file(file, error))
        return false;
    const fs::path outer = fs::canonical(folder, error);
    const fs::path inner = error ? fs::path() : fs::canonical(file, error);
    return !error && std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first ==
                         outer.end();
}

template <typename T>
void append(T value, std::string& bytes) {
    boost::endian::native_to_little_inplace(value);
    bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

/// A Boost binary archive of `floats` as the 32-bit builds write it, which their readers demand:
/// those of the 64-bit builds take it too, but not the other way round.
std::string archiveOf(const std::vector<float>& floats) {
    if (floats.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("A side file holds fewer than 2^32 floats");
    std::string bytes;
    append(static_cast<std::uint32_t>(signature.size()), bytes);
    bytes += signature;
    append(static_cast<std::uint16_t>(oldestVersion), bytes);
    constexpr std::uint8_t sizeOfInt = 4, sizeOfLong = 4, sizeOfFloat = 4, sizeOfDouble = 8;
    bytes += {sizeOfInt, sizeOfLong, sizeOfFloat, sizeOfDouble};
    append(std::int32_t{1}, bytes);
    append(static_cast<std::uint32_t>(floats.size()), bytes);
    for (const float value : floats) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        append(bits, bytes);
    }
    return bytes;
}

std::string compressedArchive(const std::vector<float>& floats, int level) {
    std::string bytes;
    streams::filtering_ostreambuf chain;
    chain.push(streams::zlib_compressor(level, bufferSize));
    chain.push(streams::back_inserter(bytes));
    const std::string archive = archiveOf(floats);
    chain.sputn(archive.data(), static_cast<std::streamsize>(archive.size()));
    chain.reset();
    return bytes;
}

} // namespace

fs::path sideFileFolder(const fs::path& document) {
    // All of the name ".dae" counts as its extension.
    const fs::path folder = fs::path(document).replace_extension();
    return folder.empty() ? "." : folder;
}

std::optional<std::vector<float>> readSideFile(const fs::path& folder, const std::string& name) {
    const fs::path file = folder.string() + '/' + name;
    std::filebuf input;
    if (!isFileIn(folder, name, file) ||
        !input.open(file.string(), std::ios::in | std::ios::binary))
        return {};
    return ArchiveReader(input).read(fs::file_size(file));
}

void writeSideFile(const fs::path& file, const std::vector<float>& floats, int level) {
    std::ofstream output(file.string(), std::ios::binary);
    output << compressedArchive(floats, level);
    output.close();
    if (!output)
        throw std::ios_base::failure("Could not write " + file.string());
}

} // namespace kestrane::collada::io
