#include "DocumentTest.h"

#include <boost/archive/binary_oarchive.hpp>
#include <boost/iostreams/device/back_inserter.hpp>
#include <boost/iostreams/filter/zlib.hpp>
#include <boost/iostreams/filtering_stream.hpp>
#include <boost/serialization/vector.hpp>

#include <numeric>

namespace kestrane::test {
namespace {

namespace streams = boost::iostreams;
using boost::archive::archive_exception;
using testing::ElementsAre;
using testing::HasSubstr;

template <typename... Values>
std::string bytesOf(Values... values) {
    return (std::string(reinterpret_cast<const char*>(&values), sizeof values) + ...);
}

/// An archive that claims `count` floats and holds 1.5 and -2.
template <typename Size>
std::string archiveOf(std::uint16_t version, Size count) {
    return bytesOf(Size{22}) + "serialization::archive" +
           bytesOf(version, '\4', char{sizeof(Size)}, '\4', '\10', std::int32_t{1}, count, 1.5f,
                   -2.0f);
}

std::string compressed(const std::string& bytes) {
    std::string result;
    streams::filtering_ostream chain;
    chain.push(streams::zlib_compressor());
    chain.push(streams::back_inserter(result));
    chain << bytes;
    chain.reset();
    return result;
}

class SideFile : public DocumentTest {
protected:
    /// The floats of a source that names this side file, and has a 9 inline.
    std::vector<float> floatsFrom(const std::string& name) {
        return firstStreamOf(
                   loadText(meshOf("<source><float_array count='1'>9</float_array><technique "
                                   "profile='KestraneBinaryFloat'><accessor source='" +
                                   name + "'/></technique></source>")))
            .data;
    }

    std::vector<float> floatsIn(const std::string& contents) {
        folder.write("given/a.kbf", contents);
        return floatsFrom("a.kbf");
    }

    const std::string valid = compressed(archiveOf<std::uint64_t>(18, 2));
};

std::string decompressed(const std::string& bytes) {
    std::string result;
    streams::filtering_ostream chain;
    chain.push(streams::zlib_decompressor());
    chain.push(streams::back_inserter(result));
    chain << bytes;
    chain.reset();
    return result;
}

TEST_F(SideFile, IsABoostArchiveOfThe32BitLayoutCompressedAtTheChosenLevel) {
    const Scene scene =
        loadText(meshOf("<source><float_array count='2'>1.5 -2</float_array></source>"));
    for (const auto& [format, header] : {std::pair{Format::Uncompressed, "\x78\x01\x01"},
                                         {Format::BestSpeed, "\x78\x01"},
                                         {Format::BestCompression, "\x78\xDA"}}) {
        firstStreamOf(scene).id.clear();
        EXPECT_THAT(
            savedText(scene, format),
            HasSubstr(
                R"(<source id="KRIW0" name="Kestrane_stream"><float_array id="KRIW1" count="2"/>)"
                R"(<technique_common><accessor count="2" source="#KRIW1" stride="1"/></technique_common>)"
                R"(<technique profile="KestraneBinaryFloat"><accessor count="2" source="KRIW1.kbf"/></technique>)"));
        const std::string file = contentsOf(folder / "saved/KRIW1.kbf");
        EXPECT_THAT(file, testing::StartsWith(header));
        EXPECT_EQ(decompressed(file), archiveOf<std::uint32_t>(12, 2));
        EXPECT_THAT(floatsIn(file), ElementsAre(1.5f, -2));
    }
}

TEST_F(SideFile, KeepsTheValuesOfAnArrayBeyondThoseThatItsAccessorUses) {
    const std::string source =
        "<source id='points'><float_array id='points-array' count='21'>0 1 2 3 4 5 6 7 8 9 10 11 "
        "12 13 14 15 16 17 18 19 20</float_array><technique_common><accessor "
        "source='#points-array' count='6' stride='3'/></technique_common></source>";
    const Scene scene = loadText(meshOf(source) + "<library_animations><animation id='a'>" +
                                 source + "</animation></library_animations>");
    std::vector<float> all(21);
    std::iota(all.begin(), all.end(), 0.0f);
    for (const Format format : everyFormat) {
        SCOPED_TRACE(static_cast<int>(format));
        Scene again = scene;
        for (int save = 0; save < 2; ++save) {
            ASSERT_TRUE(this->save(again, folder / "a.dae", format));
            again = load(folder / "a.dae");
            for (const scene::Stream& stream :
                 {firstStreamOf(again), *again->getAnimationsLibrary().at(0)->getStreams().at(0)}) {
                EXPECT_EQ(stream.data, all);
                EXPECT_EQ(stream.count, 6);
            }
        }
    }
}

TEST_F(SideFile, ReadsTheLayoutOfThisMachinesBoost) {
    std::string archive;
    {
        streams::filtering_ostream chain;
        chain.push(streams::back_inserter(archive));
        boost::archive::binary_oarchive(chain) << std::vector<float>{1.5f, -2};
    }
    EXPECT_THAT(floatsIn(compressed(archive)), ElementsAre(1.5f, -2));
}

TEST_F(SideFile, IsReadInTheLayoutsOfBothWordSizes) {
    EXPECT_THAT(floatsIn(valid), ElementsAre(1.5f, -2));
    EXPECT_THAT(floatsIn(compressed(archiveOf<std::uint32_t>(12, 2))), ElementsAre(1.5f, -2));
}

TEST_F(SideFile, ThatIsCorruptRaisesAnException) {
    EXPECT_THROW(floatsIn("no zlib stream"), streams::zlib_error);
    EXPECT_THROW(floatsIn(valid.substr(0, valid.size() - 1) + char(~valid.back())),
                 streams::zlib_error);
    for (std::size_t length = 0; length < valid.size(); ++length)
        EXPECT_THROW(floatsIn(valid.substr(0, length)), std::exception) << length;

    for (const std::string& archive :
         {std::string(100, 'x'), archiveOf<std::uint64_t>(999, 2), archiveOf<std::uint64_t>(18, 1),
          archiveOf<std::uint64_t>(18, std::uint64_t{1} << 40),
          archiveOf<std::uint32_t>(12, 0xFFFFFFFF)})
        EXPECT_THROW(floatsIn(compressed(archive)), archive_exception);
}

TEST_F(SideFile, ThatIsMissingOrOutsideItsFolderGivesWayToTheInlineArray) {
    const auto outside = folder.write("given2/a.kbf", valid);
    folder.write("given/sub/a.kbf", valid);
    create_symlink(outside, folder / "given/link.kbf");
    for (const std::string& name : std::vector<std::string>{
             "missing.kbf", "", "sub", "../given2/a.kbf", outside.string(), "link.kbf"}) {
        EXPECT_THAT(floatsFrom(name), ElementsAre(9)) << name;
        EXPECT_THAT(takeLog(), HasSubstr("[ERROR] Could not open file \"" + name + "\"!"));
    }
    EXPECT_THAT(floatsFrom("sub/a.kbf"), ElementsAre(1.5f, -2));
}

} // namespace
} // namespace kestrane::test
