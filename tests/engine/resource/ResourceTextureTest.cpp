#include <kestrane/engine/resource/ResourceTexture.h>

#include <support/CapturedStream.h>

#include <gmock/gmock.h>

namespace kestrane::engine::resource {
namespace {

using testing::ElementsAre;

/// A texture whose pixels have the given value in every channel.
struct GreyTexture : ResourceTexture {
    GreyTexture(int columns, const std::vector<int>& greys) : ResourceTexture(0) {
        width = columns;
        height = static_cast<int>(greys.size()) / columns;
        faceCount = 1;
        faces[0] = makeFace(width, height);
        for (std::size_t i = 0; i < greys.size(); ++i)
            std::fill_n(&faces[0][i * bytesPerPixel], bytesPerPixel, greys[i]);
    }

    std::vector<int> greys() const {
        std::vector<int> values;
        for (int i = 0; i < width * height; ++i)
            values.push_back(faces[0][i * bytesPerPixel + 3]);
        return values;
    }

    using ResourceTexture::getClosestPowerOf2;
};

TEST(ResourceTexture, TurnsAFaceOfOddSize) {
    GreyTexture texture(3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    texture.flip(0);
    EXPECT_THAT(texture.greys(), ElementsAre(7, 8, 9, 4, 5, 6, 1, 2, 3));
    texture.mirror(0);
    EXPECT_THAT(texture.greys(), ElementsAre(9, 8, 7, 6, 5, 4, 3, 2, 1));
    texture.flipAndMirror(0);
    EXPECT_THAT(texture.greys(), ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9));
}

TEST(ResourceTexture, ShrinksByWholeBlocksAndNeverGrows) {
    GreyTexture texture(5, {255, 255, 1, 2, 99, 255, 254, 3, 5, 99});
    texture.resize(2, 1);
    EXPECT_THAT(texture.greys(), ElementsAre(254, 2));

    test::CapturedStream console(std::cout);
    texture.resize(4, 1);
    EXPECT_EQ(console.take(), "ResourceTexture::resize() Implement me. Unable to resize up!\n");
    EXPECT_THAT(texture.greys(), ElementsAre(254, 2));
}

TEST(ResourceTexture, NamesItsThumbnail) {
    for (const auto& [image, thumbnail] : {std::pair{"/a.b/stone.png", "/a.b/stone_thumb.png"},
                                           {"/a.b.png", "/a_thumb.b"},
                                           {"/.a..png", "/a_thumb.png"},
                                           {"stone", "stone_thumb."}})
        EXPECT_EQ(ResourceTexture(image, "2d").getThumbsPath().string(), thumbnail);
}

TEST(ResourceTexture, RoundsDownToAPowerOfTwo) {
    for (const auto& [n, power] :
         {std::pair{0u, 2u}, {1u, 1u}, {3u, 2u}, {5u, 4u}, {64u, 64u}, {~0u, 1u << 31}})
        EXPECT_EQ(GreyTexture::getClosestPowerOf2(n), power) << n;
}

} // namespace
} // namespace kestrane::engine::resource
