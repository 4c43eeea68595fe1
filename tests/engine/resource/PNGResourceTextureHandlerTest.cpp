#include <kestrane/engine/resource/PNGResourceTextureHandler.h>

#include <kestrane/core/event/EventNames.h>
#include <kestrane/engine/resource/ResourceTexture.h>

#include <support/EventRecorder.h>
#include <support/GLTest.h>
#include <support/TemporaryFolder.h>

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdlib>

namespace kestrane::engine::resource {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::HasSubstr;
namespace names = core::event::names;
using Bytes = std::vector<unsigned char>;

enum ColourType : char { grey = 0, rgb = 2, palette = 3, greyAlpha = 4, rgba = 6 };

struct Header {
    std::uint32_t width;
    std::uint32_t height;
    char depth;
    ColourType colourType;
    bool interlaced = false;
};

std::string bigEndian(std::uint32_t n) {
    return {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
}

std::string chunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size());
    return bigEndian(data.size()) + body + bigEndian(crc);
}

/// A file put together by hand. `rows` run from the top, each after its filter byte.
std::string pngFile(Header header, const Bytes& rows, const std::string& otherChunks = "") {
    uLongf size = compressBound(rows.size());
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, rows.data(), rows.size());
    const std::string fields{header.depth, header.colourType, 0, 0, header.interlaced};
    return "\x89PNG\r\n\x1a\n" +
           chunk("IHDR", bigEndian(header.width) + bigEndian(header.height) + fields) +
           otherChunks + chunk("IDAT", packed.substr(0, size)) + chunk("IEND", "");
}

std::string greyDot(unsigned char value) {
    return pngFile({1, 1, 8, grey}, {0, value});
}

Bytes bytesOf(ResourceTexture& texture) {
    const std::lock_guard lock(texture.loadLock);
    const unsigned char* const first = texture.faces[0].get();
    return {first, first + texture.width * texture.height * ResourceTexture::bytesPerPixel};
}

class PNGHandler : public testing::Test {
protected:
    PNGHandler() { handler.setEventManager(events); }

    boost::shared_ptr<ResourceTexture> textureOf(const std::string& name,
                                                 const std::string& type = "2d") {
        return boost::make_shared<ResourceTexture>(folder / name, type);
    }

    TemporaryFolder folder;
    boost::shared_ptr<core::event::EventManager> events =
        boost::make_shared<core::event::EventManager>(false);
    EventRecorder recorder{events, {names::displayMessageAt, names::syncScene}};
    PNGResourceTextureHandler handler;
};

TEST_F(PNGHandler, DecodesEveryColourTypeAndDepthBottomRowFirst) {
    const struct {
        const char* name;
        std::string file;
        Bytes pixels;
    } cases[] = {
        {"rgb", pngFile({1, 2, 8, rgb}, {0, 1, 2, 3, 0, 4, 5, 6}), {4, 5, 6, 255, 1, 2, 3, 255}},
        {"rgba", pngFile({1, 1, 8, rgba}, {0, 1, 2, 3, 4}), {1, 2, 3, 4}},
        {"grey", greyDot(7), {7, 7, 7, 255}},
        {"grey and alpha", pngFile({1, 1, 8, greyAlpha}, {0, 7, 9}), {7, 7, 7, 9}},
        {"16 bits", pngFile({1, 1, 16, rgb}, {0, 1, 1, 128, 128, 255, 255}), {1, 128, 255, 255}},
        {"2 bits",
         pngFile({2, 1, 2, grey}, {0, 0b0111'0000}),
         {85, 85, 85, 255, 255, 255, 255, 255}},
        {"colour key", pngFile({1, 1, 1, grey}, {0, 0}, chunk("tRNS", {0, 0})), {0, 0, 0, 255}},
        {"interlaced",
         pngFile({2, 2, 8, grey, true}, {0, 1, 0, 2, 0, 3, 4}),
         {3, 3, 3, 255, 4, 4, 4, 255, 1, 1, 1, 255, 2, 2, 2, 255}},
    };
    for (const auto& [name, file, pixels] : cases) {
        SCOPED_TRACE(name);
        folder.write("image.png", file);
        const auto texture = textureOf("image.png");
        handler.load(texture);
        EXPECT_EQ(bytesOf(*texture), pixels);
        EXPECT_TRUE(texture->needsUpload);
        EXPECT_THAT(recorder.take(), ElementsAre("SyncScene: "));
    }
}

TEST_F(PNGHandler, GivesAPaletteImageItsMessageAndAWhiteFace) {
    folder.write("image.png", pngFile({1, 1, 8, palette}, {0, 0}, chunk("PLTE", {1, 2, 3})));
    const auto texture = textureOf("image.png");
    handler.load(texture);
    EXPECT_THAT(bytesOf(*texture), ElementsAre(255, 255, 255, 255));
    EXPECT_THAT(
        recorder.take(),
        ElementsAre("DisplayMessageAt: [ERROR] Unsupported PNG type., 10,10", "SyncScene: "));
}

TEST_F(PNGHandler, ReportsABadFileAndLeavesTheTextureAsItWas) {
    const auto texture = textureOf("image.png");
    folder.write("image.png", greyDot(7));
    handler.load(texture);
    texture->needsUpload = false;
    recorder.take();

    const auto expectFailure = [&](const std::string& message) {
        handler.load(texture);
        EXPECT_THAT(recorder.take(),
                    ElementsAre("DisplayMessageAt: [ERROR] " + message + ", 10,10"));
        EXPECT_THAT(bytesOf(*texture), ElementsAre(7, 7, 7, 255));
        EXPECT_FALSE(texture->needsUpload);
    };
    const std::pair<std::string, const char*> cases[] = {
        {"", "File is not recognized and a PNG file."},
        {"GIF89a and so forth", "File is not recognized and a PNG file."},
        {greyDot(1).substr(0, 20), "Error during init_io."},
        {greyDot(1).substr(0, 44), "Error during read_image."},
        {pngFile({1, 2, 8, grey}, {0, 1}), "Error during read_image."},
        {pngFile({16000, 16000, 8, rgba}, {0}), "Error during read_image."},
        {pngFile({900'000, 900'000, 8, rgba}, {0}), "Error during read_image."},
        {pngFile({0x7FFF'FFFF, 0x7FFF'FFFF, 16, rgba}, {0}), "Error during read_image."},
    };
    for (const auto& [file, message] : cases) {
        SCOPED_TRACE(testing::PrintToString(file));
        folder.write("image.png", file);
        expectFailure(message);
    }
    remove(folder / "image.png");
    expectFailure("Can not open file for read.");
}

TEST_F(PNGHandler, GivesACubeMapAllOfItsFacesOrNone) {
    for (const std::string face : {"negy", "posy", "posz", "negz", "posx"})
        folder.write(face + "_sky.png", greyDot(1));
    const auto expectRefusal = [&](const std::string& name, const std::string& message) {
        const auto texture = textureOf(name, "cube");
        handler.load(texture);
        EXPECT_THAT(recorder.take(), ElementsAre(HasSubstr(message)));
        EXPECT_FALSE(texture->needsUpload);
        EXPECT_EQ(texture->faces[0], nullptr);
    };
    expectRefusal("posx_sky.png", "Can not open file for read.");

    folder.write("negx_sky.png", pngFile({2, 1, 8, grey}, {0, 1, 1}));
    expectRefusal("posx_sky.png", "does not have six faces of one size.");

    folder.write("tiny_cross.png", greyDot(1));
    expectRefusal("tiny_cross.png", "does not have six faces of one size.");
}

TEST_F(PNGHandler, FinishesADecodeAfterItAndItsEventManagerHaveGone) {
    // The file is a pipe, so the decode waits until it is written.
    ASSERT_EQ(mkfifo((folder / "slow.png").c_str(), 0600), 0);
    const auto texture = textureOf("slow.png");
    boost::weak_ptr<core::event::EventManager> watched;
    {
        const auto manager = boost::make_shared<core::event::EventManager>(false);
        watched = manager;
        PNGResourceTextureHandler shortLived;
        shortLived.setEventManager(manager);
        shortLived.loadAsynchronous(texture);
    }
    EXPECT_TRUE(watched.expired());

    folder.write("slow.png", greyDot(7));
    ASSERT_TRUE(eventually([&] { return texture->runningDecodes == 0; }));
    EXPECT_THAT(bytesOf(*texture), ElementsAre(7, 7, 7, 255));
}

TEST(PNGHandlerDeathTest, LetsTheProcessEndInTheMiddleOfDecodes) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto decodeAndExit = [] {
        constexpr std::uint32_t side = 2048;
        static const TemporaryFolder folder;
        const auto file =
            folder.write("large.png", pngFile({side, side, 8, grey}, Bytes(side * (side + 1))));
        static PNGResourceTextureHandler handler;
        handler.setEventManager(boost::make_shared<core::event::EventManager>(false));
        for (int i = 0; i < 4; ++i)
            handler.loadAsynchronous(boost::make_shared<ResourceTexture>(file, "2d"));
        std::exit(0);
    };
    EXPECT_EXIT(decodeAndExit(), testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace kestrane::engine::resource
