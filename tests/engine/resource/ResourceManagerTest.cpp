#include <kestrane/engine/resource/ResourceManager.h>

#include <kestrane/core/event/EventNames.h>
#include <kestrane/core/system/FileSystemIO.h>

#include <support/EventRecorder.h>
#include <support/GLTest.h>
#include <support/TemporaryFolder.h>

#include <boost/make_shared.hpp>
#include <sys/stat.h>

namespace kestrane::engine::resource {
namespace {

using namespace test;
using testing::ElementsAre;
using testing::IsEmpty;

constexpr Pixel red{255, 0, 0};
constexpr Pixel green{0, 255, 0};

class Resources : public GLTest {
protected:
    Resources() { resources.setEventManager(events); }

    void save(const std::string& name, const Picture& picture) {
        picture.save((folder / name).string());
    }

    void finishLoading() {
        EXPECT_TRUE(eventually([this] {
            resources.update();
            return !resources.isLoading();
        }));
    }

    /// The red of each pixel of a 2 by 2 face as OpenGL holds it, first row first.
    static std::vector<int> redsOf(const ResourceTexture& cube, GLenum face) {
        std::array<Pixel, 4> pixels{};
        glBindTexture(GL_TEXTURE_CUBE_MAP, cube.textureID);
        glGetTexImage(face, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return {pixels[0].r, pixels[1].r, pixels[2].r, pixels[3].r};
    }

    /// Paints a cell of 2 by 2 with reds that count up from `first`, bottom row first.
    static void paintCell(Picture& picture, int column, int row, int first) {
        for (int i = 0; i < 4; ++i)
            picture.at(2 * column + i % 2, 2 * row + i / 2).r = first + i;
    }

    TemporaryFolder folder;
    boost::shared_ptr<core::event::EventManager> events =
        boost::make_shared<core::event::EventManager>(false);
    EventRecorder messages{events, {core::event::names::displayMessageAt}};
    ResourceManager resources{boost::make_shared<core::system::FileSystemIO>(folder.path())};
};

TEST_F(Resources, LoadAnEffectWithOneMoreLineEnd) {
    folder.write("open.cgfx", "a\nb");
    folder.write("closed.cgfx", "a\nb\n");
    EXPECT_EQ(resources.loadEffect("open.cgfx"), "a\nb\n");
    EXPECT_EQ(resources.loadEffect("closed.cgfx"), "a\nb\n\n");
    EXPECT_EQ(resources.loadEffect("missing.cgfx"), "");
    EXPECT_THAT(messages.take(), IsEmpty());

    resources.setIOHandler({});
    EXPECT_EQ(resources.loadEffect("open.cgfx"), "");
    EXPECT_FALSE(resources.loadResourceTexture("a.png", "2d"));
    EXPECT_THAT(
        messages.take(),
        ElementsAre("DisplayMessageAt: No IOHandler installed. Could not load effect., 10, 10"));
}

TEST_F(Resources, KeepOneTextureForEachFileThatTheyCanRead) {
    save("stone.PNG", Picture(1, 1, red));
    folder.write("stone.tga", "");
    const auto texture = resources.loadResourceTexture("stone.PNG", "2D");
    ASSERT_TRUE(texture);
    EXPECT_EQ(resources.loadResourceTexture((folder / "stone.PNG").string(), "Cube"), texture);
    EXPECT_EQ(texture->type, "2d");

    EXPECT_FALSE(resources.loadResourceTexture("missing.png", "2d"));
    EXPECT_FALSE(resources.loadResourceTexture("stone.tga", "2d"));
    finishLoading();
    EXPECT_THAT(
        messages.take(),
        ElementsAre("DisplayMessageAt: [ERROR] Can not handle .tga type of image format., 10, 10"));
}

TEST_F(Resources, FindTexturesNamedWithBackslashes) {
    boost::filesystem::create_directories(folder / "textures" / "rock");
    save("textures/rock/granite.png", Picture(1, 1, red));
    save("odd\\name.png", Picture(1, 1, green));
    const auto texture = resources.loadResourceTexture("textures\\rock\\granite.png", "2D");
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->path, folder / "textures/rock/granite.png");
    EXPECT_EQ(resources.loadResourceTexture("textures/rock/granite.png", "2D"), texture);
    const auto odd = resources.loadResourceTexture("odd\\name.png", "2D");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->path.filename().string(), "odd\\name.png");
    EXPECT_FALSE(resources.loadResourceTexture("textures\\granite.png", "2D"));
    finishLoading();
}

TEST_F(Resources, UploadOneTextureForEachUpdateInTheOrderOfTheirPaths) {
    save("a.png", Picture(1, 1, red));
    save("b.png", Picture(1, 1, green));
    const auto b = resources.loadResourceTexture("b.png", "2d");
    const auto a = resources.loadResourceTexture("a.png", "2d");
    ASSERT_TRUE(eventually([&] { return a->needsUpload && b->needsUpload; }));

    resources.update();
    EXPECT_EQ(Picture::ofTexture(a->textureID).at(0, 0), red);
    EXPECT_TRUE(resources.needsProcessing());
    resources.update();
    EXPECT_EQ(Picture::ofTexture(b->textureID).at(0, 0), green);
    EXPECT_FALSE(resources.needsProcessing());
}

TEST_F(Resources, ShowTheThumbnailUntilTheImageArrives) {
    save("stone_thumb.png", Picture(1, 1, red));
    save("full.png", Picture(4, 4, green));
    // The image is a pipe, so its decode waits until it is written.
    ASSERT_EQ(mkfifo((folder / "stone.png").c_str(), 0600), 0);

    const auto texture = resources.loadResourceTexture("stone.png", "2d");
    resources.update();
    EXPECT_EQ(Picture::ofTexture(texture->textureID).pixels(), Picture(1, 1, red).pixels());
    EXPECT_TRUE(resources.isLoading());

    folder.write("stone.png", contentsOf(folder / "full.png"));
    finishLoading();
    EXPECT_EQ(Picture::ofTexture(texture->textureID).pixels(), Picture(4, 4, green).pixels());
}

TEST_F(Resources, HalveAnImageThatOpenGLRefuses) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    save("wide.png", Picture(2 * largest, 4, green));
    const auto texture = resources.loadResourceTexture("wide.png", "2d");
    finishLoading();

    EXPECT_TRUE(Picture::ofTexture(texture->textureID).pixels() ==
                Picture(largest, 2, green).pixels());
    EXPECT_THAT(messages.take(),
                ElementsAre("DisplayMessageAt: [WARN] Image wide.png was resized to " +
                            std::to_string(largest) + "x2., 10, 10"));
}

TEST_F(Resources, BuildACubeMapFromSixFilesInAnyLetterCase) {
    const std::pair<const char*, GLenum> faces[] = {
        {"negy_Day.png", GL_TEXTURE_CUBE_MAP_NEGATIVE_Y},
        {"POSY_DAY.PNG", GL_TEXTURE_CUBE_MAP_POSITIVE_Y},
        {"PosZ_Day.png", GL_TEXTURE_CUBE_MAP_POSITIVE_Z},
        {"negz_day.png", GL_TEXTURE_CUBE_MAP_NEGATIVE_Z},
        {"posx_day.png", GL_TEXTURE_CUBE_MAP_NEGATIVE_X},
        {"negx_day.png", GL_TEXTURE_CUBE_MAP_POSITIVE_X}};
    for (int i = 0; i < 6; ++i) {
        Picture picture(2, 2);
        paintCell(picture, 0, 0, 10 * i);
        save(faces[i].first, picture);
    }
    folder.write("sky_PosX_Day.png", "only its name counts");

    const auto cube = resources.loadResourceTexture("sky_PosX_Day.png", "Cube");
    finishLoading();
    for (int i = 0; i < 6; ++i)
        EXPECT_THAT(redsOf(*cube, faces[i].second),
                    ElementsAre(10 * i + 3, 10 * i + 2, 10 * i + 1, 10 * i))
            << faces[i].first;
}

TEST_F(Resources, CutACubeMapFromACrossWithPixelsToSpare) {
    Picture cross(8, 11);
    paintCell(cross, 1, 3, 10);
    paintCell(cross, 0, 2, 20);
    paintCell(cross, 1, 2, 30);
    paintCell(cross, 2, 2, 40);
    paintCell(cross, 1, 1, 50);
    paintCell(cross, 1, 0, 60);
    save("cross.png", cross);

    const auto cube = resources.loadResourceTexture("cross.png", "CUBE");
    finishLoading();
    EXPECT_THAT(redsOf(*cube, GL_TEXTURE_CUBE_MAP_POSITIVE_Y), ElementsAre(10, 11, 12, 13));
    EXPECT_THAT(redsOf(*cube, GL_TEXTURE_CUBE_MAP_NEGATIVE_X), ElementsAre(23, 22, 21, 20));
    EXPECT_THAT(redsOf(*cube, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z), ElementsAre(33, 32, 31, 30));
    EXPECT_THAT(redsOf(*cube, GL_TEXTURE_CUBE_MAP_POSITIVE_X), ElementsAre(43, 42, 41, 40));
    EXPECT_THAT(redsOf(*cube, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y), ElementsAre(50, 51, 52, 53));
    EXPECT_THAT(redsOf(*cube, GL_TEXTURE_CUBE_MAP_POSITIVE_Z), ElementsAre(60, 61, 62, 63));
}

TEST_F(Resources, StopWaitingForTexturesThatFail) {
    folder.write("broken.png", "no picture");
    save("oblong.png", Picture(6, 4));
    resources.loadResourceTexture("broken.png", "2d");
    resources.loadResourceTexture("oblong.png", "cube");
    finishLoading();
    EXPECT_THAT(messages.take(),
                testing::UnorderedElementsAre(testing::HasSubstr("not recognized"),
                                              testing::HasSubstr("needs six square faces")));
}

} // namespace
} // namespace kestrane::engine::resource
